#pragma once

#include <optional>

#include <QString>

#include "corvane/core/location.h"
#include "platform/system/messages.h"
#include "platform/unset.h"

namespace corvane {

class CPolyRecord;

/// What a distance row asks its screen (kMsgChildRequest, wParam this record) before it scales its distance from
/// ground to grid: the point at which the distance lies, with its grid location, and a height difference along it.
/// A screen that knows fills it and answers 1; the row's defaults hold when it answers 0.
struct CCpdCtrlScaleParams {
  QString text;
  CLocation location = CLocation::InitNull();
  double value = platform::kUnset;

  void Reset() { *this = {}; }
};

/// Where a screen's distances lie: a point of the job, or a place on the ground with its elevation.
struct DistancePlace {
  CLocation location = CLocation::InitNull();
  QString name;
};

/// A screen's answer to its row's request: 1 with the place filled in, or 0 without a place, so that the row keeps
/// its defaults.
[[nodiscard]] inline int AnswerScaleRequest(Param request, const std::optional<DistancePlace>& place) {
  auto* params = request.As<CCpdCtrlScaleParams*>();
  if (!params || !place) return 0;
  params->text = place->name;
  params->location = place->location;
  return 1;
}

/// The start of a line or alignment, at the elevation of its profile there when it has one, named after its start
/// point when it begins at one; none for a line without a start.
[[nodiscard]] std::optional<DistancePlace> GetLineStartPlace(const CPolyRecord& line);

}  // namespace corvane
