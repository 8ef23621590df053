/*
 * Edits and measures a chain of vertices held in two parallel vectors, points and bulges, which
 * must keep the same length. Edits drop the cached extents and length, and GetExtents and
 * GetLength compute them again on demand. WalkOutline turns arcs into points for both GetExtents
 * and Flattened, so the two agree on the shape.
 */
#include "geometry/polyline.h"

#include <algorithm>
#include <numbers>

namespace geometry {
namespace {

constexpr double kArcStepsPerBulge = 20;
constexpr double kMostArcSteps = 360;  // the bulge comes from a file, and can be anything

int ArcSteps(double bulge) {
  // The limit is applied before the cast, since a double too large for int has no defined
  // conversion. A bulge of 1 gives 20 steps; 0.04 gives 1, which WalkArc draws as the plain chord.
  return static_cast<int>(std::min(std::ceil(std::abs(bulge) * kArcStepsPerBulge), kMostArcSteps));
}

/// Visits the points between the ends of an arc.
template <typename Visitor>
void WalkArc(const CPoint2D& from, const CPoint2D& to, double bulge, Visitor visit) {
  const int steps = ArcSteps(bulge);
  // Also returns for a bulge of 0, which would be a divisor below.
  if (steps < 2) return;

  // The centre lies left of the chord's middle, by (1 - b²) / 4b of the chord.
  const CPoint2D leftward(from.GetDY(to), to.GetDX(from));
  const CPoint2D centre = (from + to) * 0.5 + leftward * ((1 / bulge - bulge) / 4);
  const double step = 4 * std::atan(bulge) / steps;
  const double sine = std::sin(step);
  const double cosine = std::cos(step);
  CPoint2D point = from;
  for (int i = 1; i < steps; ++i) {
    // Turns the previous point by one fixed step, so sine and cosine are computed once per arc.
    // Neither end is visited here; WalkOutline does that.
    point.Rotate(centre, sine, cosine);
    visit(point);
  }
}

/// Visits the vertices and, between them, the points of the arcs.
template <typename Visitor>
void WalkOutline(std::span<const CPoint3D> points, std::span<const double> bulges, Visitor visit) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    visit(points[i]);
    if (bulges[i] != 0 && i + 1 < points.size()) WalkArc(points[i], points[i + 1], bulges[i], visit);
  }
}

// Keeps infinities and NaN out of m_Bulges, because ArcSteps and WalkArc calculate with the stored
// values.
double UsableBulge(double bulge) {
  return std::isfinite(bulge) ? bulge : 0;
}

}  // namespace

void CPolyline::AddPolyline(const CPolyline& other) {
  // The count is taken first, so that adding a polyline to itself doubles it and then stops.
  const int count = other.GetNumPoints();
  for (int i = 0; i < count; ++i) AddPoint(other.GetPoint(i), other.GetPointBulgeFactor(i));
}

void CPolyline::SetPoints(std::span<const CPoint3D> points, std::span<const double> bulges) {
  // Building a separate polyline lets `points` refer to this one's own vertices, and starts
  // HasVertical() and the caches afresh.
  CPolyline fresh;
  fresh.AllocatePoints(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) fresh.AddPoint(points[i], i < bulges.size() ? bulges[i] : 0);
  *this = std::move(fresh);
}

void CPolyline::SetPointAtGrow(int index, const CPoint3D& point) {
  // Vertices that fill the gap are default points, at the origin and without elevation.
  if (index >= GetNumPoints()) SetSize(index + 1);
  SetPointAt(index, point);
  SetBulgeFactorAt(index, 0);
}

void CPolyline::SetSize(int count) {
  m_Points.resize(count);
  m_Bulges.resize(count);
  Invalidate();
}

void CPolyline::AllocatePoints(int count) {
  m_Points.reserve(count);
  m_Bulges.reserve(count);
}

bool CPolyline::ClosePolygon() {
  return GetNumPoints() >= 3 && InsertPoint(GetNumPoints(), GetPointFirst());
}

bool CPolyline::InsertPoint(int index, const CPoint3D& point, double bulge) {
  if (index < 0 || index > GetNumPoints()) return false;
  // The flag can only fall here. Deleting the vertex without elevation does not raise it again;
  // SetPoints does.
  m_bHasVertical &= IsSet(point.z());
  m_Points.insert(m_Points.begin() + index, point);
  m_Bulges.insert(m_Bulges.begin() + index, UsableBulge(bulge));
  Invalidate();
  return true;
}

bool CPolyline::SetPointAt(int index, const CPoint3D& point) {
  if (!HasIndex(index)) return false;
  m_bHasVertical &= IsSet(point.z());
  m_Points[index] = point;
  Invalidate();
  return true;
}

bool CPolyline::SetBulgeFactorAt(int index, double bulge) {
  if (!HasIndex(index)) return false;
  m_Bulges[index] = UsableBulge(bulge);
  Invalidate();
  return true;
}

bool CPolyline::MovePoint(int index, double dx, double dy, double dz) {
  return SetPointAt(index, GetPoint(index) + CPoint3D(dx, dy, dz));
}

bool CPolyline::DeletePoint(int index) {
  if (!HasIndex(index)) return false;
  m_Points.erase(m_Points.begin() + index);
  // The bulge of the vertex before now applies to the piece that bridges the gap.
  m_Bulges.erase(m_Bulges.begin() + index);
  Invalidate();
  return true;
}

void CPolyline::Move(double dx, double dy, double dz) {
  for (CPoint3D& point : m_Points) point.Move(dx, dy, dz);
  // A shift leaves the length as it was, so only the extents are dropped.
  m_rcExtents.reset();
}

void CPolyline::Scale(double sx, double sy, double sz) {
  for (CPoint3D& point : m_Points) point.Scale(sx, sy, sz);
  Invalidate();
}

bool CPolyline::RemoveDuplicate(double tolerance) {
  const int count = GetNumPoints();
  if (count <= 2) return false;
  int kept = 1;
  for (int i = 1; i < count; ++i) {
    const bool isNeededAsSecond = kept == 1 && i == count - 1;
    // Compares with the last vertex kept, not with the neighbour. With tolerance 1 and x at 0, 0.6
    // and 1.2, the second goes and the third stays, being 1.2 from the first. A vertex that goes
    // takes its bulge with it.
    if (m_Points[i].GetDistance(m_Points[kept - 1]) <= tolerance && !isNeededAsSecond) continue;
    m_Points[kept] = m_Points[i];
    m_Bulges[kept++] = m_Bulges[i];
  }
  SetSize(kept);
  return kept < count;
}

bool CPolyline::Convert(const CoordinateConversion& conversion, bool swap) {
  std::vector<CPoint3D> converted = m_Points;
  if (converted.empty() ||
      !std::ranges::all_of(converted, [&](CPoint3D& point) { return point.Convert(conversion, swap); }))
    return false;
  SetPoints(converted);
  return true;
}

// The reference points into the cache, so it must not be used after an edit of the polyline.
const CRect2D& CPolyline::GetExtents() const {
  if (!m_rcExtents) {
    CRect2D extents;
    WalkOutline(m_Points, m_Bulges, [&extents](const CPoint2D& point) { extents.IncludePoint(point); });
    m_rcExtents = extents;
  }
  return *m_rcExtents;
}

double CPolyline::GetLength() const {
  if (!m_dLength) {
    double length = 0;
    for (std::size_t i = 1; i < m_Points.size(); ++i) length += m_Points[i].GetDistance(m_Points[i - 1]);
    m_dLength = length;
  }
  return *m_dLength;
}

double CPolyline::GetArea() const {
  // A fan of triangles from the first vertex, which keeps its precision at grid-sized coordinates.
  double twiceArea = 0;
  // Triangles carry a sign, so those outside a concave outline cancel. The square (0, 0), (2, 0),
  // (2, 2), (0, 2) gives 4 + 4, hence an area of 4.
  for (std::size_t i = 2; i < m_Points.size(); ++i)
    twiceArea += CPoint2D::ConvexTest(m_Points[i - 1], m_Points.front(), m_Points[i]);
  return std::abs(twiceArea) / 2;
}

bool CPolyline::PointInPolygon(const CPoint2D& point) const {
  // Counts the edges that a ray towards +x crosses.
  bool inside = false;
  CPoint2D previous = GetPointLast();
  for (const CPoint2D& vertex : m_Points) {
    // A vertex level with the point counts as above it, so a ray through a vertex is not counted
    // twice. Level edges never pass this test, which keeps the divisor below from being 0.
    if ((previous.y() >= point.y()) != (vertex.y() >= point.y())) {
      const double crossing = vertex.x() + previous.GetDX(vertex) * point.GetDY(vertex) / previous.GetDY(vertex);
      if (crossing >= point.x()) inside = !inside;
    }
    previous = vertex;
  }
  return inside;
}

// With fewer than two vertices the distance stays at kLargest. Of equally near segments the first
// wins.
CPolyline::NearestSegment CPolyline::DistanceToClosestSegment(const CPoint2D& point) const {
  NearestSegment nearest;
  for (int i = 0; i + 1 < GetNumPoints(); ++i) {
    const double distance = point.DistanceToSegment(m_Points[i], m_Points[i + 1]);
    if (distance < nearest.distance) nearest = {distance, i};
  }
  return nearest;
}

int CPolyline::FlattenedArcPoints(double bulge) {
  return std::max(ArcSteps(bulge) - 1, 0);
}

CPolyline CPolyline::Flattened() const {
  CPolyline flat;
  flat.AllocatePoints(GetNumPoints());
  // Points inside an arc come without elevation, so HasVertical() is false for the result once an
  // arc has added any.
  WalkOutline(m_Points, m_Bulges, [&flat](const CPoint3D& point) { flat.AddPoint(point); });
  return flat;
}

// Must follow each change to the vertices or bulges, or the getters would go on returning old
// values.
void CPolyline::Invalidate() {
  m_rcExtents.reset();
  m_dLength.reset();
}

}  // namespace geometry
