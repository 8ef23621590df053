#pragma once

#include <QString>

#include "converter/namespace.h"

namespace converter {

/// The file that a conversion writes: beside its target under a name of its own, and put in the target's place only
/// once it is complete. A conversion that fails or is cancelled so leaves whatever lay at the target as it was.
class ConversionOutput {
 public:
  explicit ConversionOutput(QString target);
  ConversionOutput(const ConversionOutput&) = delete;
  ConversionOutput& operator=(const ConversionOutput&) = delete;
  /// Removes the file written unless it took the target's place.
  ~ConversionOutput();

  /// Where to write.
  [[nodiscard]] const QString& GetPath() const { return m_path; }
  [[nodiscard]] const QString& GetTarget() const { return m_target; }
  /// Makes the closed file durable and renames it over the target, which is spelt as given.
  [[nodiscard]] bool TakeTargetsPlace();

 private:
  QString m_target;
  QString m_path;
  bool m_inPlace = false;
};

}  // namespace converter
