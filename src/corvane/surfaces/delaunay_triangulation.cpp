#include "corvane/surfaces/delaunay_triangulation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "corvane/core/location.h"
#include "corvane/surfaces/dtm_triangle.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

/// Positions closer than this in plan are one point; a corner this close to a line lies on it.
constexpr double kCoincidence = 0.001;
/// The coincidence as a distance along each axis of a 45-degree segment.
constexpr double kSegmentMargin = 0.000707;
constexpr double kLeastOrientation = 1e-6;
constexpr double kLeastSquaredLength = 1e-6;
constexpr double kLeastSquaredOffset = 1e-6;
/// An edge is dropped unchecked when the queue holds more than this many entries for each triangle, so that a
/// network that will not settle still ends.
constexpr int kQueueEntriesPerTriangle = 10;
constexpr double kWorstQuality = -10.0;

constexpr TextId kFirstErrorText{5608};
constexpr TextId kLastErrorText{5621};
constexpr TextId kUnknownErrorText{2344};

double SquaredPlanLength(const CTriVertex& from, const CTriVertex& to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  return dx * dx + dy * dy;
}

/// Twice the signed plan area of A, B, C, with no tolerance; exactly 0 where the rounding of the products could have
/// given its sign (the bound of Shewchuk's orientation filter, "Adaptive precision floating-point arithmetic", 1997),
/// so that any other result has the sign of the exact area.
double ExactOrientation(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) {
  constexpr double kRoundingBound = 3.3306690738754716e-16;
  const double left = (b.x - a.x) * (c.y - a.y);
  const double right = (c.x - a.x) * (b.y - a.y);
  const double orientation = left - right;
  return std::abs(orientation) <= kRoundingBound * (std::abs(left) + std::abs(right)) ? 0.0 : orientation;
}

/// The squared plan distance from P to the nearest point of the segment AB.
double SquaredDistanceToSegment(const CTriVertex& p, const CTriVertex& a, const CTriVertex& b) {
  const double length = SquaredPlanLength(a, b);
  const double along =
      length > 0.0 ? std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length, 0.0, 1.0) : 0.0;
  const CTriVertex nearest{a.x + along * (b.x - a.x), a.y + along * (b.y - a.y), 0.0};
  return SquaredPlanLength(p, nearest);
}

bool BoxesOverlap(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c, const CTriVertex& d) {
  return std::max(a.x, b.x) >= std::min(c.x, d.x) && std::max(c.x, d.x) >= std::min(a.x, b.x) &&
         std::max(a.y, b.y) >= std::min(c.y, d.y) && std::max(c.y, d.y) >= std::min(a.y, b.y);
}

bool Between(double value, double end1, double end2) {
  return value >= std::min(end1, end2) - kSegmentMargin && value <= std::max(end1, end2) + kSegmentMargin;
}

/// How sharp the sharpest corner is: the largest signed squared cosine over the three corners, in [-1, 1].
double CornerQuality(const CTriVertex& corner, const CTriVertex& next, const CTriVertex& previous) {
  const double e1x = next.x - corner.x;
  const double e1y = next.y - corner.y;
  const double e2x = previous.x - corner.x;
  const double e2y = previous.y - corner.y;
  const double dot = e1x * e2x + e1y * e2y;
  const double lengths = (e1x * e1x + e1y * e1y) * (e2x * e2x + e2y * e2y);
  if (lengths <= 0.0) return 1.0;
  return std::clamp(std::copysign(dot * dot / lengths, dot), -1.0, 1.0);
}

}  // namespace

int CTriangle::EdgeToward(int triangle) const {
  for (int edge = 0; edge < 3; ++edge) {
    if (neighbours[edge] == triangle) return edge;
  }
  return -1;
}

double TolerantOrientation(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) {
  if (std::abs(b.x - a.x) < kCoincidence && std::abs(c.x - a.x) < kCoincidence && std::abs(c.y - a.y) < kCoincidence &&
      std::abs(b.y - a.y) < kCoincidence) {
    return 0.0;
  }
  const double orientation = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (std::abs(orientation) < kLeastOrientation) return 0.0;
  // Plan lengths only: were the elevation to count, the test would depend on which corner comes first, and a
  // steep corner would count as lying on a line that it is metres away from.
  const double longest = std::max({SquaredPlanLength(a, b), SquaredPlanLength(a, c), SquaredPlanLength(b, c)});
  if (longest <= kLeastSquaredLength) return 0.0;
  if (orientation * orientation / longest <= kLeastSquaredOffset) return 0.0;
  return orientation;
}

bool IsOnSegment(const CTriVertex& p, const CTriVertex& a, const CTriVertex& b) {
  return Between(p.x, a.x, b.x) && Between(p.y, a.y, b.y) && TolerantOrientation(a, b, p) == 0.0;
}

bool SegmentIntersection(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c, const CTriVertex& d,
                         bool touching) {
  if (!BoxesOverlap(a, b, c, d)) return false;
  const double sidesOfCd = TolerantOrientation(a, b, c) * TolerantOrientation(a, b, d);
  const double sidesOfAb = TolerantOrientation(c, d, a) * TolerantOrientation(c, d, b);
  if (sidesOfCd < 0.0 && sidesOfAb < 0.0) return true;
  return touching && ((sidesOfCd == 0.0 && sidesOfAb < 0.0) || (sidesOfCd < 0.0 && sidesOfAb == 0.0));
}

bool CDelaunayClass::SetOrientation(bool counterClockwise) {
  m_orientationSign = counterClockwise ? 1.0 : -1.0;
  return counterClockwise;
}

int CDelaunayClass::AddPoint(double x, double y, double z) {
  if (const int existing = FindVertex(x, y); existing >= 0) return existing;
  const int count = GetVertexCount();
  if (count < 2) return m_vertices.Add({x, y, z});
  if (count == 2 && TolerantOrientation(m_vertices[0], m_vertices[1], {x, y, z}) == 0.0) {
    Refuse(TriangulationError::FirstPointsCollinear);
    return -1;
  }

  const int vertex = m_vertices.Add({x, y, z});
  if (vertex == 2) {
    CreateTriangle(0, 1, 2);
    RebuildHull();
    return vertex;
  }
  if (!InsertIntoNetwork(vertex)) {
    m_vertices.RemoveAt(vertex);
    return -1;
  }
  RebuildHull();
  if (!m_bounded) JoinSidesSeenBeside(vertex);
  return vertex;
}

void CDelaunayClass::JoinSidesSeenBeside(int vertex) {
  // A point put on a hull side within the coincidence, but just beyond it, turns the hull inward at that side's ends:
  // the sides beyond them that it sees are joined to it, so that the hull stays convex and a point added later outside
  // it sees every side it faces.
  for (bool joined = true; joined;) {
    joined = false;
    const int count = m_hull.GetSize();
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
      if (m_hull[i].vertex == vertex) at = i;
    }
    if (at < 0 || count < 4) return;
    const CHullVertex& own = m_hull[at];
    const CHullVertex& next = m_hull[(at + 1) % count];
    const CHullVertex& before = m_hull[(at + count - 1) % count];
    const CHullVertex& farBefore = m_hull[(at + count - 2) % count];
    const int following = m_hull[(at + 2) % count].vertex;
    if (ExactTurn(next.vertex, following, vertex) < 0.0 && FanTriangleIsClear(vertex, following, next.vertex)) {
      // The triangle of the point, the side's far end and its near end, beside the point's own hull side.
      AddJoiningTriangle({vertex, following, next.vertex}, {-1, next.triangle, own.triangle},
                         {-1, next.edge, own.edge});
      joined = true;
    } else if (ExactTurn(farBefore.vertex, before.vertex, vertex) < 0.0 &&
               FanTriangleIsClear(vertex, before.vertex, farBefore.vertex)) {
      AddJoiningTriangle({vertex, before.vertex, farBefore.vertex}, {before.triangle, farBefore.triangle, -1},
                         {before.edge, farBefore.edge, -1});
      joined = true;
    }
    if (joined) RebuildHull();
  }
}

void CDelaunayClass::AddJoiningTriangle(std::array<int, 3> corners, std::array<int, 3> beyond,
                                        std::array<int, 3> beyondEdges) {
  CTriangle triangle;
  triangle.vertices = corners;
  triangle.neighbours = beyond;
  const int made = m_triangles.Add(triangle);
  UpdateTriangleBounds(made);
  for (std::size_t k = 0; k < beyond.size(); ++k) {
    if (beyond[k] < 0) continue;
    m_triangles[beyond[k]].NeighbourAt(beyondEdges[k]) = made;
    QueueEdge(made, beyond[k]);
  }
  m_hullStart = made;
}

bool CDelaunayClass::InsertIntoNetwork(int vertex) {
  const CTriVertex& point = m_vertices[vertex];
  for (int i = 0; i < m_breaklines.GetSize(); ++i) {
    if (IsPointOnSegment(point, m_breaklines[i].vertex1, m_breaklines[i].vertex2)) {
      return Refuse(TriangulationError::PointOnBreakline);
    }
  }

  auto [inside, triangle] = IsInsideHull(vertex);
  if (inside && triangle < 0) {
    triangle = LocateTriangle(vertex);
  } else if (inside && m_bounded) {
    triangle = -1;  // on a boundary edge
  }
  const TriangulationError lastError = m_lastError;
  if (triangle >= 0) {
    m_located = triangle;
    if (SplitTriangle(triangle, vertex)) return true;
    if (m_bounded) return false;
    // The triangle of a hull edge that the point lies close to need not be the one that holds it.
    if (const int holding = LocateTriangle(vertex); holding >= 0 && holding != triangle) {
      m_located = holding;
      m_lastError = lastError;
      if (SplitTriangle(holding, vertex)) return true;
    }
  }
  if (m_bounded) return Refuse(TriangulationError::OutsideBoundary);
  // A point that no triangle takes, such as one just beyond a hull edge near its end, is joined to the sides it sees.
  m_lastError = lastError;
  return InsertOutsideHull(vertex);
}

int CDelaunayClass::LocateTriangle(int vertex) const {
  // The triangle that holds the point exactly comes before one that holds it only within the coincidence: beside a
  // long edge a point may lie that close to a triangle it is beyond.
  const int count = GetTriangleCount();
  for (const bool exactly : {true, false}) {
    for (int k = 0; k < count; ++k) {
      const int triangle = (k + m_located) % count;
      if (!m_triangles[triangle].outside && IsPointInTriangle(vertex, triangle, exactly)) return triangle;
    }
  }
  return -1;
}

bool CDelaunayClass::AddPointAt(const CLocation& location) {
  if (!location.HasPosition3D()) return Refuse(TriangulationError::NoTriangulation);
  return AddPoint(location.x, location.y, location.z) >= 0;
}

bool CDelaunayClass::AddTriangle(const DTM_TRIANGLE& record) {
  std::array<CTriVertex, 3> corners;
  std::ranges::transform(record.vertices, corners.begin(), [](const DtmVertex& corner) {
    return CTriVertex{corner.easting, corner.northing, corner.elevation};
  });
  if (m_vertices.IsEmpty() && TolerantOrientation(corners[0], corners[1], corners[2]) == 0.0) {
    return Refuse(TriangulationError::FirstPointsCollinear);
  }
  std::array<int, 3> indices{};
  for (int corner = 0; corner < 3; ++corner) {
    const CTriVertex& position = corners[static_cast<std::size_t>(corner)];
    const int existing = FindVertex(position.x, position.y);
    indices[static_cast<std::size_t>(corner)] = existing >= 0 ? existing : m_vertices.Add(position);
  }
  return CreateTriangle(indices[0], indices[1], indices[2]) >= 0;
}

namespace {

/// Vertices filed by cells twice the coincidence wide, so that any vertex within the coincidence of a position lies
/// in the position's cell or one of the eight round it.
class VertexGrid {
 public:
  void Add(const CTriVertex& vertex, int index) { m_cells[CellOf(vertex.x, vertex.y)].push_back(index); }

  /// The lowest index of the vertices within the coincidence of the position in both directions, or -1.
  [[nodiscard]] int Find(const CTriVertex& position, const framework::CSharedMemoryArray<CTriVertex>& vertices) const {
    const auto [column, row] = CellOf(position.x, position.y);
    int found = -1;
    for (std::int64_t dc = -1; dc <= 1; ++dc) {
      for (std::int64_t dr = -1; dr <= 1; ++dr) {
        const auto cell = m_cells.find({column + dc, row + dr});
        if (cell == m_cells.end()) continue;
        for (const int index : cell->second) {
          const CTriVertex& vertex = vertices[index];
          const bool near =
              std::abs(vertex.x - position.x) <= kCoincidence && std::abs(vertex.y - position.y) <= kCoincidence;
          if (near && (found < 0 || index < found)) found = index;
        }
      }
    }
    return found;
  }

 private:
  using Cell = std::pair<std::int64_t, std::int64_t>;
  struct CellHash {
    std::size_t operator()(const Cell& cell) const {
      return std::hash<std::int64_t>()(cell.first * 0x9E3779B97F4A7C15LL ^ cell.second);
    }
  };

  static Cell CellOf(double x, double y) {
    constexpr double kCellSize = 2 * kCoincidence;
    return {static_cast<std::int64_t>(std::floor(x / kCellSize)), static_cast<std::int64_t>(std::floor(y / kCellSize))};
  }

  std::unordered_map<Cell, std::vector<int>, CellHash> m_cells;
};

}  // namespace

bool CDelaunayClass::AddTriangles(std::span<const DTM_TRIANGLE> triangles) {
  VertexGrid grid;
  for (int i = 0; i < m_vertices.GetSize(); ++i) grid.Add(m_vertices[i], i);
  bool allAdded = true;
  for (const DTM_TRIANGLE& record : triangles) {
    std::array<CTriVertex, 3> corners;
    std::ranges::transform(record.vertices, corners.begin(), [](const DtmVertex& corner) {
      return CTriVertex{corner.easting, corner.northing, corner.elevation};
    });
    if (m_vertices.IsEmpty() && TolerantOrientation(corners[0], corners[1], corners[2]) == 0.0) {
      allAdded = Refuse(TriangulationError::FirstPointsCollinear) && allAdded;
      continue;
    }
    std::array<int, 3> indices{};
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
      int index = grid.Find(corners[corner], m_vertices);
      if (index < 0) {
        index = m_vertices.Add(corners[corner]);
        grid.Add(corners[corner], index);
      }
      indices[corner] = index;
    }
    allAdded = CreateTriangle(indices[0], indices[1], indices[2]) >= 0 && allAdded;
  }
  return allAdded;
}

void CDelaunayClass::LinkTriangles() {
  // Each side by its corners in the order its triangle runs them; a shared side runs the other way in the triangle
  // beyond. A side that two triangles run the same way, or that more than two hold, links nothing.
  std::map<std::pair<int, int>, CHullVertex> sides;
  std::set<std::pair<int, int>> unlinkable;
  for (int t = 0; t < GetTriangleCount(); ++t) {
    const CTriangle& triangle = m_triangles[t];
    for (int edge = 0; edge < 3; ++edge) {
      const std::pair side{triangle.Vertex(edge), triangle.Vertex(edge + 1)};
      if (!sides.try_emplace(side, CHullVertex{side.first, edge, t}).second) unlinkable.insert(side);
    }
  }
  for (const auto& [side, entry] : sides) {
    const std::pair back{side.second, side.first};
    if (side > back || unlinkable.contains(side) || unlinkable.contains(back)) continue;
    const auto beyond = sides.find(back);
    if (beyond == sides.end()) continue;
    CTriangle& one = m_triangles[entry.triangle];
    CTriangle& other = m_triangles[beyond->second.triangle];
    if (one.Neighbour(entry.edge) >= 0 || other.Neighbour(beyond->second.edge) >= 0) continue;
    one.NeighbourAt(entry.edge) = beyond->second.triangle;
    other.NeighbourAt(beyond->second.edge) = entry.triangle;
  }
  RebuildHull();
}

int CDelaunayClass::FindVertex(double x, double y) const {
  for (int i = 0; i < m_vertices.GetSize(); ++i) {
    const CTriVertex& vertex = m_vertices[i];
    if (std::abs(vertex.x - x) <= kCoincidence && std::abs(vertex.y - y) <= kCoincidence) return i;
  }
  return -1;
}

bool CDelaunayClass::Optimize() {
  ProcessFlipQueue();
  RebuildHull();
  return true;
}

void CDelaunayClass::Clear() {
  m_vertices.RemoveAll();
  m_triangles.RemoveAll();
  m_flipQueue.RemoveAll();
  m_breaklines.RemoveAll();
  m_hull.RemoveAll();
  m_located = 0;
  m_hullStart = 0;
  m_bounded = false;
}

bool CDelaunayClass::IsEmpty() const {
  return m_vertices.IsEmpty() && m_triangles.IsEmpty() && m_flipQueue.IsEmpty() && m_hull.IsEmpty();
}

DelaunayExtents CDelaunayClass::ComputeExtents() {
  m_centre = {};
  for (int k = 0; k < m_vertices.GetSize(); ++k) {
    const CTriVertex& vertex = m_vertices[k];
    const double weight = 1.0 / (k + 1);
    m_centre.x = vertex.x * weight + k * m_centre.x * weight;
    m_centre.y = vertex.y * weight + k * m_centre.y * weight;
    m_centre.z = vertex.z * weight + k * m_centre.z * weight;
    if (k == 0) {
      m_minimum = m_maximum = vertex;
      continue;
    }
    m_minimum = {std::min(m_minimum.x, vertex.x), std::min(m_minimum.y, vertex.y), std::min(m_minimum.z, vertex.z)};
    m_maximum = {std::max(m_maximum.x, vertex.x), std::max(m_maximum.y, vertex.y), std::max(m_maximum.z, vertex.z)};
  }
  m_halfExtent = std::max({std::abs(m_maximum.x - m_centre.x), std::abs(m_minimum.x - m_centre.x),
                           std::abs(m_maximum.y - m_centre.y), std::abs(m_minimum.y - m_centre.y),
                           std::abs(m_maximum.z - m_centre.z), std::abs(m_minimum.z - m_centre.z)});
  return {m_maximum.x, m_minimum.x, m_maximum.y, m_minimum.y, m_maximum.z, m_minimum.z};
}

QString CDelaunayClass::GetLastErrorText(QString& text) const {
  const unsigned code = static_cast<unsigned>(m_lastError);
  const TextId id = kFirstErrorText.number + code <= kLastErrorText.number ? TextId{kFirstErrorText.number + code}
                                                                           : kUnknownErrorText;
  text = LoadResourceString(id);
  return text;
}

double CDelaunayClass::Orientation(int a, int b, int c) const {
  return TolerantOrientation(m_vertices[a], m_vertices[b], m_vertices[c]) * m_orientationSign;
}

bool CDelaunayClass::IsCollinear(int a, int b, int c) const {
  return TolerantOrientation(m_vertices[a], m_vertices[b], m_vertices[c]) == 0.0;
}

bool CDelaunayClass::SegmentsCross(int a, int b, int c, int d, bool touching) const {
  return SegmentIntersection(m_vertices[a], m_vertices[b], m_vertices[c], m_vertices[d], touching);
}

bool CDelaunayClass::IsPointOnSegment(const CTriVertex& p, int a, int b) const {
  return IsOnSegment(p, m_vertices[a], m_vertices[b]);
}

bool CDelaunayClass::IsPointInTriangle(int vertex, int triangle, bool exactly) const {
  const CTriVertex& p = m_vertices[vertex];
  const CTriangle& t = m_triangles[triangle];
  if (p.x < t.minX || p.x > t.maxX || p.y < t.minY || p.y > t.maxY) return false;
  for (const int start : {2, 0, 1}) {
    const int from = t.Vertex(start);
    const int to = t.Vertex(start + 1);
    if ((exactly ? ExactTurn(from, to, vertex) : Orientation(from, to, vertex)) < 0.0) return false;
  }
  return true;
}

double CDelaunayClass::ExactTurn(int a, int b, int c) const {
  // Worked out from the same corner in the same order however the three are given, so that the two triangles of a
  // side, and every test of a point against that side, agree on which side of it the point lies, down to the rounding.
  bool reversed = false;
  if (a > b) std::swap(a, b), reversed = !reversed;
  if (b > c) std::swap(b, c), reversed = !reversed;
  if (a > b) std::swap(a, b), reversed = !reversed;
  const double turn = ExactOrientation(m_vertices[a], m_vertices[b], m_vertices[c]) * m_orientationSign;
  return reversed ? -turn : turn;
}

bool CDelaunayClass::EdgeSplitKeepsTurn(const CTriangle& triangle, int index, int edge, int vertex) const {
  const int beyond = triangle.Neighbour(edge);
  if (beyond < 0 || m_triangles[beyond].outside) return false;
  const CTriangle& other = m_triangles[beyond];
  const int back = other.EdgeToward(index);
  if (back < 0) return false;
  const int from = triangle.Vertex(edge);
  const int to = triangle.Vertex(edge + 1);
  const int opposite = triangle.Vertex(edge + 2);
  const int across = other.Vertex(back + 2);
  return ExactTurn(to, opposite, vertex) > 0.0 && ExactTurn(opposite, from, vertex) > 0.0 &&
         ExactTurn(vertex, from, across) > 0.0 && ExactTurn(across, to, vertex) > 0.0;
}

std::pair<bool, int> CDelaunayClass::IsInsideHull(int vertex) const {
  const CTriVertex& p = m_vertices[vertex];
  const int count = m_hull.GetSize();
  bool inside = false;
  for (int i = 0; i < count; ++i) {
    const CHullVertex& entry = m_hull[i];
    const int next = m_hull[(i + 1) % count].vertex;
    if (IsPointOnSegment(p, entry.vertex, next)) return {true, entry.triangle};
    const CTriVertex& r = m_vertices[entry.vertex];
    const CTriVertex& s = m_vertices[next];
    if ((p.y < r.y && p.y >= s.y) || (p.y < s.y && p.y >= r.y)) {
      // The edge meets the ray from p toward +x.
      if (((r.x - p.x) * (s.y - p.y) - (s.x - p.x) * (r.y - p.y)) / (s.y - r.y) > 0.0) inside = !inside;
    }
  }
  return {inside, -1};
}

int CDelaunayClass::CreateTriangle(int a, int b, int c) {
  const double orientation = Orientation(a, b, c);
  if (orientation == 0.0) return -1;
  CTriangle triangle;
  triangle.vertices = orientation > 0.0 ? std::array{a, b, c} : std::array{a, c, b};
  const int index = m_triangles.Add(triangle);
  UpdateTriangleBounds(index);
  return index;
}

void CDelaunayClass::UpdateTriangleBounds(int triangle) {
  CTriangle& t = m_triangles[triangle];
  const CTriVertex& a = m_vertices[t.vertices[0]];
  const CTriVertex& b = m_vertices[t.vertices[1]];
  const CTriVertex& c = m_vertices[t.vertices[2]];
  t.minX = std::min({a.x, b.x, c.x});
  t.maxX = std::max({a.x, b.x, c.x});
  t.minY = std::min({a.y, b.y, c.y});
  t.maxY = std::max({a.y, b.y, c.y});
}

int CDelaunayClass::VertexIndexInTriangle(int vertex, int triangle) const {
  const auto& corners = m_triangles[triangle].vertices;
  const auto found = std::ranges::find(corners, vertex);
  return found == corners.end() ? -1 : static_cast<int>(found - corners.begin());
}

bool CDelaunayClass::IsBoundaryEdge(int triangle, int edge) const {
  const int neighbour = m_triangles[triangle].Neighbour(edge);
  return neighbour < 0 || m_triangles[neighbour].outside;
}

bool CDelaunayClass::IsBreaklineEdge(int vertex1, int vertex2) const {
  for (int i = 0; i < m_breaklines.GetSize(); ++i) {
    const CBreakLine& line = m_breaklines[i];
    if ((line.vertex1 == vertex1 && line.vertex2 == vertex2) || (line.vertex1 == vertex2 && line.vertex2 == vertex1)) {
      return true;
    }
  }
  return false;
}

bool CDelaunayClass::SplitTriangle(int triangle, int vertex) {
  const CTriangle old = m_triangles[triangle];
  constexpr int kNone = -1;
  const int count = GetTriangleCount();
  std::array<int, 3> places{triangle, count, count + 1};
  int splitEdge = -1;
  int hullEdges = 0;
  const CTriVertex& point = m_vertices[vertex];
  for (int k = 0; k < 3; ++k) {
    // On the edge itself, between its ends. The collinearity test measures against the longest side of the three, so
    // in a sliver a point on the line of a short edge well beyond its end counts as in line with it: splitting
    // that edge would fold a triangle over its neighbour.
    if (!IsPointOnSegment(point, old.Vertex(k), old.Vertex(k + 1))) continue;
    if (old.Neighbour(k) >= 0) {
      // The point may lie just beyond the edge, in the triangle across it: the edge is split, its two triangles into
      // four, where all four then turn the right way.
      if (splitEdge < 0 && EdgeSplitKeepsTurn(old, triangle, k, vertex)) splitEdge = k;
      continue;
    }
    if (m_bounded) return Refuse(TriangulationError::OutsideBoundary);
    // A point a hair inside a hull edge keeps the thin triangle between the two: left out, it would turn the hull
    // inward there, and a point added later outside the hull would not see the sides beyond that notch.
    if (ExactTurn(old.Vertex(k), old.Vertex(k + 1), vertex) > 0.0) continue;
    // The point lies on a hull edge: that edge gets no triangle, and only one new triangle is made.
    if (++hullEdges > 1) return Refuse(TriangulationError::NoTriangulation);
    constexpr std::array<std::array<int, 3>, 3> kShifted{{{kNone, 0, 1}, {0, kNone, 1}, {0, 1, kNone}}};
    for (int slot = 0; slot < 3; ++slot) {
      const int shifted = kShifted[static_cast<std::size_t>(k)][static_cast<std::size_t>(slot)];
      places[static_cast<std::size_t>(slot)] = shifted == kNone ? kNone : shifted == 0 ? triangle : count;
    }
  }

  const auto slot = [&places](int k) { return places[static_cast<std::size_t>(CTriangle::Wrap(k))]; };
  // No triangle may be made turned over, lying on the ground of its neighbour: the one on a split edge is flipped away.
  for (int k = 0; k < 3; ++k) {
    if (slot(k) != kNone && k != splitEdge && !(ExactTurn(old.Vertex(k), old.Vertex(k + 1), vertex) > 0.0)) {
      return Refuse(TriangulationError::NoTriangulation);
    }
  }
  m_triangles.SetSize(count + (std::ranges::count(places, kNone) == 0 ? 2 : 1));
  for (int k = 0; k < 3; ++k) {
    const int made = slot(k);
    if (made == kNone) continue;
    CTriangle& t = m_triangles[made];
    t = {};
    t.vertices = {old.Vertex(k), old.Vertex(k + 1), vertex};
    t.neighbours = {old.Neighbour(k), slot(k + 1), slot(k - 1)};
    UpdateTriangleBounds(made);
    const int outer = old.Neighbour(k);
    if (outer < 0) continue;
    CTriangle& beyond = m_triangles[outer];
    if (const int back = beyond.EdgeToward(triangle); back >= 0)
      beyond.neighbours[static_cast<std::size_t>(back)] = made;
    if (k != splitEdge) QueueEdge(made, outer);
  }
  if (splitEdge >= 0) {
    // The triangle on the split edge has no area: flip it away at once, whatever the angles.
    const int onEdge = slot(splitEdge);
    const int beyond = old.Neighbour(splitEdge);
    FlipEdge(onEdge, 0, beyond, m_triangles[beyond].EdgeToward(onEdge));
    QueueEdgesAfterFlip(onEdge, beyond);
  }
  return true;
}

bool CDelaunayClass::InsertOutsideHull(int vertex) {
  const int count = m_hull.GetSize();
  if (count == 0) return Refuse(TriangulationError::NoTriangulation);
  const auto wrap = [count](int i) { return ((i % count) + count) % count; };
  const auto hullVertex = [this, &wrap](int i) { return m_hull[wrap(i)].vertex; };
  // A side is seen when the point lies strictly beyond its line, with no tolerance: every triangle joining the point
  // to such a side then turns the right way, however thin. A side seen only within the coincidence is left, as the
  // point lies on its line. Round a hull that is not convex, as a loaded surface's may be, a seen side may lie behind
  // another part of the network: it is joined only where its triangle stays clear of every hull side.
  const auto joins = [this, vertex, &hullVertex](int side) {
    return ExactTurn(hullVertex(side), hullVertex(side + 1), vertex) < 0.0 &&
           FanTriangleIsClear(vertex, hullVertex(side + 1), hullVertex(side));
  };

  // The seen side nearest the point starts the run; the sides seen beside it, either way round the hull, join it.
  const CTriVertex& p = m_vertices[vertex];
  std::vector<std::pair<double, int>> seen;
  for (int side = 0; side < count; ++side) {
    if (ExactTurn(hullVertex(side), hullVertex(side + 1), vertex) < 0.0) {
      seen.emplace_back(SquaredDistanceToSegment(p, m_vertices[hullVertex(side)], m_vertices[hullVertex(side + 1)]),
                        side);
    }
  }
  std::ranges::stable_sort(seen, {}, &std::pair<double, int>::first);
  const auto start = std::ranges::find_if(seen, [&joins](const auto& side) { return joins(side.second); });
  if (start == seen.end()) return Refuse(TriangulationError::NoTriangulation);
  int first = start->second;
  int last = first;
  for (int run = 1; run < count && joins(first - 1); ++run) first = wrap(first - 1);
  for (int run = wrap(last - first) + 1; run < count && joins(last + 1); ++run) last = wrap(last + 1);

  // The run's vertices against the hull order, each with the old hull triangle beyond the side that starts at it.
  const int sides = wrap(last - first) + 1;
  std::vector<CHullVertex> chain;
  chain.reserve(static_cast<std::size_t>(sides) + 1);
  for (int k = 0; k <= sides; ++k) {
    CHullVertex entry{hullVertex(last + 1 - k), -1, -1};
    if (k < sides) {
      const CHullVertex& side = m_hull[wrap(last - k)];
      entry.triangle = side.triangle;
      entry.edge = side.edge;
    }
    chain.push_back(entry);
  }
  FanFromPoint(vertex, chain);
  return true;
}

bool CDelaunayClass::FanTriangleIsClear(int vertex, int a, int b) const {
  const auto strictlyCross = [this](int from, int to, int c, int d) {
    return ExactTurn(from, to, c) * ExactTurn(from, to, d) < 0.0 && ExactTurn(c, d, from) * ExactTurn(c, d, to) < 0.0;
  };
  const CTriVertex& p = m_vertices[vertex];
  const CTriVertex& pa = m_vertices[a];
  const CTriVertex& pb = m_vertices[b];
  const CTriVertex least{std::min({p.x, pa.x, pb.x}), std::min({p.y, pa.y, pb.y}), 0.0};
  const CTriVertex most{std::max({p.x, pa.x, pb.x}), std::max({p.y, pa.y, pb.y}), 0.0};
  const int count = m_hull.GetSize();
  for (int i = 0; i < count; ++i) {
    const int from = m_hull[i].vertex;
    const int to = m_hull[(i + 1) % count].vertex;
    // Only a side that reaches into the box round the triangle can lie in it.
    if (!BoxesOverlap(least, most, m_vertices[from], m_vertices[to])) continue;
    const bool corner = from == vertex || from == a || from == b;
    const bool inside = !corner && ExactTurn(vertex, a, from) >= 0.0 && ExactTurn(a, b, from) >= 0.0 &&
                        ExactTurn(b, vertex, from) >= 0.0;
    if (inside || strictlyCross(vertex, a, from, to) || strictlyCross(vertex, b, from, to)) return false;
  }
  return true;
}

void CDelaunayClass::FanFromPoint(int vertex, const std::vector<CHullVertex>& chain) {
  int previous = -1;
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    const CHullVertex& from = chain[i];
    // The point sees the side strictly, so the triangle turns the positive way exactly, thin or not.
    CTriangle triangle;
    triangle.vertices = {vertex, from.vertex, chain[i + 1].vertex};
    const int made = m_triangles.Add(triangle);
    UpdateTriangleBounds(made);
    m_triangles[from.triangle].NeighbourAt(from.edge) = made;
    m_triangles[made].neighbours[1] = from.triangle;
    QueueEdge(made, from.triangle);
    if (previous >= 0) {
      m_triangles[made].neighbours[0] = previous;
      m_triangles[previous].neighbours[2] = made;
      QueueEdge(made, previous);
    }
    previous = made;
    m_hullStart = made;
  }
}

void CDelaunayClass::QueueEdge(int triangle, int neighbour) {
  m_flipQueue.Add({triangle, neighbour});
}

double CDelaunayClass::TriangleQuality(int a, int b, int c) const {
  const CTriVertex& pa = m_vertices[a];
  const CTriVertex& pb = m_vertices[b];
  const CTriVertex& pc = m_vertices[c];
  return std::clamp(
      std::max({kWorstQuality, CornerQuality(pa, pb, pc), CornerQuality(pb, pc, pa), CornerQuality(pc, pa, pb)}), -1.0,
      1.0);
}

void CDelaunayClass::CheckEdge(int entry) {
  if (m_flipQueue.GetSize() > kQueueEntriesPerTriangle * (GetTriangleCount() + 1)) {
    m_flipQueue.RemoveAt(entry);
    return;
  }
  const auto [a, b] = m_flipQueue[entry];
  const CTriangle& ta = m_triangles[a];
  const CTriangle& tb = m_triangles[b];
  const int i = ta.EdgeToward(b);
  const int j = tb.EdgeToward(a);
  if (ta.outside || tb.outside || i < 0 || j < 0 || IsBreaklineEdge(ta.Vertex(i), ta.Vertex(i + 1))) {
    m_flipQueue.RemoveAt(entry);
    return;
  }
  const int oppositeOfA = ta.Vertex(i + 2);
  const int oppositeOfB = tb.Vertex(j + 2);
  // Only a strictly convex quadrilateral flips: otherwise one of the new triangles would turn over. Convexity is
  // decided exactly, not within the coincidence: beside a kerb whose points lie a hair off its line the long slivers
  // across it would otherwise never flip, and the kerb's own segments could not be traced through them.
  if (!(ExactTurn(oppositeOfA, ta.Vertex(i), oppositeOfB) > 0.0 &&
        ExactTurn(oppositeOfB, tb.Vertex(j), oppositeOfA) > 0.0)) {
    m_flipQueue.RemoveAt(entry);
    return;
  }
  const double present = std::max(TriangleQuality(ta.Vertex(0), ta.Vertex(1), ta.Vertex(2)),
                                  TriangleQuality(tb.Vertex(0), tb.Vertex(1), tb.Vertex(2)));
  const double flipped = std::max(TriangleQuality(oppositeOfA, ta.Vertex(i), oppositeOfB),
                                  TriangleQuality(oppositeOfB, tb.Vertex(j), oppositeOfA));
  if (!(flipped < present)) {
    m_flipQueue.RemoveAt(entry);
    return;
  }
  FlipEdge(a, i, b, j);
  QueueEdgesAfterFlip(a, b);
}

void CDelaunayClass::QueueEdgesAfterFlip(int a, int b) {
  for (const int triangle : {a, b}) {
    for (const int edge : {0, 1}) {
      if (const int neighbour = m_triangles[triangle].neighbours[static_cast<std::size_t>(edge)]; neighbour >= 0) {
        QueueEdge(triangle, neighbour);
      }
    }
  }
}

void CDelaunayClass::FlipEdge(int a, int edgeOfA, int b, int edgeOfB) {
  const CTriangle oldA = m_triangles[a];
  const CTriangle oldB = m_triangles[b];
  const int i = edgeOfA;
  const int j = edgeOfB;
  CTriangle& ta = m_triangles[a];
  ta = {};
  ta.vertices = {oldA.Vertex(i + 2), oldA.Vertex(i), oldB.Vertex(j + 2)};
  ta.neighbours = {oldA.Neighbour(i + 2), oldB.Neighbour(j + 1), b};
  CTriangle& tb = m_triangles[b];
  tb = {};
  tb.vertices = {oldB.Vertex(j + 2), oldB.Vertex(j), oldA.Vertex(i + 2)};
  tb.neighbours = {oldB.Neighbour(j + 2), oldA.Neighbour(i + 1), a};
  UpdateTriangleBounds(a);
  UpdateTriangleBounds(b);
  const auto relink = [this](int triangle, int from, int to) {
    if (triangle < 0) return;
    CTriangle& t = m_triangles[triangle];
    if (const int edge = t.EdgeToward(from); edge >= 0) t.neighbours[static_cast<std::size_t>(edge)] = to;
  };
  relink(oldA.Neighbour(i + 1), a, b);
  relink(oldB.Neighbour(j + 1), b, a);
}

void CDelaunayClass::ProcessFlipQueue() {
  while (!m_flipQueue.IsEmpty()) CheckEdge(m_flipQueue.GetSize() - 1);
}

void CDelaunayClass::RebuildHull() {
  m_hull.RemoveAll();
  const int count = GetTriangleCount();
  if (count == 0) return;
  int first = -1;
  int firstEdge = -1;
  for (int m = 0; m < count && first < 0; ++m) {
    const int triangle = (m + m_hullStart) % count;
    if (m_triangles[triangle].outside || m_triangles[triangle].deleted) continue;
    for (int edge = 0; edge < 3; ++edge) {
      if (IsBoundaryEdge(triangle, edge)) {
        first = triangle;
        firstEdge = edge;
        break;
      }
    }
  }
  if (first < 0) return;
  m_hullStart = first;

  // Each boundary edge is met once; a walk longer than that means broken links, and stops.
  const int longestWalk = 3 * count;
  int triangle = first;
  int edge = firstEdge;
  do {
    m_hull.Add({m_triangles[triangle].Vertex(edge), edge, triangle});
    const int end = m_triangles[triangle].Vertex(edge + 1);
    edge = CTriangle::Wrap(edge + 1);
    for (int turns = 0; !IsBoundaryEdge(triangle, edge) && turns < longestWalk; ++turns) {
      triangle = m_triangles[triangle].Neighbour(edge);
      edge = VertexIndexInTriangle(end, triangle);
    }
  } while ((triangle != first || edge != firstEdge) && m_hull.GetSize() <= longestWalk);
}

void CDelaunayClass::DetachTriangle(int triangle) {
  m_triangles[triangle].deleted = true;
}

void CDelaunayClass::PurgeDeletedTriangles() {
  for (int d = 0; d < GetTriangleCount();) {
    if (!m_triangles[d].deleted) {
      ++d;
      continue;
    }
    for (int t = 0; t < GetTriangleCount(); ++t) {
      for (int& neighbour : m_triangles[t].neighbours) {
        if (neighbour == d) {
          neighbour = -1;
        } else if (neighbour > d) {
          --neighbour;
        }
      }
    }
    m_triangles.RemoveAt(d);
  }
}

bool CDelaunayClass::Refuse(TriangulationError error) {
  m_lastError = error;
  return false;
}

}  // namespace corvane
