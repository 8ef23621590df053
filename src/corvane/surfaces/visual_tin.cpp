/*
 * Turns a triangulation's vertices about its centre into view coordinates and lists its triangles
 * so that they can be painted over one another. Build runs the steps, and each relies on those
 * before it: vertices are reloaded with scaled heights and turned, the triangles are faced, and
 * the list is sorted if asked. Two sets of vertices are kept: the view vertices, spun and tilted,
 * make the picture, while the plan vertices, only spun, decide which triangle stands in front.
 * m_sign and m_viewSide bring the network's winding and the side it is seen from into those tests.
 */
#include "corvane/surfaces/visual_tin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;
/// Long edges that run this nearly north-south in the plan picture give no order.
constexpr double kVerticalEdge = 0.001;

constexpr ViewMatrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Takes off as many full turns as needed, so 7.0 becomes about 0.72. Both ends of the range are
// kept: minus a half turn is not changed to plus, and Build reads its sign.
double IntoHalfTurn(double angle) {
  while (angle > kPi) angle -= 2 * kPi;
  while (angle < -kPi) angle += 2 * kPi;
  return angle;
}

/// The ends of a triangle's edge with the widest plan x, west end first.
struct LongEdge {
  double xL = 0.0;
  double yL = 0.0;
  double xR = 0.0;
  double yR = 0.0;

  // Divides by the edge's width, so the caller must first rule out edges narrower than
  // kVerticalEdge.
  [[nodiscard]] double YAt(double x) const { return yL + (yR - yL) / (xR - xL) * (x - xL); }
};

}  // namespace

// The ratio of spread to height range, capped at kFlatSurfaceScale. A level surface gets the cap
// too, which avoids dividing by zero.
double CQVisualTin::AutomaticScale(double spread, double range) {
  return range > 0 && spread < kFlatSurfaceScale * range ? spread / range : kFlatSurfaceScale;
}

void CQVisualTin::StoreVertex(int index, const CTriVertex& vertex, bool full) {
  const auto at = static_cast<std::size_t>(index);
  m_viewVertices[at] = vertex;
  if (full) m_planVertices[at] = {vertex.x, vertex.y, 0.0};
}

// Starts from the network's own coordinates on each call, so turns do not add up from one Build to
// the next. A negative zScale asks for the automatic one. The centre is refreshed only with full,
// and an empty network leaves the scale and centre as they were.
bool CQVisualTin::LoadVertices(CDelaunayClass& triangulation, double zScale, bool full) {
  const int count = triangulation.GetVertexCount();
  if (count == 0) return true;
  if (full) {
    triangulation.ComputeExtents();
    m_centre = triangulation.GetCentre();
  }
  if (zScale < 0) {
    const double range = std::abs(triangulation.GetMaximum().z - triangulation.GetMinimum().z);
    zScale = AutomaticScale(triangulation.GetHalfExtent(), range);
  }
  m_zScale = zScale;
  for (int i = 0; i < count; ++i) {
    const CTriVertex& vertex = triangulation.GetVertex(i);
    StoreVertex(i, {vertex.x, vertex.y, vertex.z * zScale}, full);
  }
  return true;
}

// Spins about the z axis first and then tilts about the x axis. A tilt of a quarter turn without
// spin takes (0, 1, 0) to (0, 0, 1): what lay north now points along the depth.
ViewMatrix CQVisualTin::MakeViewMatrix(double tilt, double spin) {
  ViewMatrix matrix = kIdentity;
  if (spin != 0) matrix = {{{std::cos(spin), -std::sin(spin), 0}, {std::sin(spin), std::cos(spin), 0}, {0, 0, 1}}};
  if (tilt != 0) {
    // Copies, because the loop overwrites the second row while the third still needs its old
    // values.
    const auto row2 = matrix[1];
    const auto row3 = matrix[2];
    for (std::size_t k = 0; k < 3; ++k) {
      matrix[1][k] = row2[k] * std::cos(tilt) - row3[k] * std::sin(tilt);
      matrix[2][k] = row2[k] * std::sin(tilt) + row3[k] * std::cos(tilt);
    }
  }
  return matrix;
}

void CQVisualTin::SetViewMatrices(double tilt, double spin) {
  m_viewMatrix = MakeViewMatrix(tilt, spin);
  // Spin without tilt: the drawing order is worked out on the ground plan.
  m_planMatrix = MakeViewMatrix(0, spin);
}

CTriVertex CQVisualTin::Turn(const CTriVertex& point, const CTriVertex& centre, const ViewMatrix& matrix) {
  const std::array<double, 3> d{point.x - centre.x, point.y - centre.y, point.z - centre.z};
  const auto row = [&](std::size_t r) { return matrix[r][0] * d[0] + matrix[r][1] * d[1] + matrix[r][2] * d[2]; };
  return {centre.x + row(0), centre.y + row(1), centre.z + row(2)};
}

// Turns about the centre at its unscaled height, unlike TurnVertices, so points should be given in
// unscaled coordinates.
CTriVertex CQVisualTin::TransformPoint(const CTriVertex& point, const ViewMatrix& matrix) const {
  return Turn(point, m_centre, matrix);
}

void CQVisualTin::Clear() {
  m_viewVertices.clear();
  m_planVertices.clear();
  m_viewTriangles.clear();
}

bool CQVisualTin::Build(CDelaunayClass& triangulation, double spin, double tilt, double zScale, bool rebuild,
                        bool order) {
  // Reusing the picture of another network, or of one that has since changed, would index past its arrays.
  rebuild = rebuild || m_triangulation != &triangulation ||
            std::ssize(m_viewVertices) != triangulation.GetVertexCount() ||
            std::ssize(m_viewTriangles) != triangulation.GetTriangleCount();
  m_triangulation = &triangulation;
  if (rebuild) {
    Clear();
    m_viewVertices.resize(static_cast<std::size_t>(triangulation.GetVertexCount()));
    m_planVertices.resize(m_viewVertices.size());
    m_viewTriangles.resize(static_cast<std::size_t>(triangulation.GetTriangleCount()));
  }
  if (!LoadVertices(triangulation, zScale, rebuild)) return false;

  m_sign = triangulation.GetOrientation();
  const double turnedTilt = IntoHalfTurn(m_sign * tilt);
  // Turned depth grows with plan y for a positive tilt and falls with it for a negative one. The
  // side recorded here lets TurnVertices flip y, so that a greater plan y is nearer in both cases.
  m_viewSide = turnedTilt < 0 ? -1 : 1;
  SetViewMatrices(turnedTilt, IntoHalfTurn(m_sign * spin));
  TurnVertices(order);
  FaceTriangles(triangulation, rebuild);
  if (order) SortIntoDrawingOrder(triangulation);
  return true;
}

void CQVisualTin::TurnVertices(bool order) {
  // The vertices already have scaled heights, so the centre needs the same scale to stay the point
  // they turn about.
  const CTriVertex centre{m_centre.x, m_centre.y, m_centre.z * m_zScale};
  for (std::size_t i = 0; i < m_viewVertices.size(); ++i) {
    CTriVertex& vertex = m_viewVertices[i];
    if (order) {
      // Has to precede the turn below, which overwrites the vertex this starts from.
      m_planVertices[i] = Turn({vertex.x, vertex.y, 0.0}, centre, m_planMatrix);
      if (m_viewSide < 0) m_planVertices[i].y = -m_planVertices[i].y;
    }
    vertex = Turn(vertex, centre, m_viewMatrix);
    // The first vertex seeds the extents, so no artificial start values can enter them.
    if (i == 0) {
      m_extents = {vertex.x, vertex.x, vertex.y, vertex.y, vertex.z, vertex.z};
      continue;
    }
    m_extents.minX = std::min(m_extents.minX, vertex.x);
    m_extents.maxX = std::max(m_extents.maxX, vertex.x);
    m_extents.minY = std::min(m_extents.minY, vertex.y);
    m_extents.maxY = std::max(m_extents.maxY, vertex.y);
    m_extents.minZ = std::min(m_extents.minZ, vertex.z);
    m_extents.maxZ = std::max(m_extents.maxZ, vertex.z);
  }
}

void CQVisualTin::FaceTriangles(const CDelaunayClass& triangulation, bool rebuild) {
  for (int s = 0; s < triangulation.GetTriangleCount(); ++s) {
    const CTriangle& triangle = triangulation.GetTriangle(s);
    const auto vertex = [&](int k) -> const CTriVertex& {
      return m_viewVertices[static_cast<std::size_t>(triangle.Vertex(k))];
    };
    CQVisualTriangle& view = m_viewTriangles[static_cast<std::size_t>(s)];
    if (rebuild) view = {};
    // The last sort may have left another triangle in this place; writing the index again puts the
    // list back in the network's order. It stays so when Build is called without order.
    view.triangle = s;
    view.facing = GetFacing(vertex(0), vertex(1), vertex(2));
    view.depthKey = std::min({m_sign * m_planVertices[static_cast<std::size_t>(triangle.Vertex(0))].y,
                              m_sign * m_planVertices[static_cast<std::size_t>(triangle.Vertex(1))].y,
                              m_sign * m_planVertices[static_cast<std::size_t>(triangle.Vertex(2))].y});
  }
}

// The factor makes the sign mean the same face whichever way the network winds its triangles.
double CQVisualTin::GetFacing(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) const {
  return TolerantOrientation(a, b, c) * m_sign;
}

void CQVisualTin::SortByDepth() {
  std::ranges::sort(m_viewTriangles, {}, &CQVisualTriangle::depthKey);
}

void CQVisualTin::SortIntoDrawingOrder(const CDelaunayClass& triangulation) {
  SortByDepth();
  // Ascending depth is back to front. One adjacent-exchange pass then moves back every triangle that stands in front
  // of the one after it (a comparison of 1 means in front). Overlaps that form a cycle have no right order, so the
  // pass stops after as many exchanges as any consistent order could need.
  const std::size_t count = m_viewTriangles.size();
  // For four triangles this allows 6 + 4 = 10 exchanges; for none it is 0 and the loop is not
  // entered.
  std::size_t exchangesLeft = count * (count - 1) / 2 + count;
  std::size_t i = 1;
  while (i < count && exchangesLeft > 0) {
    const CQVisualTriangle& current = m_viewTriangles[i];
    const CQVisualTriangle& before = m_viewTriangles[i - 1];
    // Asked both ways round, so a pair in which each claims to be in front is left alone instead
    // of being exchanged back and forth.
    if (CompareDrawOrder(triangulation, before, current) == 1 &&
        CompareDrawOrder(triangulation, current, before) != 1) {
      std::swap(m_viewTriangles[i - 1], m_viewTriangles[i]);
      --exchangesLeft;
      // Steps back to compare the triangle just moved with its new neighbour, since it may have to
      // go further.
      if (i > 1) --i;
    } else {
      ++i;
    }
  }
  // The result has the nearest triangle first, and a painter must walk it from the end.
  std::ranges::reverse(m_viewTriangles);
}

// Tells on which side of its edge p to q a triangle lies. One wound counterclockwise lies to the
// left, so an edge running east has it at greater y, which is in front. Opposite winding or a
// flipped plan reverses the test; both together cancel out.
bool CQVisualTin::EdgeRunsForward(int p, int q) const {
  const double xp = m_planVertices[static_cast<std::size_t>(p)].x;
  const double xq = m_planVertices[static_cast<std::size_t>(q)].x;
  return (m_sign > 0) == (m_viewSide > 0) ? xp <= xq : xp >= xq;
}

// Gives 1 if the first triangle is in front, -1 if it is not, and 0 if the pair has no order.
// Neighbours are decided by their common edge, others by the heights of their longest edges in the
// plan where they overlap in x.
int CQVisualTin::CompareDrawOrder(const CDelaunayClass& triangulation, const CQVisualTriangle& first,
                                  const CQVisualTriangle& second) const {
  const CTriangle& ti = triangulation.GetTriangle(first.triangle);
  const CTriangle& tj = triangulation.GetTriangle(second.triangle);
  const int shared = ti.EdgeToward(second.triangle);
  if (shared >= 0) return EdgeRunsForward(ti.Vertex(shared), ti.Vertex(shared + 1)) ? 1 : -1;

  const auto longEdge = [this](const CTriangle& triangle) {
    int widest = 0;
    // Below any real width, so the first edge is taken even if all three have no width.
    double width = -1.0;
    for (int k = 0; k < 3; ++k) {
      const double w = std::abs(m_planVertices[static_cast<std::size_t>(triangle.Vertex(k + 1))].x -
                                m_planVertices[static_cast<std::size_t>(triangle.Vertex(k))].x);
      if (w > width) {
        width = w;
        widest = k;
      }
    }
    const CTriVertex& start = m_planVertices[static_cast<std::size_t>(triangle.Vertex(widest))];
    const CTriVertex& end = m_planVertices[static_cast<std::size_t>(triangle.Vertex(widest + 1))];
    return start.x <= end.x ? LongEdge{start.x, start.y, end.x, end.y} : LongEdge{end.x, end.y, start.x, start.y};
  };
  const LongEdge ei = longEdge(ti);
  const LongEdge ej = longEdge(tj);
  // Triangles that share no stretch of x, or only touch at its end, cannot hide one another.
  if (ej.xR <= ei.xL || ei.xR <= ej.xL) return 0;
  if (std::abs(ei.xR - ei.xL) < kVerticalEdge || std::abs(ej.xR - ej.xL) < kVerticalEdge) return 0;
  // The middle of the common stretch: spans 0 to 10 and 4 to 20 share 4 to 10 and are compared at
  // 7.
  const double xm = (std::max(ei.xL, ej.xL) + std::min(ei.xR, ej.xR)) / 2;
  return ei.YAt(xm) - ej.YAt(xm) > 0 ? 1 : -1;
}

}  // namespace corvane
