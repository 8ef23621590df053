/*
 * Builds the parallel of a polyline at a signed distance, and cuts a polyline down to a rectangle.
 * LineOffset() walks the segments of a cleaned copy in pairs, and AddCorner() appends what the
 * joint between two of them needs. Clip() sends the polyline through ClipToEdge() for the
 * rectangle sides that its extents cross, the result of one pass being the input of the next.
 */
#include <numbers>

#include "geometry/line_equation.h"
#include "geometry/polyline.h"

namespace geometry {
namespace {

using std::numbers::pi;

constexpr double kSameVertex = 1e-12;
// One degree. At a turn of 179 degrees a mitre would lie 1 / cos(89.5 degrees), about 115 times
// the distance, from the corner.
constexpr double kReversalTolerance = pi / 180;
constexpr double kSmallestArcStep = 1e-6;
constexpr double kStepRounding = 1e-9;  // keeps a sweep of whole steps from repeating its end

/// Adds what the parallel needs where `before` meets `after`.
void AddCorner(CPolyline& parallel, const CSegment& before, const CSegment& after, double distance, double arcStep) {
  const auto turn = before.GetAngle(after);
  if (!turn) return;
  const CPoint2D corner = after.GetStartPoint();
  const CPoint2D start = before.OffsetPoint(corner, distance);
  // Opposite signs mean that the path turns away from the parallel and leaves a gap to fill;
  // otherwise the two offset segments run into each other and are cut at their mitre.
  const bool isOutside = distance * CPoint2D::ConvexTest(before.GetStartPoint(), corner, after.GetEndPoint()) < 0;

  if (pi - *turn < kReversalTolerance) {
    parallel.AddPoint(start);
  } else if (isOutside) {
    parallel.AddPoint(start);
    // With a turn of 90 degrees and a step of 30 this adds points at 30 and 60; the one at 90
    // comes after the loop. A step of 0 adds none and leaves a straight bevel.
    for (int i = 1; arcStep >= kSmallestArcStep && i * arcStep < *turn - kStepRounding; ++i) {
      CPoint2D point = start;
      point.Rotate(corner, std::copysign(i * arcStep, distance));
      parallel.AddPoint(point);
    }
    parallel.AddPoint(after.OffsetPoint(corner, distance));
  } else if (const auto mitre = before.LineOffset(distance).Intersect(after.LineOffset(distance))) {
    parallel.AddPoint(*mitre);
  }
}

/// One edge of the clipping rectangle.
struct Edge {
  bool isHorizontal;
  double position;
  double inward;  // +1 if larger coordinates are inside, else -1

  double Depth(const CPoint2D& point) const { return ((isHorizontal ? point.y() : point.x()) - position) * inward; }

  CPoint2D Crossing(const CPoint2D& from, const CPoint2D& to) const {
    // The divisor cannot be 0, since ClipToEdge() calls this only when exactly one end is inside.
    // Depths of 3 and -1 give 3/4.
    const double fraction = Depth(from) / (Depth(from) - Depth(to));
    return isHorizontal ? CPoint2D(from.x() + to.GetDX(from) * fraction, position)
                        : CPoint2D(position, from.y() + to.GetDY(from) * fraction);
  }
};

/// One pass of Sutherland and Hodgman's re-entrant clipping (1974).
CPolyline ClipToEdge(const CPolyline& polyline, const Edge& edge, bool closed) {
  CPolyline kept;
  if (polyline.GetNumPoints() < 2) return kept;
  kept.AllocatePoints(polyline.GetNumPoints());
  // A closed line starts from its last point, so that the side leading to the first vertex is
  // tested too. An open one compares its first vertex with itself and gets no crossing there.
  CPoint2D previous = closed ? polyline.GetPointLast() : polyline.GetPointFirst();
  for (const CPoint3D& vertex : polyline.GetPoints()) {
    const bool isInside = edge.Depth(vertex) >= 0;
    if (isInside != (edge.Depth(previous) >= 0)) kept.AddPoint(edge.Crossing(previous, vertex));
    if (isInside) kept.AddPoint(vertex);
    previous = vertex;
  }
  return kept;
}

}  // namespace

std::optional<CPolyline> CPolyline::LineOffset(double distance, double arcStep) const {
  CPolyline source = *this;
  // A segment without length has no direction to offset from.
  source.RemoveDuplicate(kSameVertex);
  const int segments = source.GetNumPoints() - 1;
  if (segments < 1) return std::nullopt;
  const auto segment = [&source](int index) { return CSegment(source.GetPoint(index), source.GetPoint(index + 1)); };
  arcStep = std::abs(arcStep);

  CPolyline parallel;
  if (source.IsClosed())
    AddCorner(parallel, segment(segments - 1), segment(0), distance, arcStep);
  else
    parallel.AddPoint(segment(0).OffsetPoint(source.GetPointFirst(), distance));

  for (int i = 1; i < segments; ++i) AddCorner(parallel, segment(i - 1), segment(i), distance, arcStep);

  if (source.IsClosed())
    parallel.ClosePolygon();
  else
    parallel.AddPoint(segment(segments - 1).OffsetPoint(source.GetPointLast(), distance));

  if (parallel.GetNumPoints() < 2) return std::nullopt;
  return parallel;
}

CPolyline CPolyline::Clip(const CRect2D& rect) const {
  const CRect2D& extents = GetExtents();
  if (!extents.IsOverlap(rect)) return {};

  CPolyline clipped = *this;
  for (const Edge& edge :
       {Edge{true, rect.maxY, -1}, Edge{true, rect.minY, 1}, Edge{false, rect.minX, 1}, Edge{false, rect.maxX, -1}}) {
    // These two corners hold all four limits of the extents, so for any edge one of them is the
    // farthest out.
    const bool cutsExtents = edge.Depth(extents.TopLeft()) < 0 || edge.Depth(extents.BottomRight()) < 0;
    // The original is asked whether it is closed, because a pass may drop the vertices at the seam
    // and later passes must still see a ring.
    if (cutsExtents) clipped = ClipToEdge(clipped, edge, IsClosed());
  }
  return clipped;
}

}  // namespace geometry
