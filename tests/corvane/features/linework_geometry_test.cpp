#include "corvane/features/linework_geometry.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "support/test_kit.h"

namespace corvane::linework {
namespace {

constexpr double kMillimetre = 0.001;
constexpr double kPi = std::numbers::pi;

MATCHER_P2(LiesAt, x, y, "") {
  return std::abs(arg.x - x) < kMillimetre && std::abs(arg.y - y) < kMillimetre;
}

CLocation OnCircle(const CLocation& centre, double radius, double degrees) {
  const double angle = degrees * kPi / 180;
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

TEST(LineworkVectors, NormaliseTurnAndMeasureAngles) {
  LineworkVector tiny{0.00005, 0.00002};
  EXPECT_EQ(tiny.Normalise(), 0);
  EXPECT_EQ(tiny.x, 0);
  EXPECT_EQ(tiny.y, 0);
  EXPECT_EQ(tiny.z, 0);

  LineworkVector slope{3, 4, 12};
  EXPECT_DOUBLE_EQ(slope.Length(), 13);
  EXPECT_DOUBLE_EQ(slope.HorizontalLength(), 5);

  LineworkVector east{1, 0};
  east.Rotate90(1);
  EXPECT_THAT(east, LiesAt(0, 1));
  east.Rotate90(-1);
  east.Rotate90(0);  // anything but 1 turns right
  EXPECT_THAT(east, LiesAt(0, -1));

  EXPECT_NEAR(AngleTo({1, 0}, {0, 1}), kPi / 2, 1e-12);
  EXPECT_NEAR(AngleTo({0, 1}, {1, 0}), 3 * kPi / 2, 1e-12);
}

TEST(LineworkLines, SidesOffsetsAndIntersections) {
  EXPECT_EQ(SideOfLine({0, 0}, {1, 0}, {5, 0}), 0);
  EXPECT_EQ(SideOfLine({0, 0}, {1, 0}, {5, 1e-12}), 1);
  EXPECT_EQ(SideOfLine({0, 0}, {1, 0}, {5, -1e-12}), -1);
  EXPECT_EQ(SelectSide({0, 0}, {1, 0}, {5, 3}, {0, 1}, true, true), 1);
  EXPECT_EQ(SelectSide({0, 0}, {1, 0}, {5, 3}, {0, 1}, false, true), 1)
      << "(0, 0) lies left of the north line at x = 5";
  EXPECT_EQ(SelectSide({0, 0}, {1, 0}, {5, 3}, {0, -1}, false, true), -1);
  EXPECT_EQ(SelectSide({0, 0}, {1, 0}, {5, -3}, {0, 1}, false, false), 1);

  const OffsetSide offset = OffsetAndSide({0, 0}, {10, 0}, {4, -3});
  EXPECT_NEAR(offset.squaredOffset, 9, 1e-12);
  EXPECT_EQ(offset.side, -1);
  EXPECT_EQ(OffsetAndSide({0, 0}, {10, 0}, {4, 0.00005}).side, 0);

  EXPECT_TRUE(IsOnLine({0, 0}, {10, 0}, {35, 0.00005}));
  EXPECT_FALSE(IsOnLine({0, 0}, {10, 0}, {5, 0.001}));
  EXPECT_TRUE(IsOnLine({0, 0}, {10, 10}, {-500, -500}));

  // A crossing 0.05 mm beyond the end of the first line is taken as its end.
  const auto snapped = IntersectLines({0, 0}, {10, 0}, {10.00005, -5}, {0, 10});
  ASSERT_TRUE(snapped);
  EXPECT_EQ(snapped->alongFirst, 1);
  EXPECT_TRUE(snapped->snapped);
  const auto plain = IntersectLines({0, 0}, {10, 0}, {4, -5}, {0, 10});
  ASSERT_TRUE(plain);
  EXPECT_THAT(plain->location, LiesAt(4, 0));
  EXPECT_NEAR(plain->alongSecond, 0.5, 1e-12);
  EXPECT_FALSE(plain->snapped);
  EXPECT_FALSE(IntersectLines({0, 0}, {10, 0}, {0, 5}, {-3, 0}));
}

TEST(LineworkCircles, FromChordsAndThreePoints) {
  EXPECT_THAT(*CircleCentreFromChord({0, 0}, {30, 0}, 25, 1, true), LiesAt(15, 20));
  EXPECT_THAT(*CircleCentreFromChord({0, 0}, {30, 0}, 25, -1, true), LiesAt(15, -20));
  EXPECT_THAT(*CircleCentreFromChord({0, 0}, {30, 0}, 25, 1, false), LiesAt(15, -20));
  EXPECT_THAT(*CircleCentreFromChord({0, 0}, {50, 0}, 25.00004, 1, true), LiesAt(25, 0));
  EXPECT_FALSE(CircleCentreFromChord({0, 0}, {51, 0}, 25, 1, true));
  EXPECT_FALSE(CircleCentreFromChord({0, 0}, {0.0005, 0}, 25, 1, true));

  const CLocation centre{100, 200};
  const auto circle =
      CircleThroughThreePoints(OnCircle(centre, 25, 10), OnCircle(centre, 25, 70), OnCircle(centre, 25, 200));
  ASSERT_TRUE(circle);
  EXPECT_THAT(circle->centre, LiesAt(100, 200));
  EXPECT_NEAR(circle->radius, 25, kMillimetre);

  // Counter-clockwise through 60 degrees: the middle point bows right of the chord, a left turn, a minor arc.
  const auto minor = ArcThroughThreePoints(OnCircle(centre, 25, 0), OnCircle(centre, 25, 30), OnCircle(centre, 25, 60));
  ASSERT_TRUE(minor);
  EXPECT_THAT(minor->centre, LiesAt(100, 200));
  EXPECT_NEAR(minor->radius, 25, kMillimetre);
  EXPECT_NEAR(minor->centreToChord, 25 * std::cos(kPi / 6), kMillimetre);
  EXPECT_EQ(minor->turn, 1);
  EXPECT_TRUE(minor->minor);
  const auto major =
      ArcThroughThreePoints(OnCircle(centre, 25, 0), OnCircle(centre, 25, 180), OnCircle(centre, 25, 270));
  ASSERT_TRUE(major);
  EXPECT_FALSE(major->minor);

  EXPECT_FALSE(CircleThroughThreePoints({0, 0}, {5, 5}, {10, 10}));
  EXPECT_FALSE(ArcThroughThreePoints({0, 0}, {5, 5}, {10, 10}));
}

TEST(LineworkArcs, TangentToALine) {
  // Tangent to the east-going line at the origin, through a point of the circle of radius 25 about (0, 25).
  const auto arc = TangentArcCentre({0, 0}, {1, 0}, OnCircle({0, 25}, 25, -30), 1);
  ASSERT_TRUE(arc);
  EXPECT_THAT(arc->centre, LiesAt(0, 25));
  EXPECT_NEAR(arc->radius, 25, kMillimetre);
  const auto right = TangentArcCentre({0, 0}, {1, 0}, OnCircle({0, -25}, 25, 30), -1);
  ASSERT_TRUE(right);
  EXPECT_THAT(right->centre, LiesAt(0, -25));
  EXPECT_FALSE(TangentArcCentre({0, 0}, {1, 0}, {40, 0}, 0)) << "a far point on the tangent makes no arc";
}

TEST(LineworkArcs, BetweenTwoTangents) {
  struct Case {
    const char* name;
    CLocation start;
    LineworkVector incoming;
    CLocation end;
    LineworkVector outgoing;
    TwoTangentKind kind;
    CLocation centre;
    double radius;
    CLocation tangentPoint;
  };
  // A quarter circle of radius 25 about (0, 25) from the origin (heading east) to (25, 25) (heading north).
  const Case cases[] = {
      {"equal tangents", {0, 0}, {1, 0}, {25, 25}, {0, 1}, TwoTangentKind::Arc, {0, 25}, 25, {25, 25}},
      {"longer incoming", {-10, 0}, {1, 0}, {25, 25}, {0, 1}, TwoTangentKind::LineThenArc, {0, 25}, 25, {0, 0}},
      {"half a millimetre more",
       {-0.0005, 0},
       {1, 0},
       {25, 25},
       {0, 1},
       TwoTangentKind::ArcFromNearStart,
       {0, 25},
       25,
       {0, 0}},
      {"longer outgoing", {0, 0}, {1, 0}, {25, 40}, {0, 1}, TwoTangentKind::ArcThenLine, {0, 25}, 25, {25, 25}},
      {"parallel, facing", {0, 0}, {1, 0}, {0, 50}, {-1, 0}, TwoTangentKind::Arc, {0, 25}, 25, {0, 50}},
      {"parallel, end further on",
       {0, 0},
       {1, 0},
       {30, 50},
       {-1, 0},
       TwoTangentKind::LineThenArc,
       {30, 25},
       25,
       {30, 0}},
      {"parallel, end behind", {0, 0}, {1, 0}, {-30, 50}, {-1, 0}, TwoTangentKind::ArcThenLine, {0, 25}, 25, {0, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto curve = TwoTangentArc(c.start, c.incoming, c.end, c.outgoing, 1);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->kind, c.kind);
    EXPECT_THAT(curve->centre, LiesAt(c.centre.x, c.centre.y));
    EXPECT_NEAR(curve->radius, c.radius, kMillimetre);
    if (c.kind != TwoTangentKind::Arc) EXPECT_THAT(curve->tangentPoint, LiesAt(c.tangentPoint.x, c.tangentPoint.y));
    EXPECT_EQ(curve->turn, TurnSide::Left);
  }
  EXPECT_FALSE(TwoTangentArc({0, 0}, {1, 0}, {25, 25}, {0, -1}, 1)) << "tangents that meet behind both points";
  EXPECT_FALSE(TwoTangentArc({0, 0}, {1, 0}, {50, 0}, {1, 0}, 1)) << "one line";
  EXPECT_FALSE(TwoTangentArc({0, 0}, {1, 0}, {30, 50}, {1, 0}, 1)) << "parallel tangents running the same way";
}

TEST(LineworkArcs, FittedThroughFivePointsOfACircle) {
  const CLocation centre{100, 200};
  std::vector<CLocation> points;
  for (const double degrees : {-20.0, 5.0, 30.0, 52.0, 80.0}) points.push_back(OnCircle(centre, 25, degrees));
  points.front().z = 10;
  points.back().z = 14;

  for (const auto fit : {FitArcByMeanCentreOffset, FitArcByChordOffsets}) {
    const auto arc = fit(points);
    ASSERT_TRUE(arc);
    EXPECT_THAT(arc->centre, LiesAt(100, 200));
    EXPECT_NEAR(arc->centre.z, 12, 1e-9);
    EXPECT_TRUE(arc->minor);
  }
  // Clockwise round the same circle.
  std::ranges::reverse(points);
  EXPECT_THAT(FitArcByChordOffsets(points)->centre, LiesAt(100, 200));
  EXPECT_THAT(FitArcByMeanCentreOffset(points)->centre, LiesAt(100, 200));

  const std::vector<CLocation> inLine{{0, 0}, {5, 5}, {10, 10}};
  EXPECT_FALSE(FitArcByMeanCentreOffset(inLine));
  EXPECT_FALSE(FitArcByChordOffsets(inLine));
  const std::vector<CLocation> corner{{0, 0}, {10, 0}, {10, 10}};
  EXPECT_FALSE(FitArcByMeanCentreOffset(std::vector<CLocation>{{0, 0}, {10, 5}, {0, 0}}));
  EXPECT_TRUE(FitArcByMeanCentreOffset(corner));
}

}  // namespace
}  // namespace corvane::linework
