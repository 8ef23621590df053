#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "instruments/shot_data.h"

namespace corvane {

class CSettings;

/// The last shot from the station in force, which the next shot is checked against so that a shot taken twice by
/// mistake is not stored twice. The current setup keeps it for the program's run.
class RepeatedShotMemory {
 public:
  /// Whether the surveyor, asked about a shot that repeats the last one from `occupiedPoint`, says that it was a
  /// mistake. Asks only when the settings want it, and never without a station. A shot that is kept becomes the last.
  [[nodiscard]] bool IsDuplicateShot(const CShotData& shot, const QString& occupiedPoint, const CSettings& settings);
  /// Forgets the station of the last shot, as a new job does.
  void ForgetStation() { m_lastShotStation.clear(); }

 private:
  CShotData m_lastShot;
  QString m_lastShotStation;
};

}  // namespace corvane
