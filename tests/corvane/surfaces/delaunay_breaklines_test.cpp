#include <random>

#include "corvane/core/location.h"
#include "corvane/surfaces/delaunay_triangulation.h"
#include "network_checks.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// A kite whose short diagonal B-D is the Delaunay one; the long one A-C is what a kerb along it would force.
const std::vector<Point> kKite{{0, 0}, {10, -1}, {20, 0}, {10, 1}};
constexpr int kA = 0, kB = 1, kC = 2, kD = 3;

TEST(DelaunayBreaklines, ForcedEdgeStaysUntilRemovedAsOftenAsAdded) {
  CDelaunayClass tin;
  Triangulate(tin, kKite);
  ASSERT_TRUE(HasEdge(tin, kB, kD));

  EXPECT_TRUE(tin.AddBreakline(kA, kC));
  EXPECT_TRUE(HasEdge(tin, kA, kC));
  EXPECT_EQ(tin.GetTriangleCount(), 2);
  ExpectSoundDelaunayNetwork(tin);
  EXPECT_TRUE(tin.AddBreakline(kC, kA));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::BreaklineRecorded);
  EXPECT_EQ(tin.GetBreaklines().GetSize(), 2);
  EXPECT_EQ(tin.GetVertexRole(kA), VertexRole::BreaklineEnd);

  // New points do not flip it away, and a point on it is refused.
  EXPECT_EQ(tin.AddPoint(10, 0.0004, 0), -1);
  EXPECT_EQ(tin.GetLastError(), TriangulationError::PointOnBreakline);
  ASSERT_EQ(tin.AddPoint(10, 3, 0), 4);
  tin.Optimize();
  EXPECT_TRUE(HasEdge(tin, kA, kC));

  EXPECT_TRUE(tin.RemoveBreakline(kA, kC));
  EXPECT_TRUE(HasEdge(tin, kA, kC));
  EXPECT_TRUE(tin.RemoveBreakline(kA, kC));
  EXPECT_FALSE(HasEdge(tin, kA, kC));
  EXPECT_TRUE(HasEdge(tin, kB, kD));
  EXPECT_EQ(tin.GetVertexRole(kA), VertexRole::Plain);
  ExpectSoundDelaunayNetwork(tin);
}

TEST(DelaunayBreaklines, BreaklineAcrossManyThinTrianglesKeepsTheCount) {
  // Two rows of points, staggered, with a long breakline from the west end of one to the east end of the other.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  std::vector<Point> points;
  for (int i = 0; i <= 20; ++i) {
    points.push_back({i * 5.0 + jitter(random), jitter(random)});
    points.push_back({i * 5.0 + 2.5 + jitter(random), 4 + jitter(random)});
  }
  CDelaunayClass tin;
  Triangulate(tin, points);
  const int triangles = tin.GetTriangleCount();
  const int west = 0;
  const int east = tin.GetVertexCount() - 1;
  ASSERT_FALSE(HasEdge(tin, west, east));

  ASSERT_TRUE(tin.AddBreakline(west, east));
  EXPECT_TRUE(HasEdge(tin, west, east));
  EXPECT_EQ(tin.GetTriangleCount(), triangles);
  ExpectSoundDelaunayNetwork(tin);
}

TEST(DelaunayBreaklines, BreaklineThroughAVertexIsRecordedOnly) {
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {2, 8}});
  const auto before = Shapes(tin);
  EXPECT_TRUE(tin.AddBreakline(0, 2));  // through the centre
  EXPECT_EQ(tin.GetLastError(), TriangulationError::VertexOnBreakline);
  EXPECT_EQ(tin.GetBreaklines().GetSize(), 1);
  EXPECT_EQ(Shapes(tin), before);
}

TEST(DelaunayBreaklines, CrossingBreaklineIsForcedInWhenTheOtherGoes) {
  CDelaunayClass tin;
  // Two kites side by side: the long diagonals cross the short ones.
  Triangulate(tin, {{0, 0}, {10, -1}, {20, 0}, {10, 1}, {10, -6}, {10, 6}});
  ASSERT_TRUE(tin.AddBreakline(kA, kC));
  ASSERT_TRUE(HasEdge(tin, kA, kC));
  EXPECT_TRUE(tin.AddBreakline(kB, kD));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::BreaklineRecorded);
  EXPECT_FALSE(HasEdge(tin, kB, kD));

  EXPECT_TRUE(tin.RemoveBreakline(kA, kC));
  EXPECT_TRUE(HasEdge(tin, kB, kD));
  EXPECT_FALSE(HasEdge(tin, kA, kC));
  ExpectSoundDelaunayNetwork(tin);
}

TEST(DelaunayBreaklines, MissingVerticesAreRefused) {
  CDelaunayClass tin;
  Triangulate(tin, kKite);
  EXPECT_FALSE(tin.AddBreaklineAt(CLocation(0, 0), CLocation(30, 0)));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::NoTriangulation);
  EXPECT_TRUE(tin.RemoveBreaklineAt(CLocation(0, 0), CLocation(30, 0)));
  EXPECT_TRUE(tin.AddBreaklineAt(CLocation(0, 0), CLocation(20, 0.0005)));
  EXPECT_TRUE(HasEdge(tin, kA, kC));
}

std::vector<CLocation> Corners(const std::vector<Point>& points) {
  std::vector<CLocation> corners;
  for (const Point& p : points) corners.emplace_back(p.x, p.y, p.z);
  return corners;
}

double PlanArea(const CDelaunayClass& tin, bool outside) {
  double area = 0;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    const CTriangle& triangle = tin.GetTriangle(t);
    if (triangle.outside != outside) continue;
    area += ExactOrientation(tin.GetVertex(triangle.Vertex(0)), tin.GetVertex(triangle.Vertex(1)),
                             tin.GetVertex(triangle.Vertex(2))) /
            2;
  }
  return area;
}

TEST(DelaunayBreaklines, BreaklinePassingAVertexCrossesItsWholeFanAndLeavesASoundNetwork) {
  // From (-20, 1) to (20, 1) the breakline passes a metre north of vertex 0, crossing the edges from vertex 1 south
  // of it to its west and east neighbours and every triangle round it: vertex 0 lies within the opened cavity, on a
  // slit along its edge to vertex 1. Convex hull of 388 m^2 by the shoelace formula.
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0}, {0, -10}, {-10, 3}, {-4, 8}, {4, 8}, {10, 3}, {-20, 1}, {20, 1}});
  ASSERT_TRUE(HasEdge(tin, 1, 2) && HasEdge(tin, 1, 5) && HasEdge(tin, 0, 1));
  ASSERT_TRUE(tin.AddBreakline(6, 7));
  EXPECT_TRUE(HasEdge(tin, 6, 7));
  EXPECT_TRUE(HasEdge(tin, 0, 1));
  EXPECT_DOUBLE_EQ(PlanArea(tin, false), 388);
  ExpectSoundDelaunayNetwork(tin);
  // Linked across the slit, the network takes further points there.
  ASSERT_GE(tin.AddPoint(1, -3, 100), 0);
  tin.Optimize();
  ExpectSoundDelaunayNetwork(tin);
}

// An L of 20 by 20 with the north-east quarter cut out: area 300, convex hull 350.
const std::vector<Point> kLShape{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};

TEST(DelaunayBoundary, ConcaveBoundaryFillsItsNotchWithOutsideTriangles) {
  CDelaunayClass tin;
  tin.SetOrientation(true);
  ASSERT_TRUE(tin.BuildFromBoundary(Corners(kLShape)));
  EXPECT_TRUE(tin.IsBounded());
  EXPECT_DOUBLE_EQ(PlanArea(tin, false), 300);
  EXPECT_DOUBLE_EQ(PlanArea(tin, true), 50);
  EXPECT_EQ(tin.GetHull().GetSize(), 6);
  EXPECT_EQ(tin.GetVertexRole(3), VertexRole::Boundary);

  EXPECT_EQ(tin.AddPoint(15, 15, 0), -1);
  EXPECT_EQ(tin.GetLastError(), TriangulationError::OutsideBoundary);
  EXPECT_EQ(tin.AddPoint(25, 5, 0), -1);
  EXPECT_EQ(tin.AddPoint(15, 10, 0), -1);  // on the boundary
  EXPECT_EQ(tin.GetLastError(), TriangulationError::OutsideBoundary);
  EXPECT_EQ(tin.AddPoint(5, 5, 0), 6);
  EXPECT_EQ(tin.AddPoint(15, 5, 0), 7);
  tin.Optimize();
  EXPECT_DOUBLE_EQ(PlanArea(tin, false), 300);
  ExpectSoundDelaunayNetwork(tin);

  EXPECT_FALSE(tin.AddBreakline(1, 2));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::BreaklineOnBoundary);
}

TEST(DelaunayBoundary, ClockwiseOrClosedBoundaryGivesTheSameNetwork) {
  CDelaunayClass counterClockwise;
  counterClockwise.SetOrientation(true);
  ASSERT_TRUE(counterClockwise.BuildFromBoundary(Corners(kLShape)));

  std::vector<Point> reversed(kLShape.rbegin(), kLShape.rend());
  reversed.push_back(reversed.front());  // closed on its first corner
  CDelaunayClass clockwise;
  clockwise.SetOrientation(true);
  ASSERT_TRUE(clockwise.BuildFromBoundary(Corners(reversed)));
  EXPECT_EQ(Shapes(clockwise), Shapes(counterClockwise));
  EXPECT_EQ(Shapes(clockwise, true), Shapes(counterClockwise, true));
}

TEST(DelaunayBoundary, InvalidBoundariesLeaveAnEmptyNetwork) {
  struct Case {
    const char* name;
    std::vector<Point> corners;
  };
  const std::vector<Case> cases{
      {"figure eight", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
      {"repeated corner", {{0, 0}, {10, 0}, {10, 10}, {10, 0.0005}, {0, 10}}},
      {"no area", {{0, 0}, {10, 0}, {20, 0}}},
      {"touching edges", {{0, 0}, {20, 0}, {20, 10}, {10, 0}, {0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDelaunayClass tin;
    Triangulate(tin, kKite);
    EXPECT_FALSE(tin.BuildFromBoundary(Corners(c.corners)));
    EXPECT_EQ(tin.GetLastError(), TriangulationError::BoundaryInvalid);
    EXPECT_TRUE(tin.IsEmpty());
    EXPECT_FALSE(tin.IsBounded());
  }
}

}  // namespace
}  // namespace corvane
