#include "corvane/surfaces/triangle_cut_fill.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

struct CutFillCase {
  const char* name;
  CTriVertex p0, p1, p2;
  double above;
  double below;
};

// Hand-worked prisms on a right triangle of legs 6 (east) and 3 (north), plan area 9. A corner alone on its side
// at height h, with the others at -k, cuts a small triangle whose legs shrink by h / (h + k).
TEST(TriangleCutFill, SplitsThePrismAtTheLevel) {
  const std::vector<CutFillCase> cases{
      {"wholly above", {0, 0, 1}, {6, 0, 2}, {0, 3, 3}, 9 * 2.0, 0},
      {"wholly above, clockwise", {0, 0, 1}, {0, 3, 3}, {6, 0, 2}, 0, 9 * 2.0},
      {"wholly below", {0, 0, -1}, {6, 0, -1}, {0, 3, -4}, 0, 9 * 2.0},
      {"one corner in the level", {0, 0, 0}, {6, 0, 3}, {0, 3, 3}, 9 * 2.0, 0},
      {"all in the level", {0, 0, 0}, {6, 0, 0}, {0, 3, 0}, 0, 0},
      // Corner 0 at +3, the others at -1: the tip triangle has legs 4.5 and 2.25 and a mean height of 1.
      {"one corner above", {0, 0, 3}, {6, 0, -1}, {0, 3, -1}, 4.5 * 2.25 / 2 * 1, 4.5 * 2.25 / 2 * 1 - 9 * 1.0 / 3},
      // The same tip reached through the other corners: the lone corner is the last one.
      {"lone corner last", {6, 0, -1}, {0, 3, -1}, {0, 0, 3}, 4.5 * 2.25 / 2 * 1, 4.5 * 2.25 / 2 * 1 - 9 * 1.0 / 3},
      // Heights 0, +2 and -2 along a line through corner 0: the zero line halves the triangle.
      {"level through a corner", {0, 0, 0}, {6, 0, 2}, {0, 3, -2}, 4.5 * 2 / 3, 4.5 * 2 / 3},
  };
  for (const CutFillCase& c : cases) {
    SCOPED_TRACE(c.name);
    double above = 0;
    double below = 0;
    TriangleCutFill(c.p0, c.p1, c.p2, above, below);
    EXPECT_NEAR(above, c.above, 1e-9);
    EXPECT_NEAR(below, c.below, 1e-9);
    EXPECT_NEAR(above - below, PrismVolume(c.p0, c.p1, c.p2), 1e-9);
  }
}

TEST(TriangleCutFill, UnitTriangleAndLevelCrossings) {
  double above = 0;
  double below = 0;
  TriangleCutFill({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, above, below);
  EXPECT_DOUBLE_EQ(above, 0.5);
  TriangleCutFill({0, 0, 1}, {0, 1, 1}, {1, 0, 1}, above, below);
  EXPECT_DOUBLE_EQ(below, 0.5);

  CTriVertex crossing;
  ASSERT_TRUE(LevelCrossing({0, 0, -1}, {4, 8, 3}, 0, crossing));
  EXPECT_DOUBLE_EQ(crossing.x, 1);
  EXPECT_DOUBLE_EQ(crossing.y, 2);
  EXPECT_FALSE(LevelCrossing({0, 0, 1}, {4, 8, 3}, 0, crossing));
  EXPECT_DOUBLE_EQ(TetrahedronVolume({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1.0 / 6);
}

}  // namespace
}  // namespace corvane
