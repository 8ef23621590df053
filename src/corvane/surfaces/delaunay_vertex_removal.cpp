// A vertex taken out of the network: the triangles around it go, the hole is filled again, and the vertices above it
// are renumbered.
#include "corvane/core/location.h"
#include "corvane/surfaces/delaunay_triangulation.h"

namespace corvane {

// Taking a vertex out runs in a fixed order, since triangles, hull and breaklines all refer to
// vertices by index. An end of a breakline is refused first, then the triangles around the vertex
// are replaced while the old numbers still hold, and only then does the vertex leave its array and
// the higher indices drop by one. Between clearing and refilling, the hole is described by a ring
// of entries, each naming a corner, a triangle and an edge of it. Refusals come before the first
// change to the network.
bool CDelaunayClass::RemoveVertex(int vertex) {
  for (int i = 0; i < m_breaklines.GetSize(); ++i) {
    if (m_breaklines[i].vertex1 == vertex || m_breaklines[i].vertex2 == vertex) {
      return Refuse(TriangulationError::BreaklineEndVertex);
    }
  }
  if (!RemoveVertexTriangles(vertex)) return false;
  m_vertices.RemoveAt(vertex);
  RenumberAfterRemoval(vertex);
  return true;
}

// A location where no vertex is found counts as success, because there is nothing to remove.
bool CDelaunayClass::RemoveVertexAt(const CLocation& location) {
  const int vertex = FindVertex(location.x, location.y);
  return vertex < 0 || RemoveVertex(vertex);
}

// With vertex 4 removed, index 5 becomes 4 and 3 stays. An index equal to the removed one would
// silently name its successor, so no triangle or hull entry may still use it here.
void CDelaunayClass::RenumberAfterRemoval(int vertex) {
  const auto lower = [vertex](int& index) {
    if (index > vertex) --index;
  };
  for (int t = 0; t < GetTriangleCount(); ++t) {
    for (int& corner : m_triangles[t].vertices) lower(corner);
  }
  for (int i = 0; i < m_hull.GetSize(); ++i) lower(m_hull[i].vertex);
  for (int i = 0; i < m_breaklines.GetSize(); ++i) {
    lower(m_breaklines[i].vertex1);
    lower(m_breaklines[i].vertex2);
  }
}

// Returns true for a closed ring. An open one gets a last entry with triangle and edge -1, so a
// fan of n triangles gives n + 1 entries; that is also the cap that stops both loops on
// inconsistent neighbour links.
bool CDelaunayClass::CollectRing(int vertex, int first, std::vector<CHullVertex>& ring) const {
  const int corner = VertexIndexInTriangle(vertex, first);
  ring = {{m_triangles[first].Vertex(corner + 1), CTriangle::Wrap(corner + 1), first}};
  const std::size_t longest = static_cast<std::size_t>(GetTriangleCount()) + 1;

  // Backwards, across the edge from the vertex to the first entry's corner, until the ring closes or meets the hull.
  while (ring.size() <= longest) {
    const CHullVertex& front = ring.front();
    const int before = m_triangles[front.triangle].Neighbour(front.edge + 2);
    if (before >= 0 && before == ring.back().triangle && ring.size() > 1) return true;
    if (before < 0) break;
    const int f = VertexIndexInTriangle(front.vertex, before);
    ring.insert(ring.begin(), {m_triangles[before].Vertex(f + 2), CTriangle::Wrap(f + 2), before});
  }
  // On the hull: forwards from the last entry, across the edge from its end back to the vertex.
  while (ring.size() <= longest) {
    const CHullVertex& last = ring.back();
    const CTriangle& triangle = m_triangles[last.triangle];
    const int end = triangle.Vertex(last.edge + 1);
    const int after = triangle.Neighbour(last.edge + 1);
    if (after < 0) {
      ring.push_back({end, -1, -1});
      break;
    }
    ring.push_back({end, VertexIndexInTriangle(end, after), after});
  }
  return false;
}

bool CDelaunayClass::RemoveVertexTriangles(int vertex) {
  if (GetTriangleCount() <= 1) {
    m_triangles.RemoveAll();
    m_hull.RemoveAll();
    m_breaklines.RemoveAll();
    m_located = 0;
    m_hullStart = 0;
    return true;
  }
  int first = -1;
  for (int t = 0; t < GetTriangleCount() && first < 0; ++t) {
    if (VertexIndexInTriangle(vertex, t) >= 0) first = t;
  }
  if (first < 0) return Refuse(TriangulationError::NoTriangulation);
  if (m_triangles[first].outside) return Refuse(TriangulationError::VertexNotRemovable);

  std::vector<CHullVertex> ring;
  const bool closed = CollectRing(vertex, first, ring);
  if (!closed && m_bounded) return Refuse(TriangulationError::VertexNotRemovable);
  // The fan is the whole network here, for example 4 triangles and 5 entries. If those corners are
  // all in line, no triangle could be made from them.
  if (!closed && static_cast<int>(ring.size()) == GetTriangleCount() + 1) {
    bool allCollinear = true;
    for (std::size_t i = 0; i + 2 < ring.size() && allCollinear; ++i) {
      allCollinear = IsCollinear(ring[i].vertex, ring[i + 1].vertex, ring[i + 2].vertex);
    }
    if (allCollinear) return Refuse(TriangulationError::OnlyCollinearLeft);
  }

  // Each ring edge now carries the triangle beyond it, which lets go of the triangle that goes.
  for (CHullVertex& entry : ring) {
    if (entry.triangle < 0) continue;
    const int going = entry.triangle;
    const int beyond = m_triangles[going].Neighbour(entry.edge);
    entry.triangle = beyond;
    entry.edge = -1;
    if (beyond >= 0) {
      CTriangle& other = m_triangles[beyond];
      // The neighbour runs the shared edge the other way, so the edge starts one corner before
      // this vertex: with the vertex at 0, it is edge 2.
      entry.edge = CTriangle::Wrap(VertexIndexInTriangle(entry.vertex, beyond) + 2);
      if (const int back = other.EdgeToward(going); back >= 0) other.neighbours[static_cast<std::size_t>(back)] = -1;
    }
  }
  for (int t = 0; t < GetTriangleCount(); ++t) {
    if (VertexIndexInTriangle(vertex, t) < 0) continue;
    m_triangles[t].neighbours = {-1, -1, -1};
    DetachTriangle(t);
  }

  if (ring.size() > 2) {
    if (closed) {
      TriangulatePolygon(ring, 0);
    } else {
      FillBoundaryNotch(ring);
    }
  }
  ProcessFlipQueue();
  PurgeDeletedTriangles();
  RebuildHull();
  return true;
}

// Only strictly positive turns are filled. After a success the same position is tried again, and
// passes repeat because a new triangle can alter the turn at a corner already skipped.
void CDelaunayClass::FillBoundaryNotch(std::vector<CHullVertex>& chain) {
  for (bool made = true; made;) {
    made = false;
    for (std::size_t i = 0; i + 2 < chain.size();) {
      const int s = static_cast<int>(i);
      if (Orientation(chain[i].vertex, chain[i + 1].vertex, chain[i + 2].vertex) > 0.0 &&
          MakeCavityTriangle(chain, s, s + 1, s + 2) >= 0) {
        made = true;
      } else {
        ++i;
      }
    }
  }
}

}  // namespace corvane
