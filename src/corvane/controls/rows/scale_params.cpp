/*
 * Finds the place of a line's start for a scale request, where a profile elevation, if there is
 * one, replaces the start location's own z.
 */
#include "corvane/controls/rows/scale_params.h"

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

std::optional<DistancePlace> GetLineStartPlace(const CPolyRecord& line) {
  DistancePlace place{.location = line.GetStartLocation(), .name = line.GetStartPointName()};
  if (!place.location.HasPosition()) return std::nullopt;
  if (const std::optional<ProfilePoint> profile = line.ElevationAtStation(line.GetStartStation())) {
    place.location.z = profile->elevation;
  }
  return place;
}

}  // namespace corvane
