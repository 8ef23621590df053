#pragma once

#include <QString>

#include "corvane/core/location.h"
#include "platform/unset.h"

namespace corvane {

/// What a distance row asks its screen (kMsgChildRequest, wParam this record) before it scales its distance from
/// ground to grid: the point at which the distance lies, with its grid location, and a height difference along it.
/// A screen that knows fills it and answers 1; the row's defaults hold when it answers 0.
struct CCpdCtrlScaleParams {
  QString text;
  CLocation location = CLocation::InitNull();
  double value = platform::kUnset;

  void Reset() { *this = {}; }
};

}  // namespace corvane
