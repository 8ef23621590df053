/*
 * Checks the plane geometry tests: whether two segments cross and whether a point, or the midpoint
 * of two points, lies inside an outline. Outlines come either as a list of integer points or as a
 * polyline record built by the helper. The cases concentrate on where such tests tend to go wrong:
 * parallel and collinear segments, large coordinates, notches, and points level with a vertex or
 * an edge.
 */
#include "corvane/format/plane_tests.h"

#include <limits>
#include <vector>

#include "corvane/core/location.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

CPolyRecord Figure(std::initializer_list<CLocation> vertices) {
  CPolyRecord figure;
  for (const CLocation& vertex : vertices) figure.AppendLocation(vertex);
  return figure;
}

TEST(PlaneTests, SegmentsCrossOnlyWhenEachSeparatesTheOthersEnds) {
  struct Case {
    PlanePoint a, b, c, d;
    bool crosses;
  };
  // The lines of the fourth case meet at (3, 3), on the first segment but off the second, so
  // testing one segment alone is not enough. In the last case the ends differ by 4,000,000,000,
  // more than 32 bits hold.
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},  // parallel
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},  // on one line, overlapping
      {{0, 0}, {4, 4}, {6, 0}, {10, -4}, false},  // would cross only if lengthened
      {{-2'000'000'000, 0}, {2'000'000'000, 0}, {0, -2'000'000'000}, {0, 2'000'000'000}, true},  // no overflow
  };
  for (const Case& test : cases) {
    EXPECT_EQ(SegmentsCross(test.a, test.b, test.c, test.d), test.crosses)
        << test.a.x << ',' << test.a.y << " to " << test.b.x << ',' << test.b.y;
  }
  // Three points on one line, the third beyond the second, give -1 and not 0.
  EXPECT_EQ(Orientation({0, 0}, {5, 5}, {10, 10}), -1);
}

TEST(PlaneTests, APointIsInsideAPolygonByTheEvenOddRule) {
  // A square with a notch cut into its right side.
  const std::vector<PlanePoint> notched{{0, 0},   {100, 0},  {100, 40},  {50, 40},
                                        {50, 60}, {100, 60}, {100, 100}, {0, 100}};
  EXPECT_TRUE(PointInPolygonInt(notched, {25, 50}));
  // Within the outer square but in the notch: a ray to the left meets the edges at x = 50 and x =
  // 0, an even count.
  EXPECT_FALSE(PointInPolygonInt(notched, {75, 50}));
  EXPECT_TRUE(PointInPolygonInt(notched, {75, 20}));
  EXPECT_FALSE(PointInPolygonInt(notched, {150, 20}));
  EXPECT_FALSE(PointInPolygonInt(notched, {-10, 50}));
  EXPECT_FALSE(PointInPolygonInt({}, {0, 0}));
}

TEST(PlaneTests, APointLevelWithAVertexOfAPolylineIsCountedOnce) {
  const CPolyRecord diamond = Figure({{0, -10}, {10, 0}, {0, 10}, {-10, 0}});
  // Two edges meet at (10, 0). Counting both would make the total even and put the centre outside.
  EXPECT_TRUE(PointInPolylineArea(diamond, 0, 0));
  EXPECT_FALSE(PointInPolylineArea(diamond, 20, 0));
  EXPECT_FALSE(PointInPolylineArea(diamond, -20, 0));
  EXPECT_FALSE(PointInPolylineArea(diamond, 0, 11));

  // A horizontal edge at the point's level adds nothing.
  const CPolyRecord square = Figure({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_TRUE(PointInPolylineArea(square, 5, 0));
  EXPECT_FALSE(PointInPolylineArea(square, 15, 0));
  EXPECT_FALSE(PointInPolylineArea(CPolyRecord{}, 0, 0));

  EXPECT_TRUE(MidpointInPolylineArea(square, {-5, 5, 1}, {15, 5, 2}));
  // The midpoint is (20, 5), so the area is missed although one end lies in it.
  EXPECT_FALSE(MidpointInPolylineArea(square, {5, 5}, {35, 5}));
}

}  // namespace
}  // namespace corvane
