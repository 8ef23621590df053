#include "corvane/format/plane_tests.h"

#include <algorithm>
#include <limits>

#include "corvane/core/location.h"
#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {
namespace {

/// How far past the polygon's last vertex the ray of the point test reaches.
constexpr std::int32_t kRayOvershoot = 50;

}  // namespace

int Orientation(PlanePoint first, PlanePoint second, PlanePoint third) {
  // In floating point, as the products of whole 32-bit coordinates overflow them.
  const double turn = (static_cast<double>(second.y) - first.y) * (static_cast<double>(third.x) - second.x) -
                      (static_cast<double>(second.x) - first.x) * (static_cast<double>(third.y) - second.y);
  return turn > 0 ? 1 : -1;
}

bool SegmentsCross(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
  return Orientation(a, b, c) * Orientation(a, b, d) < 1 && Orientation(c, d, a) * Orientation(c, d, b) < 1;
}

bool PointInPolygonInt(std::span<const PlanePoint> vertices, PlanePoint point) {
  if (vertices.empty()) return false;
  const std::int32_t farthest = std::ranges::max(vertices, {}, &PlanePoint::x).x;
  const PlanePoint rayEnd{
      static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(farthest) + kRayOvershoot,
                                                       std::numeric_limits<std::int32_t>::max())),
      point.y};
  bool inside = false;
  for (std::size_t index = 0; index < vertices.size(); ++index) {
    const PlanePoint& next = vertices[(index + 1) % vertices.size()];
    if (SegmentsCross(vertices[index], next, point, rayEnd)) inside = !inside;
  }
  return inside;
}

bool PointInPolylineArea(const CPolyRecord& polyline, double easting, double northing) {
  const int count = polyline.GetPointCount();
  bool inside = false;
  for (int index = 0; index < count; ++index) {
    const CLocation r = polyline.GetVertexLocation(index);
    const CLocation q = polyline.GetVertexLocation((index + 1) % count);
    // The lower end of an edge counts and the upper does not, so a horizontal edge never does.
    const bool spans = (r.y > northing && northing >= q.y) || (q.y > northing && northing >= r.y);
    if (spans && ((q.y - northing) * (r.x - easting) - (r.y - northing) * (q.x - easting)) / (q.y - r.y) > 0) {
      inside = !inside;
    }
  }
  return inside;
}

bool MidpointInPolylineArea(const CPolyRecord& polyline, const CLocation& first, const CLocation& second) {
  return PointInPolylineArea(polyline, (first.x + second.x) / 2, (first.y + second.y) / 2);
}

}  // namespace corvane
