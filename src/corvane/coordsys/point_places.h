#pragma once

#include <optional>

#include <QString>

#include "corvane/core/location.h"

namespace corvane {

class CJobFileDoc;

/// Where a point of the job is: its WGS 84 latitude, longitude and height, and its grid easting, northing and
/// elevation, each unset where the point has none.
struct PointPlaces {
  CLocation wgs84;
  CLocation grid;
};

/// The job's point of that name, exactly; nothing when there is none.
[[nodiscard]] std::optional<PointPlaces> FindJobPointPlaces(const CJobFileDoc& job, const QString& name);

}  // namespace corvane
