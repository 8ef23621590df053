#include "corvane/surfaces/delaunay_triangulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "corvane/core/location.h"
#include "corvane/surfaces/dtm_triangle.h"
#include "corvane/surfaces/surface_overlay_volumes.h"
#include "network_checks.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

struct PointSet {
  const char* name;
  std::vector<Point> points;
  int vertices;
  int triangles;
};

std::vector<Point> Grid(int columns, int rows, double spacing) {
  std::vector<Point> points;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) points.push_back({column * spacing, row * spacing, row * 0.5});
  }
  // A far corner first, so that the first row does not make a collinear start.
  std::rotate(points.rbegin(), points.rbegin() + 1, points.rend());
  return points;
}

TEST(DelaunayTriangulation, TablesOfPointSetsMakeSoundDelaunayNetworks) {
  const std::vector<PointSet> sets{
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 3, 1},
      {"square, cocircular", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4, 2},
      {"collinear, along the hull and beyond it", {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {20, 0}, {30, 0}, {15, 0}}, 6, 4},
      {"duplicates and near-duplicates",
       {{0, 0}, {10, 0}, {0, 10}, {10, 0}, {10.0005, -0.0008}, {10, 10}, {0, 0}},
       4,
       2},
      {"interior and hull edges hit", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5, 0}, {10, 5}}, 7, 6},
      {"grid, all cocircular", Grid(6, 5, 2.0), 30, 40},
      {"regular polygon and its centre", {}, 13, 12},
  };
  for (PointSet set : sets) {
    SCOPED_TRACE(set.name);
    if (set.points.empty()) {
      for (int k = 0; k < 12; ++k) {
        set.points.push_back(
            {50 + 20 * std::cos(k * std::numbers::pi / 6), 50 + 20 * std::sin(k * std::numbers::pi / 6)});
      }
      set.points.push_back({50, 50});
    }
    CDelaunayClass tin;
    Triangulate(tin, set.points);
    EXPECT_EQ(tin.GetVertexCount(), set.vertices);
    EXPECT_EQ(tin.GetTriangleCount(), set.triangles);
    ExpectSoundDelaunayNetwork(tin);
  }
}

TEST(DelaunayTriangulation, TenThousandRandomPointsAreDelaunayInEitherOrientation) {
  std::mt19937 random(20261229);
  std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
  std::vector<Point> points;
  for (int i = 0; i < 10'000; ++i)
    points.push_back({500'000 + coordinate(random), 6'000'000 + coordinate(random), coordinate(random) / 10});

  CDelaunayClass tin;
  Triangulate(tin, points);
  EXPECT_EQ(tin.GetVertexCount(), 10'000);
  ExpectSoundDelaunayNetwork(tin);

  // With the clockwise sign every stored triangle turns the other way, and the network is the same one.
  CDelaunayClass clockwise;
  for (int i = 0; i < 500; ++i) (void)clockwise.AddPoint(points[i].x, points[i].y, points[i].z);
  clockwise.Optimize();
  CDelaunayClass counterClockwise;
  Triangulate(counterClockwise, {points.begin(), points.begin() + 500});
  ASSERT_EQ(clockwise.GetTriangleCount(), counterClockwise.GetTriangleCount());
  for (int t = 0; t < clockwise.GetTriangleCount(); ++t) {
    const CTriangle& triangle = clockwise.GetTriangle(t);
    EXPECT_LT(ExactOrientation(clockwise.GetVertex(triangle.Vertex(0)), clockwise.GetVertex(triangle.Vertex(1)),
                               clockwise.GetVertex(triangle.Vertex(2))),
              0.0);
    EXPECT_TRUE(HasEdge(counterClockwise, triangle.Vertex(0), triangle.Vertex(1)));
  }
}

// A sliver that an insertion leaves is flipped away later only if the test that its quadrilateral is convex is exact.
// Within the coincidence two sides among these 5,000 random points were never flipped, the circles of the faces held
// 10,942 points between them, and a rolling ground's volume over them came out 309.6 m³ short.
TEST(DelaunayTriangulation, FiveThousandRandomPointsNearTheOriginAreDelaunay) {
  std::mt19937 random(77);
  std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
  std::vector<Point> points;
  for (int i = 0; i < 5'000; ++i) points.push_back({coordinate(random), coordinate(random)});
  CDelaunayClass tin;
  Triangulate(tin, points);
  EXPECT_EQ(tin.GetVertexCount(), 5'000);
  ExpectSoundDelaunayNetwork(tin);
}

TEST(DelaunayTriangulation, RepeatedPointKeepsTheFirstVertexAndItsElevation) {
  CDelaunayClass tin;
  ASSERT_EQ(tin.AddPoint(0, 0, 1), 0);
  ASSERT_EQ(tin.AddPoint(10, 0, 2), 1);
  ASSERT_EQ(tin.AddPoint(0, 10, 3), 2);
  EXPECT_EQ(tin.AddPoint(10.001, -0.001, 99), 1);
  EXPECT_EQ(tin.FindVertex(10.0011, 0), -1);
  EXPECT_EQ(tin.GetVertex(1).z, 2);
}

TEST(DelaunayTriangulation, CollinearStartIsRefusedUntilAPointLeavesTheLine) {
  CDelaunayClass tin;
  tin.SetOrientation(true);
  (void)tin.AddPoint(0, 0, 0);
  (void)tin.AddPoint(10, 0, 0);
  EXPECT_EQ(tin.AddPoint(20, 0.0005, 0), -1);
  EXPECT_EQ(tin.GetLastError(), TriangulationError::FirstPointsCollinear);
  EXPECT_EQ(tin.GetVertexCount(), 2);
  EXPECT_EQ(tin.GetTriangleCount(), 0);
  EXPECT_EQ(tin.AddPoint(5, 5, 0), 2);
  ASSERT_EQ(tin.GetTriangleCount(), 1);
  EXPECT_EQ(tin.GetTriangle(0).vertices, (std::array{0, 1, 2}));
}

TEST(DelaunayTriangulation, PointOnAnEdgeSplitsBothSidesOrOnlyTheInnerOne) {
  struct Case {
    const char* name;
    Point point;
    int trianglesAroundIt;
  };
  for (const Case& c : {Case{"interior edge", {5, 5.0004}, 4}, Case{"hull edge", {5, -0.0004}, 2}}) {
    SCOPED_TRACE(c.name);
    CDelaunayClass tin;
    Triangulate(tin, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_TRUE(HasEdge(tin, 0, 2));
    const int vertex = tin.AddPoint(c.point.x, c.point.y, c.point.z);
    ASSERT_EQ(vertex, 4);
    int around = 0;
    for (int t = 0; t < tin.GetTriangleCount(); ++t) around += std::ranges::count(tin.GetTriangle(t).vertices, vertex);
    EXPECT_EQ(around, c.trianglesAroundIt);
    tin.Optimize();
    ExpectSoundDelaunayNetwork(tin);
  }
}

// Straight kerbs whose ends come first and whose points follow within 3 mm of the line between them, among ground
// points: a kerb point in line with a short edge of a sliver along that line, but past the edge's end, is not on that
// edge, and no triangle folds over its neighbours by more than the millimetre within which points count as in line.
TEST(DelaunayTriangulation, KerbPointsBesideASliverFoldNoTriangle) {
  constexpr double kInLine = 0.001;
  std::mt19937 random(20);
  std::uniform_real_distribution<double> coordinate(0, 100);
  std::uniform_real_distribution<double> offset(-0.003, 0.003);
  for (int run = 0; run < 300; ++run) {
    std::vector<Point> points;
    for (int i = 0; i < 30; ++i) points.push_back({coordinate(random), coordinate(random)});
    const Point from = points[0];
    const Point to = points[1];
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    for (int i = 1; i <= 4; ++i) {
      const double along = i / 5.0;
      const double aside = offset(random) / length;
      points.push_back({from.x + along * (to.x - from.x) - aside * (to.y - from.y),
                        from.y + along * (to.y - from.y) + aside * (to.x - from.x)});
    }
    CDelaunayClass tin;
    Triangulate(tin, points);
    for (int t = 0; t < tin.GetTriangleCount(); ++t) {
      const CTriangle& triangle = tin.GetTriangle(t);
      const CTriVertex& a = tin.GetVertex(triangle.Vertex(0));
      const CTriVertex& b = tin.GetVertex(triangle.Vertex(1));
      const CTriVertex& c = tin.GetVertex(triangle.Vertex(2));
      const double longest = std::max(
          {std::hypot(a.x - b.x, a.y - b.y), std::hypot(b.x - c.x, b.y - c.y), std::hypot(c.x - a.x, c.y - a.y)});
      ASSERT_GT(ExactOrientation(a, b, c) / longest, -2 * kInLine) << "run " << run << ", triangle " << t;
    }
  }
}

TEST(DelaunayTriangulation, CocircularSquareKeepsTheFirstDiagonal) {
  for (const bool counterClockwise : {true, false}) {
    CDelaunayClass tin;
    tin.SetOrientation(counterClockwise);
    for (const Point& p : std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}) (void)tin.AddPoint(p.x, p.y, p.z);
    tin.Optimize();
    EXPECT_TRUE(HasEdge(tin, 0, 2));
    EXPECT_FALSE(HasEdge(tin, 1, 3));
  }
}

TEST(DelaunayTriangulation, PointOutsideTheHullFansOverEveryEdgeItSees) {
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // From far east the point sees only the east edge; from the north-east corner's diagonal it sees two.
  ASSERT_EQ(tin.AddPoint(30, 5, 0), 4);
  EXPECT_EQ(tin.GetTriangleCount(), 3);
  ASSERT_EQ(tin.AddPoint(40, 40, 0), 5);
  EXPECT_EQ(tin.GetTriangleCount(), 5);
  tin.Optimize();
  ExpectSoundDelaunayNetwork(tin);
  std::set<int> hullVertices;
  for (int i = 0; i < tin.GetHull().GetSize(); ++i) hullVertices.insert(tin.GetHull()[i].vertex);
  EXPECT_EQ(hullVertices, (std::set{0, 1, 4, 5, 3}));
}

/// Every point lies on this plane, so that any network over the same ground holds the same volume.
double SurveyPlane(double x, double y) {
  return 100 + 0.02 * x - 0.05 * y;
}

/// A road's kerbs and lane lines, 500 m long, a point every 5 m, each a few millimetres off its line, taken line after
/// line as a surveyor walks them.
std::vector<Point> KerbLines(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-0.002, 0.002);
  std::vector<Point> road;
  for (const double line : {0.0, 0.15, 3.5, 7.0, 10.5, 13.85, 14.0}) {
    for (double along = 0; along <= 500; along += 5) road.push_back({along + noise(random), line + noise(random)});
  }
  return road;
}

std::vector<Point> Shuffled(std::vector<Point> points, unsigned seed) {
  std::mt19937 random(seed);
  std::ranges::shuffle(points, random);
  return points;
}

/// The road taken station by station, across it from one kerb to the other.
std::vector<Point> ByStation(std::vector<Point> points) {
  std::ranges::stable_sort(points, {}, [](const Point& p) { return std::round(p.x / 5); });
  return points;
}

/// The first kerb, straight within a millimetre and a half, then the rest of the road in a random order: for a long
/// time the network is a strip a few millimetres wide.
std::vector<Point> LongThinFirstLine() {
  std::vector<Point> road = KerbLines(5);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> noise(-0.0007, 0.0007);
  for (int k = 0; k <= 100; ++k) road[static_cast<std::size_t>(k)] = {k * 5.0, noise(random)};
  std::shuffle(road.begin() + 101, road.end(), random);
  return road;
}

/// A square, then points a hair either side of its sides (within the coincidence and just beyond it), in a random
/// order, each of them outside or inside the hull of the ones before.
std::vector<Point> NearlyOnTheHullSides() {
  std::vector<Point> points{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> along(1, 99);
  std::uniform_real_distribution<double> aside(-0.0014, 0.0014);
  for (int k = 0; k < 400; ++k) {
    const double a = along(random);
    const double off = aside(random);
    const std::array<Point, 4> sides{Point{a, off}, {100 + off, a}, {a, 100 + off}, {off, a}};
    points.push_back(sides[static_cast<std::size_t>(k % 4)]);
  }
  return Shuffled(points, 12);
}

/// Points on whole metres, so that many lie exactly in line, each with a twin `east` metres east, and one 1.1 mm north
/// and one 1.1 mm south-east, which are points of their own. A twin within 1 mm is the same point (at 1 mm exactly the
/// rounding of the coordinates decides).
std::vector<Point> TwinsAtAMillimetre(double east) {
  std::vector<Point> points{{0, 0}, {60, 0}, {30, 50}};
  std::mt19937 random(13);
  std::uniform_int_distribution<int> metre(1, 59);
  std::set<std::pair<int, int>> taken;
  while (taken.size() < 100) {
    const int column = metre(random);
    const int row = metre(random);
    if (!taken.insert({column, row}).second) continue;
    const double x = column;
    const double y = row / 2.0;
    for (const Point& point : {Point{x, y}, {x + east, y}, {x, y + 0.0011}, {x + 0.0011, y - 0.0011}}) {
      points.push_back(point);
    }
  }
  return points;
}

/// Points on whole metres east and half metres north, each with one 1.05 mm east and one 1.1 mm north, taken last
/// first or in a random order: corners of three and more in line, where the rounding of a turn decides which side a
/// point lies.
std::vector<Point> WholeMetresInLine(unsigned seed, bool shuffled = false) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> metre(0, 40);
  std::vector<Point> points;
  for (int k = 0; k < 150; ++k) {
    const double x = metre(random);
    const double y = metre(random) * 0.5;
    for (const Point& point : {Point{x, y}, {x + 0.00105, y}, {x, y + 0.0011}}) points.push_back(point);
  }
  if (shuffled) {
    std::ranges::shuffle(points, random);
  } else {
    std::ranges::reverse(points);
  }
  return points;
}

struct SurveyOrder {
  const char* name;
  std::vector<Point> points;
  int distinct;
};

// Points added one at a time outside a long thin network were dropped, and the fans over what they saw lay over the
// network's own faces: a road's kerb lines added line after line kept 679 of 707 points under 9,486 m² of faces over a
// hull of 7,002 m².
TEST(DelaunayTriangulation, PointsAddedInSurveyOrderAreAllKeptUnderFacesThatCoverTheHullOnce) {
  const std::vector<Point> road = KerbLines(1);
  std::vector<Point> walkedBack = KerbLines(7);
  std::ranges::reverse(walkedBack);
  std::vector<Point> twinsFirst = TwinsAtAMillimetre(0.00105);
  std::ranges::reverse(twinsFirst);
  const std::vector<SurveyOrder> orders{
      {"line after line", road, 707},
      {"every line walked back", walkedBack, 707},
      {"random, seed 1", Shuffled(road, 1), 707},
      {"random, seed 2", Shuffled(road, 2), 707},
      {"random, seed 3", Shuffled(road, 3), 707},
      {"station by station", ByStation(road), 707},
      {"a long thin first line", LongThinFirstLine(), 707},
      {"nearly on the hull's sides", NearlyOnTheHullSides(), 404},
      {"twins 0.9 mm and 1.1 mm apart", TwinsAtAMillimetre(0.0009), 303},
      {"twins 1.05 mm and 1.1 mm apart, each point after its twins", twinsFirst, 403},
      // Three points for each of the 145, 144, 143 and 144 places drawn.
      {"whole metres in line, walked back, seed 26", WholeMetresInLine(26), 435},
      {"whole metres in line, walked back, seed 28", WholeMetresInLine(28), 432},
      {"whole metres in line, walked back, seed 18", WholeMetresInLine(18), 429},
      {"whole metres in line, random, seed 59", WholeMetresInLine(59, true), 432},
  };
  constexpr double kCoincidence = 0.001;
  constexpr double kLevel = 90;
  for (const SurveyOrder& order : orders) {
    SCOPED_TRACE(order.name);
    CDelaunayClass tin;
    tin.SetOrientation(true);
    // A point in line with the first two starts nothing; it is offered again once there is a triangle, as the
    // surfaces do.
    std::vector<Point> waiting;
    for (const Point& point : order.points) {
      if (tin.AddPoint(point.x, point.y, SurveyPlane(point.x, point.y)) < 0 && tin.GetTriangleCount() == 0) {
        waiting.push_back(point);
      }
    }
    for (const Point& point : waiting) std::ignore = tin.AddPoint(point.x, point.y, SurveyPlane(point.x, point.y));
    tin.Optimize();
    EXPECT_EQ(tin.GetVertexCount(), order.distinct);
    ExpectSoundNetwork(tin);

    std::vector<std::pair<double, double>> positions;
    for (const Point& point : order.points) positions.emplace_back(point.x, point.y);
    const Hull hull = ConvexHullOf(positions);
    const std::vector<DTM_TRIANGLE> faces = FacesOf(tin);
    double area = 0;
    for (const DTM_TRIANGLE& face : faces) area += PlanArea(face);
    // The faces may leave a strip as wide as the coincidence along the hull, where a point lies on a hull side.
    const double strip = kCoincidence * hull.perimeter;
    EXPECT_LT(area, hull.area + 1e-6);
    EXPECT_GT(area, hull.area - strip);
    EXPECT_EQ(FindOverlappingTriangles(faces), std::nullopt);
    // Over a plane the volume is the hull's area times the plane's height above the level at the hull's centroid.
    const double volume = VolumesAgainstLevel(faces, kLevel).above;
    const double expected = hull.area * (SurveyPlane(hull.centroidX, hull.centroidY) - kLevel);
    EXPECT_NEAR(volume, expected, strip * (SurveyPlane(500, 0) - kLevel));
  }
}

TEST(DelaunayTriangulation, LoadedTrianglesNeedANonCollinearStart) {
  const auto record = [](Point a, Point b, Point c) {
    DTM_TRIANGLE triangle;
    triangle.vertices = {DtmVertex{a.y, a.x, a.z}, DtmVertex{b.y, b.x, b.z}, DtmVertex{c.y, c.x, c.z}};
    return triangle;
  };
  CDelaunayClass tin;
  tin.SetOrientation(true);
  EXPECT_FALSE(tin.AddTriangle(record({0, 0}, {5, 0}, {10, 0})));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::FirstPointsCollinear);
  EXPECT_EQ(tin.GetVertexCount(), 0);

  // Corners come northing first; the triangle is stored with easting as x and turned counter-clockwise.
  EXPECT_TRUE(tin.AddTriangle(record({0, 0}, {0, 10}, {10, 0})));
  ASSERT_EQ(tin.GetTriangleCount(), 1);
  EXPECT_EQ(tin.GetTriangle(0).vertices, (std::array{0, 2, 1}));
  EXPECT_EQ(tin.GetVertex(2).x, 10);
  EXPECT_EQ(tin.GetTriangle(0).neighbours, (std::array{-1, -1, -1}));

  EXPECT_FALSE(tin.AddTriangle(record({0, 10}, {20, 10}, {10, 10})));
  EXPECT_EQ(tin.GetVertexCount(), 5);
  EXPECT_EQ(tin.GetTriangleCount(), 1);
  EXPECT_TRUE(tin.AddTriangle(record({10, 0}, {0, 10}, {10, 10.0004})));
  EXPECT_EQ(tin.GetVertexCount(), 5);
}

TEST(DelaunayTriangulation, LoadingTrianglesTogetherMakesTheNetworkThatOneByOneMakes) {
  const auto record = [](Point a, Point b, Point c) {
    DTM_TRIANGLE triangle;
    triangle.vertices = {DtmVertex{a.y, a.x, a.z}, DtmVertex{b.y, b.x, b.z}, DtmVertex{c.y, c.x, c.z}};
    return triangle;
  };
  // A collinear start, corners within a millimetre of one another (two of them straddling a grid cell's edge), and
  // one corner that matches a vertex already in the network.
  const std::vector<DTM_TRIANGLE> triangles{
      record({0, 0}, {5, 0}, {10, 0}),
      record({0, 0}, {0, 10}, {10, 0}),
      record({10.0009, 0}, {0, 10}, {10, 10}),
      record({10, 10.0004}, {0, 10.0010}, {5, 20}),
      record({0.0019, 0.0021}, {-10, 0}, {0, 10}),
      record({0.002, 0.002}, {-10, -10}, {-10, 0}),
  };
  CDelaunayClass one;
  CDelaunayClass together;
  for (CDelaunayClass* tin : {&one, &together}) {
    tin->SetOrientation(true);
    ASSERT_TRUE(tin->AddTriangle(record({50, 50}, {60, 50}, {50, 60})));
  }
  for (const DTM_TRIANGLE& triangle : triangles) std::ignore = one.AddTriangle(triangle);
  EXPECT_FALSE(together.AddTriangles(triangles)) << "the collinear start stays refused";
  ASSERT_EQ(together.GetVertexCount(), one.GetVertexCount());
  ASSERT_EQ(together.GetTriangleCount(), one.GetTriangleCount());
  for (int i = 0; i < one.GetVertexCount(); ++i) {
    EXPECT_EQ(together.GetVertex(i).x, one.GetVertex(i).x) << i;
    EXPECT_EQ(together.GetVertex(i).y, one.GetVertex(i).y) << i;
  }
  for (int t = 0; t < one.GetTriangleCount(); ++t) {
    EXPECT_EQ(together.GetTriangle(t).vertices, one.GetTriangle(t).vertices) << t;
  }
}

TEST(DelaunayTriangulation, ClearKeepsTheOrientationAndTheLastError) {
  CDelaunayClass tin;
  tin.SetOrientation(true);
  EXPECT_FALSE(tin.AddPointAt(CLocation(1, 2)));
  EXPECT_EQ(tin.GetLastError(), TriangulationError::NoTriangulation);
  Triangulate(tin, {{0, 0}, {10, 0}, {0, 10}});
  tin.Clear();
  EXPECT_TRUE(tin.IsEmpty());
  EXPECT_EQ(tin.GetOrientation(), 1.0);
  EXPECT_EQ(tin.GetLastError(), TriangulationError::NoTriangulation);
  EXPECT_TRUE(tin.AddPointAt(CLocation(0, 0, 5)));
  (void)tin.AddPoint(10, 0, 5);
  (void)tin.AddPoint(0, 10, 5);
  EXPECT_GT(ExactOrientation(tin.GetVertex(tin.GetTriangle(0).Vertex(0)), tin.GetVertex(tin.GetTriangle(0).Vertex(1)),
                             tin.GetVertex(tin.GetTriangle(0).Vertex(2))),
            0.0);
}

TEST(DelaunayTriangulation, ExtentsAreTheMeanAndTheFarthestReach) {
  CDelaunayClass tin;
  Triangulate(tin, {{0, 0, 10}, {10, 0, 20}, {0, 30, 30}, {10, 30, 60}});
  const DelaunayExtents extents = tin.ComputeExtents();
  EXPECT_EQ(extents.maxX, 10);
  EXPECT_EQ(extents.minY, 0);
  EXPECT_EQ(extents.maxZ, 60);
  EXPECT_EQ(extents.minZ, 10);
  EXPECT_DOUBLE_EQ(tin.GetCentre().z, 30);
  EXPECT_DOUBLE_EQ(tin.GetHalfExtent(), 30);
}

TEST(TolerantGeometry, CollinearWithinAMillimetre) {
  const CTriVertex a{0, 0, 0};
  const CTriVertex b{100, 0, 0};
  EXPECT_EQ(TolerantOrientation(a, b, {50, 0.0009, 0}), 0.0);
  EXPECT_GT(TolerantOrientation(a, b, {50, 0.0011, 0}), 0.0);
  EXPECT_LT(TolerantOrientation(a, b, {50, -0.0011, 0}), 0.0);
  // A steep corner 50 mm off the line is off it, whichever corner comes first.
  EXPECT_GT(TolerantOrientation(a, b, {50, 0.05, 1000}), 0.0);
  EXPECT_GT(TolerantOrientation({50, 0.05, 1000}, a, b), 0.0);
  EXPECT_EQ(TolerantOrientation(a, {0.0009, 0.0009, 0}, {-0.0009, 0.0005, 0}), 0.0);
  EXPECT_TRUE(IsOnSegment({100.0007, 0, 0}, a, b));
  EXPECT_FALSE(IsOnSegment({100.0008, 0, 0}, a, b));
  EXPECT_TRUE(SegmentIntersection(a, b, {50, -5, 0}, {50, 5, 0}, false));
  EXPECT_FALSE(SegmentIntersection(a, b, {50, 0, 0}, {50, 5, 0}, false));
  EXPECT_TRUE(SegmentIntersection(a, b, {50, 0, 0}, {50, 5, 0}, true));
  EXPECT_FALSE(SegmentIntersection(a, b, {150, -5, 0}, {150, 5, 0}, true));
}

}  // namespace
}  // namespace corvane
