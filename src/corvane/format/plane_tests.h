#pragma once

#include <cstdint>
#include <span>

// The plane tests behind boundary checks: whether two segments cross and whether a point lies inside a closed figure.
// Coordinates are whole device units for the first three and grid metres for the polylines.

namespace corvane {

class CLocation;
class CPolyRecord;

struct PlanePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

/// 1 when the third point lies to one side of the line from the first to the second, -1 to the other and when the
/// three lie on one line.
[[nodiscard]] int Orientation(PlanePoint first, PlanePoint second, PlanePoint third);
/// Whether the segments from a to b and from c to d cross. Segments on one line never do.
[[nodiscard]] bool SegmentsCross(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d);
/// Whether the point lies inside the polygon by the even-odd rule; the polygon closes by itself.
[[nodiscard]] bool PointInPolygonInt(std::span<const PlanePoint> vertices, PlanePoint point);

/// Whether the point lies inside the figure that the polyline's vertices close, by the even-odd rule. A point level
/// with a vertex that the outline passes through counts once.
[[nodiscard]] bool PointInPolylineArea(const CPolyRecord& polyline, double easting, double northing);
/// The same for the point halfway between two locations.
[[nodiscard]] bool MidpointInPolylineArea(const CPolyRecord& polyline, const CLocation& first, const CLocation& second);

}  // namespace corvane
