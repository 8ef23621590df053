#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// What the job document does to the bar that shows the codes of a point being stored, as it adds or refuses a code.
class FeatureCodeBar {
 public:
  virtual ~FeatureCodeBar() = default;

  /// Shows the code at that place of the point's code list and selects it.
  virtual void SelectCode(int index) = 0;
  /// Takes the code out of the point's code list and the bar.
  virtual void RemoveCode(const QString& code) = 0;
  /// Records that the surveyor changed the point's codes.
  virtual void MarkChanged() = 0;
};

}  // namespace corvane
