/*
 * Removes vertices from small and random networks and checks what is left: the triangle and hull
 * counts, the numbering, and that the network is still Delaunay. Each test builds a network,
 * removes a vertex by index or by position, then inspects the result. Removal closes the gap in
 * the vertex numbers, so an index taken before a removal may name another vertex after it. Refused
 * removals are checked by their error code and by what stays in place.
 */
#include <random>

#include "corvane/core/location.h"
#include "corvane/surfaces/delaunay_triangulation.h"
#include "corvane/surfaces/dtm_triangle.h"
#include "network_checks.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

std::vector<Point> RandomPoints(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(0.0, 100.0);
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
  return points;
}

TEST(DelaunayVertexRemoval, InsideVertexLeavesTheNetworkOfTheOtherPoints) {
  const std::vector<Point> points = RandomPoints(200, 11);
  CDelaunayClass tin;
  Triangulate(tin, points);
  const int triangles = tin.GetTriangleCount();
  // A vertex well inside, so that the ring around it closes.
  int inside = 0;
  while (points[inside].x < 20 || points[inside].x > 80 || points[inside].y < 20 || points[inside].y > 80) ++inside;

  ASSERT_TRUE(tin.RemoveVertexAt(CLocation(points[inside].x, points[inside].y)));
  EXPECT_EQ(tin.GetVertexCount(), 199);
  // An inside vertex with k neighbours takes k triangles with it, and the ring of k corners it
  // leaves is filled by k - 2.
  EXPECT_EQ(tin.GetTriangleCount(), triangles - 2);
  ExpectSoundDelaunayNetwork(tin);
  // Later vertices move down by one, so the removed index now holds the next point.
  EXPECT_EQ(tin.GetVertex(inside).x, points[inside + 1].x);

  std::vector<Point> others = points;
  others.erase(others.begin() + inside);
  CDelaunayClass fresh;
  Triangulate(fresh, others);
  // Random points have practically no four on one circle, so their Delaunay network is unique and
  // the two can be compared.
  EXPECT_EQ(Shapes(tin), Shapes(fresh));
  // A position without a vertex counts as success and changes nothing.
  EXPECT_TRUE(tin.RemoveVertexAt(CLocation(-50, -50)));
  EXPECT_EQ(tin.GetVertexCount(), 199);
}

TEST(DelaunayVertexRemoval, HullVertexFillsAConvexGapOrLetsTheHullRetreat) {
  struct Case {
    const char* name;
    Point inner;
    int triangles;
    int hullVertices;
  };
  // Without corner (10, 10) the hull could run straight from (10, 0) to (0, 10), the line x + y =
  // 10. The point (4, 4) has sum 8 and lies inside it, so a third triangle fills the gap; (6, 6)
  // has sum 12 and becomes a hull vertex itself.
  for (const Case& c : {Case{"gap filled", {4, 4}, 3, 3}, Case{"hull retreats", {6, 6}, 2, 4}}) {
    SCOPED_TRACE(c.name);
    CDelaunayClass tin;
    Triangulate(tin, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, c.inner});
    ASSERT_TRUE(tin.RemoveVertex(2));
    EXPECT_EQ(tin.GetTriangleCount(), c.triangles);
    EXPECT_EQ(tin.GetHull().GetSize(), c.hullVertices);
    ExpectSoundDelaunayNetwork(tin);
  }
}

TEST(DelaunayVertexRemoval, LastTriangleGoesAndTheOtherVerticesStay) {
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0}, {10, 0}, {0, 10}});
  ASSERT_TRUE(tin.RemoveVertex(0));
  EXPECT_EQ(tin.GetVertexCount(), 2);
  EXPECT_EQ(tin.GetTriangleCount(), 0);
  EXPECT_TRUE(tin.GetHull().IsEmpty());
  EXPECT_EQ(tin.GetVertex(0).x, 10);
}

TEST(DelaunayVertexRemoval, ProtectedVerticesAreRefusedAndLeftAlone) {
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0}, {10, -1}, {20, 0}, {10, 1}, {10, 5}});
  ASSERT_TRUE(tin.AddBreakline(0, 2));
  ASSERT_TRUE(tin.AddBreakline(0, 2));
  const auto before = Shapes(tin);
  EXPECT_FALSE(tin.RemoveVertex(0));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::BreaklineEndVertex);
  EXPECT_EQ(Shapes(tin), before);
  // The breakline was added twice, so one record still protects its ends after this removal.
  ASSERT_TRUE(tin.RemoveBreakline(0, 2));
  EXPECT_FALSE(tin.RemoveVertex(0));
  ASSERT_TRUE(tin.RemoveBreakline(0, 2));
  EXPECT_TRUE(tin.RemoveVertex(0));

  // In a bounded network the boundary stays; a vertex inside it may go.
  CDelaunayClass bounded;
  bounded.SetOrientation(true);
  ASSERT_TRUE(bounded.BuildFromBoundary(std::vector<CLocation>{{0, 0, 1}, {20, 0, 1}, {20, 20, 1}, {0, 20, 1}}));
  ASSERT_EQ(bounded.AddPoint(8, 9, 2), 4);
  EXPECT_FALSE(bounded.RemoveVertex(1));
  EXPECT_EQ(bounded.GetLastError(), TriangulationError::VertexNotRemovable);
  EXPECT_TRUE(bounded.RemoveVertex(4));
  EXPECT_EQ(bounded.GetTriangleCount(), 2);
  ExpectSoundDelaunayNetwork(bounded);
}

TEST(DelaunayVertexRemoval, VertexOutsideEveryTriangleStays) {
  const auto record = [](Point a, Point b, Point c) {
    DTM_TRIANGLE triangle;
    triangle.vertices = {DtmVertex{a.y, a.x, a.z}, DtmVertex{b.y, b.x, b.z}, DtmVertex{c.y, c.x, c.z}};
    return triangle;
  };
  CDelaunayClass tin;
  tin.SetOrientation(true);
  ASSERT_TRUE(tin.AddTriangle(record({0, 0}, {10, 0}, {0, 10})));
  ASSERT_TRUE(tin.AddTriangle(record({10, 0}, {10, 10}, {0, 10})));
  // The corners are in line, so no triangle is made, yet they stay as vertices and the last
  // belongs to no triangle.
  ASSERT_FALSE(tin.AddTriangle(record({20, 0}, {30, 0}, {40, 0})));
  const int loose = tin.GetVertexCount() - 1;
  EXPECT_FALSE(tin.RemoveVertex(loose));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::NoTriangulation);
  EXPECT_EQ(tin.GetVertexCount(), loose + 1);
}

}  // namespace
}  // namespace corvane
