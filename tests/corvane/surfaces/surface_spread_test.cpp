#include "corvane/surfaces/surface_spread.h"

#include <gtest/gtest.h>

#include <vector>

#include "corvane/surfaces/dtm_triangle.h"

namespace corvane {
namespace {

DTM_TRIANGLE Triangle(const DtmVertex& a, const DtmVertex& b, const DtmVertex& c) {
  return {.vertices = {a, b, c}};
}

/// Two rows of points `spacing` apart along the easting, as a road corridor's, `length` long: a strip of triangles.
std::vector<DTM_TRIANGLE> Corridor(double length, double spacing) {
  std::vector<DTM_TRIANGLE> strip;
  for (double east = 0; east + spacing <= length; east += spacing) {
    const DtmVertex southWest{0, east, 100};
    const DtmVertex southEast{0, east + spacing, 100};
    const DtmVertex northWest{spacing, east, 100};
    const DtmVertex northEast{spacing, east + spacing, 100};
    strip.push_back(Triangle(southWest, southEast, northEast));
    strip.push_back(Triangle(southWest, northEast, northWest));
  }
  return strip;
}

TEST(SurfaceGap, OnlyGroupsFarApartAgainstTheirSpacingAndKilometresAcrossAreTold) {
  // A corridor 20 km long at 10 m spans 2,000 times its spacing, yet its points hang together.
  EXPECT_FALSE(FindSurfaceGap(Corridor(20000, 10)));
  EXPECT_FALSE(FindSurfaceGap({})) << "no triangles";

  // One point 664 km north of a corridor of 100 m, joined by a fan of triangles to the corridor's north row.
  std::vector<DTM_TRIANGLE> withFarPoint = Corridor(100, 10);
  const DtmVertex far{664000, 50, 100};
  for (double east = 0; east < 100; east += 10)
    withFarPoint.push_back(Triangle({10, east, 100}, {10, east + 10, 100}, far));
  const auto gap = FindSurfaceGap(withFarPoint);
  ASSERT_TRUE(gap);
  EXPECT_DOUBLE_EQ(gap->gap, 663990) << "from the nearest point of the corridor, (10, 50)";
  EXPECT_DOUBLE_EQ(gap->spacing, 10);

  // A point 4 km off is within one site, however fine the spacing; 6 km off at a spacing of 20 m is told.
  std::vector<DTM_TRIANGLE> nearby = Corridor(100, 10);
  nearby.push_back(Triangle({10, 90, 100}, {10, 100, 100}, {4010, 100, 100}));
  EXPECT_FALSE(FindSurfaceGap(nearby));
  std::vector<DTM_TRIANGLE> sparse = Corridor(400, 20);
  sparse.push_back(Triangle({20, 380, 100}, {20, 400, 100}, {6020, 400, 100}));
  const auto sparseGap = FindSurfaceGap(sparse);
  ASSERT_TRUE(sparseGap) << "6 km is 300 times 20 m";
  EXPECT_DOUBLE_EQ(sparseGap->gap, 6000);
  sparse.back() = Triangle({20, 380, 100}, {20, 400, 100}, {1020, 400, 100});
  EXPECT_FALSE(FindSurfaceGap(sparse)) << "1 km is 50 times 20 m, and short of 5 km";
}

}  // namespace
}  // namespace corvane
