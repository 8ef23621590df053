#include "basemaps/dxf/dxf_hatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "basemaps/dxf/dxf_curves.h"
#include "basemaps/dxf/dxf_group_codes.h"
#include "platform/text/numbers.h"

namespace basemaps {
namespace {

using geometry::CPoint2D;
using geometry::CPoint3D;
using geometry::CPolyline;

enum HatchPathFlag : int { kPolylinePath = 2 };
enum HatchEdge : int { kLineEdge = 1, kArcEdge = 2, kEllipseEdge = 3, kSplineEdge = 4 };
/// More paths, vertices, edges or knots than any hatch holds are damage.
constexpr int kMostHatchItems = 1'000'000;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

/// The groups of a hatch, read in order: each value is taken only under the code expected next.
class HatchGroups {
 public:
  explicit HatchGroups(std::span<const DxfGroup> groups) : m_groups(groups) {}

  [[nodiscard]] bool IsAt(int code) const { return m_at < m_groups.size() && m_groups[m_at].code == code; }
  [[nodiscard]] bool IsBefore(int code) const { return m_at + 1 < m_groups.size() && m_groups[m_at + 1].code == code; }
  /// A value that is no number is damage however the path goes on.
  [[nodiscard]] bool HasNumberless() const { return m_numberless; }

  std::optional<double> Number(int code) {
    if (!IsAt(code)) return std::nullopt;
    const std::optional<double> value = platform::ReadWholeDouble(m_groups[m_at++].value);
    if (!value) m_numberless = true;
    return value;
  }
  /// A count, or -1 for none that a hatch can hold.
  int Count(int code) {
    const std::optional<double> value = Number(code);
    return value && *value >= 0 && *value <= kMostHatchItems ? static_cast<int>(*value) : -1;
  }
  /// A point of the plane, its y 10 above the code of its x.
  std::optional<CPoint2D> Point(int code) {
    const std::optional<double> x = Number(code);
    const std::optional<double> y = x ? Number(code + 10) : std::nullopt;
    if (!y) return std::nullopt;
    return CPoint2D(*x, *y);
  }
  void SkipTo(int code) {
    while (m_at < m_groups.size() && !IsAt(code)) ++m_at;
  }
  [[nodiscard]] bool HasAhead(int code) const {
    return std::ranges::any_of(m_groups.subspan(m_at), [code](const DxfGroup& group) { return group.code == code; });
  }

 private:
  std::span<const DxfGroup> m_groups;
  std::size_t m_at = 0;
  bool m_numberless = false;
};

/// A path's outline as it is read, at the hatch's elevation.
class Outline {
 public:
  explicit Outline(double elevation) : m_elevation(elevation) {}

  void Add(const CPoint2D& vertex, double bulge = 0) {
    const CPoint3D placed(vertex, m_elevation);
    if (m_line.GetNumPoints() > 0 && m_line.GetPointLast().Plan() == placed.Plan()) {
      // The last point is there, so the write cannot fail.
      std::ignore = m_line.SetBulgeFactorAt(m_line.GetNumPoints() - 1, bulge);
    } else {
      m_line.AddPoint(placed, bulge);
    }
  }
  /// A curved edge runs on from where the path is: writers give a clockwise arc by the angles of its mirror image,
  /// and some by its ends the other way round.
  void AddCurve(std::vector<CPoint3D> points) {
    if (m_line.GetNumPoints() > 0 && points.size() > 1) {
      const CPoint2D here = m_line.GetPointLast().Plan();
      if (here.GetDistance(points.back()) < here.GetDistance(points.front())) std::ranges::reverse(points);
    }
    for (const CPoint3D& vertex : points) Add(vertex.Plan());
  }
  CPolyline Take() { return std::move(m_line); }

 private:
  double m_elevation;
  CPolyline m_line;
};

bool ReadPolylinePath(HatchGroups& groups, Outline& outline) {
  const std::optional<double> hasBulges = groups.Number(kHatchHasBulges);
  // Read past: a boundary path closes whether or not the flag says so, and a missing flag loses nothing.
  std::ignore = groups.Number(kHatchIsClosed);
  const int vertices = groups.Count(kHatchVertexCount);
  if (!hasBulges || vertices < 0) return false;
  std::optional<CPoint2D> first;
  for (int i = 0; i < vertices; ++i) {
    const std::optional<CPoint2D> vertex = groups.Point(kX);
    if (!vertex) return false;
    outline.Add(*vertex, *hasBulges != 0 ? groups.Number(kBulge).value_or(0) : 0);
    if (!first) first = vertex;
  }
  if (first) outline.Add(*first);
  // A vertex past the count is one that the count left out.
  return !groups.IsAt(kX);
}

bool ReadLineEdge(HatchGroups& groups, Outline& outline) {
  const std::optional<CPoint2D> from = groups.Point(kX);
  const std::optional<CPoint2D> to = from ? groups.Point(kX + 1) : std::nullopt;
  if (!to) return false;
  outline.Add(*from);
  outline.Add(*to);
  return true;
}

/// An arc is a circle's ellipse. A clockwise one is given by the angles of its mirror image: in a plane facing down.
bool ReadArcOrEllipseEdge(HatchGroups& groups, bool isEllipse, Outline& outline) {
  const std::optional<CPoint2D> centre = groups.Point(kX);
  // An arc's radius follows its centre: without the centre, nothing of the edge is read.
  const std::optional<CPoint2D> major = !centre     ? std::nullopt
                                        : isEllipse ? groups.Point(kX + 1)
                                                    : std::optional(CPoint2D(0, 0));
  const std::optional<double> size = major ? groups.Number(kRadius) : std::nullopt;
  const std::optional<double> start = size ? groups.Number(kStartAngle) : std::nullopt;
  const std::optional<double> end = start ? groups.Number(kEndAngle) : std::nullopt;
  const std::optional<double> anticlockwise = end ? groups.Number(kHatchCounterClockwise) : std::nullopt;
  if (!anticlockwise) return false;
  const SpacePoint axis = isEllipse ? SpacePoint{major->x(), major->y(), 0} : SpacePoint{*size, 0, 0};
  const double facing = *anticlockwise != 0 ? 1 : -1;
  outline.AddCurve(EllipsePoints({centre->x(), centre->y(), 0}, axis, {0, 0, facing}, isEllipse ? *size : 1,
                                 *start * kRadiansPerDegree, *end * kRadiansPerDegree));
  return true;
}

bool ReadSplineEdge(HatchGroups& groups, Outline& outline) {
  const int degree = groups.Count(kHatchSplineDegree);
  // Read past: the edge is drawn from its knots and control points, and a missing flag loses nothing.
  std::ignore = groups.Number(kHatchIsClosed);
  // Read past for the same reason.
  std::ignore = groups.Number(kHatchIsPeriodic);
  const int knotCount = groups.Count(kHatchKnotCount);
  const int controlCount = groups.Count(kHatchControlCount);
  if (degree < 0 || knotCount < 0 || controlCount < 0) return false;
  std::vector<double> knots;
  for (int i = 0; i < knotCount; ++i) {
    const std::optional<double> knot = groups.Number(kKnot);
    if (!knot) return false;
    knots.push_back(*knot);
  }
  std::vector<SpacePoint> controls;
  std::vector<double> weights;
  for (int i = 0; i < controlCount; ++i) {
    const std::optional<CPoint2D> control = groups.Point(kX);
    if (!control) return false;
    controls.push_back({control->x(), control->y(), 0});
    if (const std::optional<double> weight = groups.Number(kBulge)) weights.push_back(*weight);
  }
  // The points it passes through, and the tangents at its ends, which the control points already give. The same code
  // counts the path's source objects after its last edge, which a writer that leaves out an empty count of fit points
  // gives next: handles follow that count, fit points this one.
  if (groups.IsAt(kHatchFitCount) && !groups.IsBefore(kSourceHandle)) {
    const int fits = groups.Count(kHatchFitCount);
    if (fits < 0) return false;
    for (int i = 0; i < fits; ++i) {
      if (!groups.Point(kX + 1)) return false;
    }
    for (const int tangent : {kX + 2, kX + 3}) {
      if (groups.IsAt(tangent) && !groups.Point(tangent)) return false;
    }
  }
  if (weights.size() != controls.size()) weights.clear();
  const std::optional<std::vector<CPoint3D>> curve = SplinePoints(degree, controls, weights, knots);
  if (!curve) return false;
  outline.AddCurve(*curve);
  return true;
}

bool ReadEdgePath(HatchGroups& groups, Outline& outline) {
  const int edges = groups.Count(kHatchVertexCount);
  if (edges < 0) return false;
  for (int edge = 0; edge < edges; ++edge) {
    const int kind = groups.Count(kHatchEdgeType);
    const bool read = kind == kLineEdge ? ReadLineEdge(groups, outline)
                      : kind == kArcEdge || kind == kEllipseEdge
                          ? ReadArcOrEllipseEdge(groups, kind == kEllipseEdge, outline)
                      : kind == kSplineEdge ? ReadSplineEdge(groups, outline)
                                            : false;
    if (!read) return false;
  }
  // An edge past the count is one that the count left out.
  return !groups.IsAt(kHatchEdgeType);
}

}  // namespace

std::optional<std::vector<CPolyline>> HatchOutlines(std::span<const DxfGroup> hatch, double elevation) {
  HatchGroups groups(hatch);
  groups.SkipTo(kHatchPathCount);
  const int paths = groups.Count(kHatchPathCount);
  if (paths < 0) return std::nullopt;
  std::vector<CPolyline> outlines;
  for (int path = 0; path < paths; ++path) {
    groups.SkipTo(kHatchPathFlags);
    const std::optional<double> flags = groups.Number(kHatchPathFlags);
    // Flags past an int are damage, and no int to test a bit of.
    if (!flags || !(std::abs(*flags) <= std::numeric_limits<int>::max())) return std::nullopt;
    Outline outline(elevation);
    const bool read =
        static_cast<int>(*flags) & kPolylinePath ? ReadPolylinePath(groups, outline) : ReadEdgePath(groups, outline);
    if (!read) return std::nullopt;
    CPolyline line = outline.Take();
    if (line.GetNumPoints() >= 2) outlines.push_back(std::move(line));
  }
  // A path past the count is one that the count left out.
  if (groups.HasNumberless() || groups.HasAhead(kHatchPathFlags)) return std::nullopt;
  return outlines;
}

}  // namespace basemaps
