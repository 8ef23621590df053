#include "globe/outline_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace globe {
namespace {

std::vector<int> RingSizes(const std::vector<std::int16_t>& section) {
  std::vector<int> sizes;
  ForEachRing(OutlineSection(section), [&](const OutlineRecord& ring) { sizes.push_back(ring.size()); });
  return sizes;
}

std::vector<int> PolylineFirstX(const std::vector<std::int16_t>& section) {
  std::vector<int> xs;
  ForEachPolyline(OutlineSection(section), [&](const OutlineRecord& line) { xs.push_back(line[0].x); });
  return xs;
}

TEST(GlobeOutlineTest, RingsAreWalkedRecordByRecord) {
  // Two rings; a record of count 0 has no points, and the next header follows its count at once.
  EXPECT_EQ(RingSizes({3, 1, 10, 11, 12, 0, 2, 1, 2, 3, 4, 5, 6}), (std::vector<int>{1, 2}));
  // Sections of count 0 or below are skipped whole.
  EXPECT_TRUE(RingSizes({0, 1, 10, 11, 12}).empty());
  EXPECT_TRUE(RingSizes({-2, 1, 10, 11, 12}).empty());
  // A record that would run past the section ends the walk.
  EXPECT_EQ(RingSizes({2, 1, 10, 11, 12, 5, 1, 2}), (std::vector<int>{1}));
}

TEST(GlobeOutlineTest, PolylinesOfOnePointAreSteppedOverAsOnePoint) {
  // A one-point record (count and one point) is skipped; the lines after it are read from the right place.
  EXPECT_EQ(PolylineFirstX({3, 2, 7, 0, 0, 8, 0, 0, 1, 99, 0, 0, 2, 9, 0, 0, 10, 0, 0}), (std::vector<int>{7, 9}));
  EXPECT_TRUE(PolylineFirstX({1, 1, 99, 0, 0}).empty());
}

TEST(GlobeOutlineTest, TheWorldOutlineIsUnitVectorsWithCounterClockwiseRings) {
  const OutlineTable& world = WorldOutline();
  // The table closes with three zeros that belong to no record.
  const auto values = world.Values();
  ASSERT_GE(values.size(), 3u);
  EXPECT_EQ(values[values.size() - 1], 0);
  EXPECT_EQ(values[values.size() - 3], 0);

  for (const auto section : {OutlineTable::Section::Land, OutlineTable::Section::Lakes}) {
    int rings = 0;
    ForEachRing(world.Get(section), [&](const OutlineRecord& ring) {
      ++rings;
      ASSERT_GE(ring.size(), 3);
      // Counter-clockwise seen from outside: the loop turns positively about its own mean direction.
      double cx = 0, cy = 0, cz = 0;
      for (int k = 0; k < ring.size(); ++k) {
        cx += ring[k].x;
        cy += ring[k].y;
        cz += ring[k].z;
      }
      double turning = 0.0;
      for (int k = 0; k < ring.size(); ++k) {
        const OutlinePoint a = ring[k];
        const OutlinePoint b = ring[(k + 1) % ring.size()];
        const double nx = double(a.y) * b.z - double(a.z) * b.y;
        const double ny = double(a.z) * b.x - double(a.x) * b.z;
        const double nz = double(a.x) * b.y - double(a.y) * b.x;
        turning += nx * cx + ny * cy + nz * cz;
        const double length = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
        EXPECT_NEAR(length, 30000.0, 2.0);
      }
      EXPECT_GT(turning, 0.0) << "ring " << rings << " of section " << static_cast<int>(section);
    });
    EXPECT_EQ(rings, world.Get(section)[0]);
  }
  for (const auto section :
       {OutlineTable::Section::NationalBorders, OutlineTable::Section::StateBorders, OutlineTable::Section::Rivers}) {
    int lines = 0;
    ForEachPolyline(world.Get(section), [&](const OutlineRecord&) { ++lines; });
    EXPECT_EQ(lines, world.Get(section)[0]);
  }
}

// The area of the sphere on the left of a ring, as a fan of signed triangles from its first point (Van Oosterom and
// Strackee 1983), in square kilometres.
double LeftAreaKm2(const OutlineRecord& ring) {
  constexpr double kEarthRadiusKm = 6371.0;
  const auto unit = [](OutlinePoint p) {
    const double length = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
    return std::array<double, 3>{p.x / length, p.y / length, p.z / length};
  };
  const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const std::array<double, 3> a = unit(ring[0]);
  double excess = 0.0;
  for (int k = 1; k + 1 < ring.size(); ++k) {
    const std::array<double, 3> b = unit(ring[k]);
    const std::array<double, 3> c = unit(ring[k + 1]);
    const double triple =
        a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    excess += 2.0 * std::atan2(triple, 1.0 + dot(a, b) + dot(b, c) + dot(c, a));
  }
  return excess * kEarthRadiusKm * kEarthRadiusKm;
}

TEST(GlobeOutlineTest, TheGeneratedLandCoversTheEarthsLandAndTheCaspianIsTheLargestLake) {
  if (!IsWorldOutlineGenerated()) GTEST_SKIP() << "built without the world data set";
  const OutlineTable& world = WorldOutline();
  std::vector<double> land;
  ForEachRing(world.Get(OutlineTable::Section::Land),
              [&](const OutlineRecord& ring) { land.push_back(LeftAreaKm2(ring)); });
  // The earth's land, Antarctica's ice shelves included, is some 149 million square kilometres.
  EXPECT_NEAR(std::accumulate(land.begin(), land.end(), 0.0), 149e6, 3e6);
  EXPECT_GT(land.size(), 500u);
  // The largest records come first: Eurasia, whose area is some 54 million square kilometres, leads.
  EXPECT_NEAR(land.front(), 54e6, 4e6);

  std::vector<double> lakes;
  ForEachRing(world.Get(OutlineTable::Section::Lakes),
              [&](const OutlineRecord& ring) { lakes.push_back(LeftAreaKm2(ring)); });
  ASSERT_FALSE(lakes.empty());
  // The Caspian Sea is some 371,000 square kilometres, with the Garabogazköl bay about 390,000.
  EXPECT_NEAR(*std::max_element(lakes.begin(), lakes.end()), 380e3, 30e3);
}

TEST(GlobeOutlineTest, TheGeneratedBordersAndRiversAreDrawnAtTheDensityOfTheShores) {
  if (!IsWorldOutlineGenerated()) GTEST_SKIP() << "built without the world data set";
  const OutlineTable& world = WorldOutline();
  const auto points = [&](OutlineTable::Section section) {
    int count = 0;
    ForEachPolyline(world.Get(section), [&](const OutlineRecord& line) { count += line.size(); });
    return count;
  };
  // The outline's layout has 22,359 border points, 28,194 river points and 213,420 values in all.
  EXPECT_NEAR(points(OutlineTable::Section::NationalBorders), 22'000, 4'000);
  EXPECT_NEAR(points(OutlineTable::Section::Rivers), 28'000, 5'000);
  EXPECT_NEAR(static_cast<double>(world.Values().size()), 213'000, 30'000);
}

}  // namespace
}  // namespace globe
