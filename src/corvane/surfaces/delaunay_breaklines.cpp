// Breaklines forced into the network and taken out again, and a network started from a boundary polygon.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "corvane/core/location.h"
#include "corvane/surfaces/delaunay_triangulation.h"

namespace corvane {
namespace {

// Equal to the margin that IsOnSegment allows along each axis: 0.001 divided by the square root of
// two. DiagonalBlocked widens its box by it.
constexpr double kSegmentMargin = 0.000707;

bool Joins(const CBreakLine& line, int a, int b) {
  return (line.vertex1 == a && line.vertex2 == b) || (line.vertex1 == b && line.vertex2 == a);
}

// Lets ear clipping look one entry before or after without handling the ends: with 5 entries,
// index -1 gives entry 4 and index 5 gives entry 0. The list must not be empty, as its size is the
// divisor.
template <typename Entry>
const Entry& Cyclic(const std::vector<Entry>& entries, int index) {
  const int size = static_cast<int>(entries.size());
  return entries[static_cast<std::size_t>(((index % size) + size) % size)];
}

}  // namespace

// Refuses only a pair that is itself one side of a bounded network's boundary. A line between two
// corners that are not adjacent passes, and without a boundary every pair does.
bool CDelaunayClass::IsAllowedBreakline(int a, int b) const {
  if (!m_bounded) return true;
  const int count = m_hull.GetSize();
  for (int i = 0; i < count; ++i) {
    const int from = m_hull[i].vertex;
    const int to = m_hull[(i + 1) % count].vertex;
    if ((from == a && to == b) || (from == b && to == a)) return false;
  }
  return true;
}

// True means that the line is in the list, not that the network has an edge for it. A line that
// can't be forced in is still recorded, with the reason left in m_lastError and the triangles
// untouched. Adding the same pair twice stores two entries, and RemoveBreakline takes away one at
// a time.
bool CDelaunayClass::AddBreakline(int a, int b) {
  if (!IsAllowedBreakline(a, b)) return Refuse(TriangulationError::BreaklineOnBoundary);
  const auto record = [this, a, b](std::optional<TriangulationError> why) {
    if (why) m_lastError = *why;
    m_breaklines.Add({a, b});
    return true;
  };
  for (int i = 0; i < m_breaklines.GetSize(); ++i) {
    const CBreakLine& line = m_breaklines[i];
    // Touching is off, so breaklines that merely share an end vertex do not count as crossing.
    if (Joins(line, a, b) || SegmentsCross(line.vertex1, line.vertex2, a, b, false)) {
      return record(TriangulationError::BreaklineRecorded);
    }
  }
  for (int vertex = 0; vertex < GetVertexCount(); ++vertex) {
    // A single edge from a to b would run through this vertex, so the line is only recorded.
    if (vertex != a && vertex != b && IsPointOnSegment(m_vertices[vertex], a, b)) {
      return record(TriangulationError::VertexOnBreakline);
    }
  }

  std::vector<CAdjTriangle> chain;
  if (!CollectCrossedTriangles(a, b, chain) || chain.empty()) return Refuse(TriangulationError::NoTriangulation);
  if (chain.size() == 1) return record(std::nullopt);  // already an edge

  std::vector<CHullVertex> right;
  std::vector<CHullVertex> left;
  BuildCavityPolygon(a, b, chain, right, left);
  // New triangles are appended while the crossed ones keep their places, so everything from this
  // index on was made for this cavity. LinkAcrossSlits relies on that.
  const int firstMade = GetTriangleCount();
  // The left polygon closes from a to b and the right one from b to a, so each call is asked for
  // the triangle that holds the breakline in its own direction.
  const int leftTriangle = TriangulatePolygon(left, 0, a, b);
  const int rightTriangle = TriangulatePolygon(right, 0, b, a);
  if (leftTriangle >= 0 && rightTriangle >= 0) {
    // Edge k starts at corner k, so the corner index of a in the left triangle is also the index
    // of its edge from a to b; likewise for b on the right.
    m_triangles[leftTriangle].NeighbourAt(VertexIndexInTriangle(a, leftTriangle)) = rightTriangle;
    m_triangles[rightTriangle].NeighbourAt(VertexIndexInTriangle(b, rightTriangle)) = leftTriangle;
  }
  LinkAcrossSlits(firstMade);
  for (const CAdjTriangle& crossed : chain) {
    // CheckEdge looks at links and not at the deleted mark, so clearing the links is what makes it
    // drop any queue entry naming a crossed triangle.
    m_triangles[crossed.triangle].neighbours = {-1, -1, -1};
    DetachTriangle(crossed.triangle);
  }
  // The line must be listed before the queue runs: CheckEdge keeps an edge only when
  // IsBreaklineEdge finds it, and flips nearby could otherwise turn the new edge away.
  m_breaklines.Add({a, b});
  ProcessFlipQueue();
  // Purging renumbers the triangles, so it waits until the queue, which holds triangle indices, is
  // empty. The hull entries name triangles as well and are therefore rebuilt last.
  PurgeDeletedTriangles();
  RebuildHull();
  return true;
}

// Both ends must already be vertices, within the coincidence; none is added for them.
bool CDelaunayClass::AddBreaklineAt(const CLocation& from, const CLocation& to) {
  const int a = FindVertex(from.x, from.y);
  const int b = FindVertex(to.x, to.y);
  if (a < 0 || b < 0) return Refuse(TriangulationError::NoTriangulation);
  return AddBreakline(a, b);
}

// Returns the segments that the network's edges do not trace, either directly or as a run of edges
// through vertices lying on the segment. Triangles outside the boundary do not count.
std::vector<std::pair<int, int>> CDelaunayClass::FindUnfollowedSegments(
    std::span<const std::pair<int, int>> segments) const {
  std::set<std::pair<int, int>> edges;
  for (int t = 0; t < GetTriangleCount(); ++t) {
    const CTriangle& triangle = m_triangles[t];
    if (triangle.outside || triangle.deleted) continue;
    for (int k = 0; k < 3; ++k) edges.insert(std::minmax(triangle.Vertex(k), triangle.Vertex(k + 1)));
  }
  // Edges are stored with the lower index first, so the lookup orders its pair in the same way and
  // direction does not matter.
  const auto joined = [&edges](int from, int to) { return edges.contains(std::minmax(from, to)); };
  // Only a segment that no edge joins is looked at further, so the search of every vertex is rare.
  const auto followedThroughVertices = [&](int a, int b) {
    std::vector<int> stops;
    for (int vertex = 0; vertex < GetVertexCount(); ++vertex) {
      if (vertex != a && vertex != b && IsPointOnSegment(m_vertices[vertex], a, b)) stops.push_back(vertex);
    }
    if (stops.empty()) return false;
    const CTriVertex& start = m_vertices[a];
    // Sorted by distance from a, the stops give the links to check. With 7 at 2 m and 5 at 6 m on
    // the segment from 4 to 9, the edges 4-7, 7-5 and 5-9 must all exist.
    std::ranges::sort(stops, {}, [&](int vertex) {
      return std::hypot(m_vertices[vertex].x - start.x, m_vertices[vertex].y - start.y);
    });
    stops.insert(stops.begin(), a);
    stops.push_back(b);
    for (std::size_t i = 1; i < stops.size(); ++i) {
      if (!joined(stops[i - 1], stops[i])) return false;
    }
    return true;
  };
  std::vector<std::pair<int, int>> unfollowed;
  for (const auto& [a, b] : segments) {
    if (!joined(a, b) && !followedThroughVertices(a, b)) unfollowed.emplace_back(a, b);
  }
  return unfollowed;
}

// Walks from a to b through the triangles that the segment cuts, noting the edges by which each is
// entered and left. A chain of one means that a and b already share an edge. On failure the chain
// comes back empty.
bool CDelaunayClass::CollectCrossedTriangles(int a, int b, std::vector<CAdjTriangle>& chain) const {
  chain.clear();
  const CTriVertex& start = m_vertices[a];
  for (int t = 0; t < GetTriangleCount() && chain.empty(); ++t) {
    const CTriangle& triangle = m_triangles[t];
    if (triangle.outside || start.x < triangle.minX || start.x > triangle.maxX || start.y < triangle.minY ||
        start.y > triangle.maxY) {
      continue;
    }
    const int j = VertexIndexInTriangle(a, t);
    if (j < 0) continue;
    // Of the triangles round a, the one whose opposite edge is crossed starts the walk.
    if (SegmentsCross(a, b, triangle.Vertex(j + 1), triangle.Vertex(j + 2), false)) {
      // Here the entry is the corner index of a and not an edge that was crossed, so
      // BuildCavityPolygon ignores the entry of the first triangle.
      chain.push_back({t, j, -1});
    } else if (triangle.Vertex(j + 1) == b || triangle.Vertex(j + 2) == b) {
      chain.push_back({t, -1, -1});
      return true;
    }
  }
  if (chain.empty()) return false;

  // Each triangle is left through an edge other than the one it was entered by; the first was entered at a corner.
  for (std::size_t guard = 0; guard <= static_cast<std::size_t>(GetTriangleCount()); ++guard) {
    CAdjTriangle& last = chain.back();
    const CTriangle& triangle = m_triangles[last.triangle];
    int exit = -1;
    for (int k = 0; k < 3 && exit < 0; ++k) {
      const int neighbour = triangle.neighbours[static_cast<std::size_t>(k)];
      if (k == last.entry) continue;
      // The walk may not leave the network or pass through the fill outside the boundary, so a
      // line that would do so fails.
      if (neighbour < 0 || m_triangles[neighbour].outside) continue;
      if (SegmentsCross(a, b, triangle.Vertex(k), triangle.Vertex(k + 1), false)) exit = k;
    }
    if (exit < 0) break;
    // Set before the push below, which may move the chain's storage and leave the reference to the
    // last entry dangling.
    last.exit = exit;
    const int next = triangle.Neighbour(exit);
    chain.push_back({next, m_triangles[next].EdgeToward(last.triangle), -1});
  }
  CAdjTriangle& end = chain.back();
  // The corner opposite the entry edge must be b. Its index is stored as the exit, mirroring the
  // first triangle, and is likewise no crossed edge.
  if (chain.size() > 1 && m_triangles[end.triangle].Vertex(end.entry + 2) == b) {
    end.exit = CTriangle::Wrap(end.entry + 2);
    return true;
  }
  chain.clear();
  return false;
}

void CDelaunayClass::BuildCavityPolygon(int a, int b, const std::vector<CAdjTriangle>& chain,
                                        std::vector<CHullVertex>& right, std::vector<CHullVertex>& left) const {
  // The uncrossed edges of the crossed triangles outline the cavity; met in chain order, those on the right run from
  // a toward b, those on the left from b toward a, each in the turn of its triangle.
  right.clear();
  left.clear();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const CAdjTriangle& crossed = chain[i];
    const CTriangle& triangle = m_triangles[crossed.triangle];
    for (int k = 0; k < 3; ++k) {
      const bool entered = i > 0 && k == crossed.entry;
      const bool exited = i + 1 < chain.size() && k == crossed.exit;
      if (entered || exited) continue;
      const int from = triangle.Vertex(k);
      const int to = triangle.Vertex(k + 1);
      // Two crossed triangles that share an uncrossed edge fan round a vertex that the breakline passes by: that
      // edge is a slit into the cavity, with nothing beyond it that stays.
      const int neighbour = triangle.Neighbour(k);
      const bool slit =
          std::ranges::any_of(chain, [neighbour](const CAdjTriangle& c) { return c.triangle == neighbour; });
      const int beyond = slit ? -1 : neighbour;
      // Each entry holds the start of an edge, the triangle beyond it and that triangle's own
      // index for the edge, so the new triangle can be linked from both sides.
      const CHullVertex entry{from, beyond < 0 ? -1 : m_triangles[beyond].EdgeToward(crossed.triangle), beyond};
      // An edge that touches a or b is judged by its other end, since an end of the breakline has
      // no side.
      const int side = from == a || from == b ? to : from;
      (Orientation(a, b, side) < 0.0 ? right : left).push_back(entry);
    }
  }
  // On the left each edge ends where the one met before it starts, so reversing the list makes
  // them follow on from b to a.
  std::ranges::reverse(left);
  // The last entry of each polygon stands for the breakline itself. Nothing lies beyond it yet;
  // AddBreakline joins the two sides.
  right.push_back({b, -1, -1});
  left.push_back({a, -1, -1});
}

// Joins new triangles that meet along a slit, which the polygon listed twice with nothing beyond.
// They are matched by the same two corners run in opposite directions, and the edge is queued
// because it may now flip.
void CDelaunayClass::LinkAcrossSlits(int firstMade) {
  const int count = GetTriangleCount();
  for (int t = firstMade; t < count; ++t) {
    for (int k = 0; k < 3; ++k) {
      if (m_triangles[t].Neighbour(k) >= 0) continue;
      const int from = m_triangles[t].Vertex(k);
      const int to = m_triangles[t].Vertex(k + 1);
      for (int u = t + 1; u < count; ++u) {
        const CTriangle& other = m_triangles[u];
        const int back = VertexIndexInTriangle(to, u);
        if (back < 0 || other.Vertex(back + 1) != from || other.Neighbour(back) >= 0) continue;
        m_triangles[t].NeighbourAt(k) = u;
        m_triangles[u].NeighbourAt(back) = t;
        QueueEdge(t, u);
        break;
      }
    }
  }
}

// Cuts the ear s, r, q off the polygon. The corners must not turn negatively: the edge numbers
// below assume that they are stored in this order. A straight corner returns -1 and leaves the
// polygon unchanged.
int CDelaunayClass::MakeCavityTriangle(std::vector<CHullVertex>& polygon, int s, int r, int q) {
  CHullVertex& first = polygon[static_cast<std::size_t>(s)];
  const CHullVertex& second = polygon[static_cast<std::size_t>(r)];
  const int made = CreateTriangle(first.vertex, second.vertex, polygon[static_cast<std::size_t>(q)].vertex);
  if (made < 0) return -1;
  for (const CHullVertex* beyond : {static_cast<const CHullVertex*>(&first), &second}) {
    if (beyond->triangle < 0) continue;
    m_triangles[beyond->triangle].NeighbourAt(beyond->edge) = made;
    QueueEdge(made, beyond->triangle);
  }
  m_triangles[made].neighbours[0] = first.triangle;
  m_triangles[made].neighbours[1] = second.triangle;
  // Edge 2 of the new triangle, from q back to s, now bounds the rest of the polygon. The entry is
  // rewritten before the erase, which may shift it.
  first = {first.vertex, 2, made};
  polygon.erase(polygon.begin() + r);
  return made;
}

// Clips ears until three corners remain. The polygon must run in the positive turn. Returns the
// triangle that has the edge from u to w, or -1 if none was made or u is negative.
int CDelaunayClass::TriangulatePolygon(std::vector<CHullVertex>& polygon, int start, int u, int w) {
  int reported = -1;
  const auto holdsEdge = [this, u, w](int triangle) {
    if (u < 0 || triangle < 0) return false;
    const CTriangle& t = m_triangles[triangle];
    for (int k = 0; k < 3; ++k) {
      if (t.Vertex(k) == u && t.Vertex(k + 1) == w) return true;
    }
    return false;
  };
  while (polygon.size() > 3) {
    const int n = static_cast<int>(polygon.size());
    bool clipped = false;
    for (int m = 0; m < n && !clipped; ++m) {
      const int s = (start + m) % n;
      const int r = (s + 1) % n;
      const int q = (s + 2) % n;
      const int vs = polygon[static_cast<std::size_t>(s)].vertex;
      const int vr = polygon[static_cast<std::size_t>(r)].vertex;
      const int vq = polygon[static_cast<std::size_t>(q)].vertex;
      // An ear needs a diagonal that meets no other edge, a corner that does not turn inward, and
      // a diagonal that leaves both its ends into the polygon.
      const bool ear = !DiagonalBlocked(vs, vq, polygon) && Orientation(vs, vr, vq) >= 0.0 &&
                       InCone(vq, Cyclic(polygon, s - 1).vertex, vs, vr) &&
                       InCone(vs, vr, vq, Cyclic(polygon, q + 1).vertex);
      if (!ear) continue;
      // A straight corner makes no triangle, so it is no ear.
      const int made = MakeCavityTriangle(polygon, s, r, q);
      if (made < 0) continue;
      if (reported < 0 && holdsEdge(made)) reported = made;
      // Erasing entry 0 moves s down by one. With n = 5 and s = 4, r is 0, and s is then found at
      // 3.
      start = r < s ? s - 1 : s;
      clipped = true;
    }
    if (!clipped) return reported;  // not simple within the tolerances: the rest stays open
  }
  if (polygon.size() < 3) return reported;
  const int v0 = polygon[0].vertex;
  const int v1 = polygon[1].vertex;
  const int v2 = polygon[2].vertex;
  // A positive turn guarantees that CreateTriangle succeeds and keeps the corner order, so edge k
  // matches polygon entry k below.
  if (Orientation(v0, v1, v2) <= 0.0) return reported;
  const int made = CreateTriangle(v0, v1, v2);
  for (int k = 0; k < 3; ++k) {
    const CHullVertex& beyond = polygon[static_cast<std::size_t>(k)];
    m_triangles[made].neighbours[static_cast<std::size_t>(k)] = beyond.triangle;
    if (beyond.triangle < 0) continue;
    m_triangles[beyond.triangle].NeighbourAt(beyond.edge) = made;
    QueueEdge(made, beyond.triangle);
  }
  return reported < 0 && holdsEdge(made) ? made : reported;
}

bool CDelaunayClass::DiagonalBlocked(int a, int b, const std::vector<CHullVertex>& polygon) const {
  const CTriVertex& pa = m_vertices[a];
  const CTriVertex& pb = m_vertices[b];
  // Only the far end of the diagonal is widened.
  const double minX = std::min(pa.x, pb.x - kSegmentMargin);
  const double maxX = std::max(pa.x, pb.x + kSegmentMargin);
  const double minY = std::min(pa.y, pb.y - kSegmentMargin);
  const double maxY = std::max(pa.y, pb.y + kSegmentMargin);
  const int n = static_cast<int>(polygon.size());
  for (int i = 0; i < n; ++i) {
    const int from = polygon[static_cast<std::size_t>(i)].vertex;
    const int to = Cyclic(polygon, i + 1).vertex;
    // The diagonal already is a polygon edge, and clipping along it would double that edge.
    if ((from == a && to == b) || (from == b && to == a)) return true;
    const bool sharesEnd = from == a || from == b || to == a || to == b;
    if (!sharesEnd) {
      if (SegmentsCross(from, to, a, b, true)) return true;
      continue;
    }
    // An edge sharing one end with the diagonal blocks it only by running along it, which is so
    // when its other end lies on the diagonal.
    const int other = from == a || from == b ? to : from;
    const CTriVertex& x = m_vertices[other];
    if (x.x >= minX && x.x <= maxX && x.y >= minY && x.y <= maxY && IsCollinear(other, a, b)) return true;
  }
  return false;
}

// Tells whether b lies within the interior angle at a.
bool CDelaunayClass::InCone(int b, int previous, int a, int next) const {
  // The tip of a slit turns all the way round: every direction but back along the slit leads inside.
  if (previous == next) return !IsCollinear(b, previous, a);
  // A convex corner needs b on the inner side of both edges, a reflex one of either. With previous
  // (0,0), a (1,0) and next (1,-1), the corner is reflex; b at (2,-1) fails the first test but
  // passes the second, so it is inside.
  if (Orientation(previous, a, next) >= 0.0) return Orientation(b, previous, a) > 0.0 && Orientation(b, a, next) > 0.0;
  return Orientation(b, previous, a) > 0.0 || Orientation(b, a, next) > 0.0;
}

// Returns true even when no such breakline is listed. While another entry joins the same pair, the
// edge stays fixed.
bool CDelaunayClass::RemoveBreakline(int a, int b) {
  const auto joining = [this, a, b] {
    for (int i = 0; i < m_breaklines.GetSize(); ++i) {
      if (Joins(m_breaklines[i], a, b)) return i;
    }
    return -1;
  };
  const int entry = joining();
  if (entry < 0) return true;
  m_breaklines.RemoveAt(entry);
  if (joining() >= 0) return true;

  // A breakline that was only recorded because it crossed this one is forced in now.
  std::vector<CBreakLine> crossing;
  for (int i = 0; i < m_breaklines.GetSize();) {
    const CBreakLine line = m_breaklines[i];
    if (SegmentsCross(line.vertex1, line.vertex2, a, b, false)) {
      crossing.push_back(line);
      // The next entry moves into place i, so i stays. All crossing lines leave the list before
      // the first is added again; otherwise AddBreakline would find a line's own entry and merely
      // record it.
      m_breaklines.RemoveAt(i);
    } else {
      ++i;
    }
  }
  for (const CBreakLine& line : crossing) (void)AddBreakline(line.vertex1, line.vertex2);

  const int count = GetTriangleCount();
  for (int m = 0; m < count; ++m) {
    const int t = (m + m_located) % count;
    const CTriangle& triangle = m_triangles[t];
    for (int k = 0; k < 3; ++k) {
      const bool isEdge = (triangle.Vertex(k) == a && triangle.Vertex(k + 1) == b) ||
                          (triangle.Vertex(k) == b && triangle.Vertex(k + 1) == a);
      if (!isEdge) continue;
      if (const int other = triangle.Neighbour(k); other >= 0) {
        // While listed, the edge was barred from flipping. It is now weighed like any other, and
        // flips only if that improves the two triangles.
        QueueEdge(t, other);
        CheckEdge(m_flipQueue.GetSize() - 1);
        ProcessFlipQueue();
        // A flip rewrites the triangles that the hull entries name, and an outside fan relies on them.
        RebuildHull();
      }
      return true;
    }
  }
  // No triangle has the edge: the line had only been recorded, so there is nothing to undo.
  return true;
}

bool CDelaunayClass::RemoveBreaklineAt(const CLocation& from, const CLocation& to) {
  const int a = FindVertex(from.x, from.y);
  const int b = FindVertex(to.x, to.y);
  if (a < 0 || b < 0) return true;
  return RemoveBreakline(a, b);
}

// Replaces whatever the network held. The corners may run either way round and may repeat the
// first at the end; any other repeat within the coincidence is refused, and a refusal leaves the
// network empty.
bool CDelaunayClass::BuildFromBoundary(std::span<const CLocation> corners) {
  if (!IsEmpty()) Clear();
  const auto refuse = [this] {
    Clear();
    return Refuse(TriangulationError::BoundaryInvalid);
  };
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const CLocation& corner = corners[i];
    const int existing = FindVertex(corner.x, corner.y);
    if (existing < 0) {
      // Until there are triangles, the hull serves as the list of corners.
      m_hull.Add({m_vertices.Add({corner.x, corner.y, corner.z}), -1, -1});
      continue;
    }
    const bool closesOnFirst = existing == 0 && i + 1 == corners.size();
    if (!closesOnFirst) return refuse();
  }
  if (!TriangulateBoundary()) return refuse();
  return true;
}

bool CDelaunayClass::TriangulateBoundary() {
  const int n = m_hull.GetSize();
  if (n < 3) return false;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge meets the first
      // Touching counts here, so a boundary that meets itself at a point is refused as well.
      if (SegmentsCross(m_hull[i].vertex, m_hull[i + 1].vertex, m_hull[j].vertex, m_hull[(j + 1) % n].vertex, true)) {
        return false;
      }
    }
  }
  double turn = 0.0;
  // Adds up twice the signed area of a fan from corner 0, whose sign gives the direction. The
  // square (0,0), (2,0), (2,2), (0,2) gives 4 + 4 = 8 when counterclockwise is positive.
  for (int k = 1; k + 1 < n; ++k) turn += Orientation(m_hull[0].vertex, m_hull[k].vertex, m_hull[k + 1].vertex);
  if (turn == 0.0) return false;
  std::vector<CHullVertex> polygon;
  for (int i = 0; i < n; ++i) polygon.push_back(m_hull[i]);
  if (turn < 0.0) std::ranges::reverse(polygon);

  TriangulatePolygon(polygon, 0);
  m_bounded = true;
  ProcessFlipQueue();
  // The flips may have changed which triangle holds a boundary edge, so the fill must start from
  // fresh hull entries.
  RebuildHull();
  std::vector<CHullVertex> boundary;
  for (int i = 0; i < m_hull.GetSize(); ++i) boundary.push_back(m_hull[i]);
  FillOutsideBoundary(std::move(boundary), 0);
  return true;
}

// Fills the notches between the boundary and its convex outline with triangles marked outside.
// IsBoundaryEdge treats an edge next to one as boundary, so later hull walks still follow the
// given corners.
void CDelaunayClass::FillOutsideBoundary(std::vector<CHullVertex> polygon, int start) {
  while (polygon.size() > 3) {
    const int n = static_cast<int>(polygon.size());
    bool filled = false;
    for (int m = 0; m < n && !filled; ++m) {
      const int s = (start + m) % n;
      const int r = (s + 1) % n;
      const int q = (s + 2) % n;
      CHullVertex& first = polygon[static_cast<std::size_t>(s)];
      const CHullVertex& second = polygon[static_cast<std::size_t>(r)];
      const int vs = first.vertex;
      const int vr = second.vertex;
      const int vq = polygon[static_cast<std::size_t>(q)].vertex;
      // The tests of TriangulatePolygon turned over: r must be a corner that turns inward, and the
      // cones have their sides swapped because the diagonal runs outside the polygon.
      const bool ear = !DiagonalBlocked(vs, vq, polygon) && Orientation(vr, vs, vq) >= 0.0 &&
                       InCone(vq, vr, vs, Cyclic(polygon, s - 1).vertex) &&
                       InCone(vs, Cyclic(polygon, q + 1).vertex, vq, vr);
      if (!ear) continue;
      const int made = CreateTriangle(vs, vr, vq);  // stored as s, q, r
      if (made < 0) continue;
      m_triangles[made].outside = true;
      for (const CHullVertex* beyond : {static_cast<const CHullVertex*>(&first), &second}) {
        if (beyond->triangle >= 0) m_triangles[beyond->triangle].NeighbourAt(beyond->edge) = made;
      }
      // Stored as s, q, r, the triangle has edge 1 between q and r and edge 2 between r and s.
      // Edge 0, from s to q, becomes the new outline.
      m_triangles[made].neighbours[1] = second.triangle;
      m_triangles[made].neighbours[2] = first.triangle;
      first = {vs, 0, made};
      polygon.erase(polygon.begin() + r);
      start = r < s ? s - 1 : s;
      filled = true;
    }
    if (!filled) return;  // what remains is convex
  }
}

// Boundary takes precedence, so a boundary corner that also ends a breakline reports Boundary.
// Hull vertices of a network without a boundary do not count as such, while breaklines that were
// only recorded do count.
VertexRole CDelaunayClass::GetVertexRole(int vertex) const {
  if (m_bounded) {
    for (int i = 0; i < m_hull.GetSize(); ++i) {
      if (m_hull[i].vertex == vertex) return VertexRole::Boundary;
    }
  }
  for (int i = 0; i < m_breaklines.GetSize(); ++i) {
    if (m_breaklines[i].vertex1 == vertex || m_breaklines[i].vertex2 == vertex) return VertexRole::BreaklineEnd;
  }
  return VertexRole::Plain;
}

VertexRole CDelaunayClass::GetVertexRoleAt(const CLocation& location) const {
  const int vertex = FindVertex(location.x, location.y);
  return vertex < 0 ? VertexRole::None : GetVertexRole(vertex);
}

}  // namespace corvane
