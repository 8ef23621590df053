#pragma once

#include <array>
#include <span>
#include <utility>
#include <vector>

#include <QString>

#include "framework/containers/shared_memory_array.h"

namespace corvane {

class CLocation;
struct DTM_TRIANGLE;

/// A vertex of the triangulation: x easting, y northing, z elevation, in metres.
struct CTriVertex {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

/// A triangle of the triangulation. Its corners always turn the positive way of the network's orientation sign;
/// neighbour k lies across edge k, the edge from corner k to corner k + 1 (mod 3), and is -1 where there is none.
struct CTriangle {
  std::array<int, 3> vertices{-1, -1, -1};
  std::array<int, 3> neighbours{-1, -1, -1};
  double minX = 0.0;
  double maxX = 0.0;
  double minY = 0.0;
  double maxY = 0.0;
  /// Taken out of the network, waiting to be purged.
  bool deleted = false;
  /// Fills the space between a boundary polygon and its convex hull: never searched, flipped or drawn.
  bool outside = false;

  /// Corner and neighbour by position, taken modulo 3.
  [[nodiscard]] int Vertex(int position) const { return vertices[Wrap(position)]; }
  [[nodiscard]] int Neighbour(int position) const { return neighbours[Wrap(position)]; }
  int& NeighbourAt(int position) { return neighbours[Wrap(position)]; }
  /// The edge of this triangle toward `triangle`, or -1.
  [[nodiscard]] int EdgeToward(int triangle) const;

  [[nodiscard]] static int Wrap(int position) { return ((position % 3) + 3) % 3; }
};

/// A shared edge of two triangles, waiting to be tested for a flip.
struct CTriCheckType {
  int triangle = -1;
  int neighbour = -1;
};

/// An edge that no flip removes, by its two vertex indices, without direction.
struct CBreakLine {
  int vertex1 = -1;
  int vertex2 = -1;
};

/// A boundary edge of the network: the edge `edge` of `triangle` starts at `vertex`. In the hull each entry's edge
/// ends at the next entry's vertex, and the hull turns the same way as the triangles.
struct CHullVertex {
  int vertex = -1;
  int edge = -1;
  int triangle = -1;
};

/// A triangle that a new breakline passes through, with the edges where it enters and leaves. In the first the entry
/// holds the position of the breakline's start, in the last the exit holds the position of its end.
struct CAdjTriangle {
  int triangle = -1;
  int entry = -1;
  int exit = -1;
};

/// What a vertex is to the network.
enum class VertexRole { None = 0, Boundary = 1, BreaklineEnd = 2, Plain = 3 };

/// Why the triangulation refused an operation. The message of a code is text 5608 plus the code.
enum class TriangulationError {
  BreaklineRecorded = 0,
  PointOnBreakline = 1,
  VertexNotRemovable = 2,
  OutsideBoundary = 3,
  VertexOnBreakline = 4,
  BoundaryInvalid = 6,
  FirstPointsCollinear = 8,
  OnlyCollinearLeft = 10,
  BreaklineEndVertex = 11,
  BreaklineOnBoundary = 12,
  NoTriangulation = 13,
};

/// The extents of the vertices, in metres.
struct DelaunayExtents {
  double maxX = 0.0;
  double minX = 0.0;
  double maxY = 0.0;
  double minY = 0.0;
  double maxZ = 0.0;
  double minZ = 0.0;
};

/// Twice the signed plan area of the triangle A, B, C, or exactly 0 when the three count as collinear: the corner
/// opposite the longest side lies within a millimetre of its line, or all lie within a millimetre of A.
[[nodiscard]] double TolerantOrientation(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c);
/// P lies on the segment AB, within a millimetre.
[[nodiscard]] bool IsOnSegment(const CTriVertex& p, const CTriVertex& a, const CTriVertex& b);
/// The segments AB and CD cross; with `touching`, also when an end of one lies on the other.
[[nodiscard]] bool SegmentIntersection(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c,
                                       const CTriVertex& d, bool touching);

/// A triangulated irregular network over surveyed points: a Delaunay triangulation in plan that carries the
/// elevation, built one point at a time and kept Delaunay by edge flips under the max-min-angle rule. A vertex's
/// index is its identity in triangles, hull and breaklines. Refusals return false or -1 and leave a last error.
/// Used on the user-interface thread only.
class CDelaunayClass {
 public:
  CDelaunayClass() = default;
  CDelaunayClass(const CDelaunayClass&) = delete;
  CDelaunayClass& operator=(const CDelaunayClass&) = delete;
  virtual ~CDelaunayClass() = default;

  /// True makes a counter-clockwise turn in (easting, northing) the positive one; false a clockwise one.
  bool SetOrientation(bool counterClockwise);
  [[nodiscard]] double GetOrientation() const { return m_orientationSign; }

  /// Inserts a point and gives its vertex index; a point within a millimetre of a vertex gives that vertex and
  /// keeps its elevation. -1 when refused.
  int AddPoint(double x, double y, double z);
  /// Refuses a location without an easting, northing and elevation.
  bool AddPointAt(const CLocation& location);
  /// Adds one triangle of a ready-made network, without neighbours, hull or flips.
  bool AddTriangle(const DTM_TRIANGLE& triangle);
  /// Adds the triangles in order, each as AddTriangle would, finding the corners they share through a grid rather
  /// than a search of every vertex, so that a large surface loads in linear time. False when any was refused.
  bool AddTriangles(std::span<const DTM_TRIANGLE> triangles);
  /// Links the loaded triangles that share a side and finds the hull round them, so that points can be added to a
  /// ready-made network as to one built point by point.
  void LinkTriangles();
  /// The first vertex within a millimetre of (x, y) in both directions, or -1.
  [[nodiscard]] int FindVertex(double x, double y) const;
  /// Tests every queued edge, then rebuilds the hull.
  bool Optimize();
  /// Back to empty; the orientation sign, the last error and the extents stay.
  void Clear();

  [[nodiscard]] bool IsEmpty() const;
  [[nodiscard]] int GetVertexCount() const { return m_vertices.GetSize(); }
  /// Outside triangles included.
  [[nodiscard]] int GetTriangleCount() const { return m_triangles.GetSize(); }
  [[nodiscard]] const CTriVertex& GetVertex(int index) const { return m_vertices[index]; }
  [[nodiscard]] const CTriangle& GetTriangle(int index) const { return m_triangles[index]; }
  [[nodiscard]] const framework::CSharedMemoryArray<CHullVertex>& GetHull() const { return m_hull; }
  [[nodiscard]] const framework::CSharedMemoryArray<CBreakLine>& GetBreaklines() const { return m_breaklines; }
  [[nodiscard]] bool IsBounded() const { return m_bounded; }
  /// Of the segments between two vertices each, those that the edges of the triangles (outside ones left out) do not
  /// run along: neither one edge joins the two, nor a row of edges through the vertices that lie on the segment.
  [[nodiscard]] std::vector<std::pair<int, int>> FindUnfollowedSegments(
      std::span<const std::pair<int, int>> segments) const;

  /// Computes the mean, the least and greatest coordinates and the half extent. Call only with vertices.
  DelaunayExtents ComputeExtents();
  [[nodiscard]] double GetHalfExtent() const { return m_halfExtent; }
  [[nodiscard]] const CTriVertex& GetCentre() const { return m_centre; }
  [[nodiscard]] const CTriVertex& GetMinimum() const { return m_minimum; }
  [[nodiscard]] const CTriVertex& GetMaximum() const { return m_maximum; }

  /// Records the edge between two vertices as a breakline and forces it into the network, unless it repeats or
  /// crosses a breakline or passes through a vertex: then it is recorded only, and the last error says why.
  bool AddBreakline(int a, int b);
  bool AddBreaklineAt(const CLocation& from, const CLocation& to);
  /// Takes one entry of the breakline away; once none is left the edge may flip again. Always true.
  bool RemoveBreakline(int a, int b);
  bool RemoveBreaklineAt(const CLocation& from, const CLocation& to);
  /// Starts a bounded network from a closed polygon, given once round (the first corner may repeat at the end): the
  /// inside is triangulated, the rest of its convex hull is filled with outside triangles, and no point may be
  /// added outside it afterwards. On failure the network is empty.
  bool BuildFromBoundary(std::span<const CLocation> corners);
  [[nodiscard]] VertexRole GetVertexRole(int vertex) const;
  [[nodiscard]] VertexRole GetVertexRoleAt(const CLocation& location) const;

  /// Takes the vertex out of the network, fills the hole and renumbers the vertices above it.
  bool RemoveVertex(int vertex);
  /// True with nothing changed when no vertex is at the location.
  bool RemoveVertexAt(const CLocation& location);

  [[nodiscard]] TriangulationError GetLastError() const { return m_lastError; }
  QString GetLastErrorText(QString& text) const;

 protected:
  /// Twice the signed plan area of the three vertices times the sign: positive is the turn of a stored triangle.
  [[nodiscard]] double Orientation(int a, int b, int c) const;
  [[nodiscard]] bool IsCollinear(int a, int b, int c) const;
  [[nodiscard]] bool SegmentsCross(int a, int b, int c, int d, bool touching) const;
  [[nodiscard]] bool IsPointOnSegment(const CTriVertex& p, int a, int b) const;
  /// Points on an edge count as inside: within the coincidence, or only exactly on it with `exactly`.
  [[nodiscard]] bool IsPointInTriangle(int vertex, int triangle, bool exactly = false) const;
  /// Twice the signed plan area of the three vertices times the sign, with no tolerance; 0 where rounding could have
  /// decided its sign, and the same whichever order the three are given in.
  [[nodiscard]] double ExactTurn(int a, int b, int c) const;
  /// Whether the vertex lies inside the hull, and the hull triangle when it lies on a hull edge (else -1).
  [[nodiscard]] std::pair<bool, int> IsInsideHull(int vertex) const;
  /// Appends the triangle, turned the positive way; -1 for three collinear vertices.
  int CreateTriangle(int a, int b, int c);
  void UpdateTriangleBounds(int triangle);
  [[nodiscard]] int VertexIndexInTriangle(int vertex, int triangle) const;
  [[nodiscard]] bool IsBoundaryEdge(int triangle, int edge) const;
  [[nodiscard]] bool IsBreaklineEdge(int vertex1, int vertex2) const;
  void QueueEdge(int triangle, int neighbour);
  /// Tests the queued edge `entry` and flips it when that makes the smallest angle larger.
  void CheckEdge(int entry);
  void FlipEdge(int a, int edgeOfA, int b, int edgeOfB);
  /// Queues the outer edges of two triangles just flipped.
  void QueueEdgesAfterFlip(int a, int b);
  void ProcessFlipQueue();
  void RebuildHull();
  /// Marks a triangle deleted; its callers first unlink its neighbours.
  void DetachTriangle(int triangle);
  void PurgeDeletedTriangles();

  /// Ear clipping of a positively turning polygon; gives the triangle that holds the directed edge (u, w), or -1.
  int TriangulatePolygon(std::vector<CHullVertex>& polygon, int start, int u = -1, int w = -1);
  [[nodiscard]] bool DiagonalBlocked(int a, int b, const std::vector<CHullVertex>& polygon) const;
  /// The diagonal from corner `a` toward `b` leaves `a` into the polygon, `previous` and `next` being a's neighbours.
  [[nodiscard]] bool InCone(int b, int previous, int a, int next) const;
  bool RemoveVertexTriangles(int vertex);

  bool m_bounded = false;
  framework::CSharedMemoryArray<CTriCheckType> m_flipQueue;
  framework::CSharedMemoryArray<CBreakLine> m_breaklines;
  framework::CSharedMemoryArray<CTriVertex> m_vertices;
  framework::CSharedMemoryArray<CTriangle> m_triangles;
  framework::CSharedMemoryArray<CHullVertex> m_hull;
  TriangulationError m_lastError = TriangulationError::BreaklineRecorded;

 private:
  [[nodiscard]] int LocateTriangle(int vertex) const;
  bool InsertIntoNetwork(int vertex);
  bool SplitTriangle(int triangle, int vertex);
  /// Splitting the edge of `triangle` (stored at `index`) at the vertex, its two triangles into four, turns all four
  /// the positive way.
  [[nodiscard]] bool EdgeSplitKeepsTurn(const CTriangle& triangle, int index, int edge, int vertex) const;
  bool InsertOutsideHull(int vertex);
  /// Joins the hull vertex to the sides beyond its hull neighbours that it sees.
  void JoinSidesSeenBeside(int vertex);
  /// Appends the triangle, turned the positive way, linked across each side to the given triangle's given edge.
  void AddJoiningTriangle(std::array<int, 3> corners, std::array<int, 3> beyond, std::array<int, 3> beyondEdges);
  void FanFromPoint(int vertex, const std::vector<CHullVertex>& chain);
  /// The triangle of the vertex and the hull side from `b` to `a` holds no other hull vertex and no hull side crosses
  /// it.
  [[nodiscard]] bool FanTriangleIsClear(int vertex, int a, int b) const;
  [[nodiscard]] double TriangleQuality(int a, int b, int c) const;
  bool Refuse(TriangulationError error);
  [[nodiscard]] bool IsAllowedBreakline(int a, int b) const;
  [[nodiscard]] bool CollectCrossedTriangles(int a, int b, std::vector<CAdjTriangle>& chain) const;
  void BuildCavityPolygon(int a, int b, const std::vector<CAdjTriangle>& chain, std::vector<CHullVertex>& right,
                          std::vector<CHullVertex>& left) const;
  bool TriangulateBoundary();
  void FillOutsideBoundary(std::vector<CHullVertex> polygon, int start);
  void FillBoundaryNotch(std::vector<CHullVertex>& chain);
  /// Makes the triangle of three polygon corners, linked to what lies beyond its first two edges.
  int MakeCavityTriangle(std::vector<CHullVertex>& polygon, int s, int r, int q);
  /// Links the triangles made from `firstMade` on that meet across an edge with nothing recorded beyond it on
  /// either side: the two sides of a slit into a breakline's cavity.
  void LinkAcrossSlits(int firstMade);
  /// The ring of triangles around a vertex as a list of their edges opposite it; false when it is open.
  bool CollectRing(int vertex, int first, std::vector<CHullVertex>& ring) const;
  void RenumberAfterRemoval(int vertex);

  double m_halfExtent = 1.0;
  int m_located = 0;
  int m_hullStart = 0;
  double m_orientationSign = -1.0;
  CTriVertex m_centre;
  CTriVertex m_minimum;
  CTriVertex m_maximum;
};

/// The triangulation of a job surface; it adds nothing to its base.
class CCorvaneDelaunay final : public CDelaunayClass {};

}  // namespace corvane
