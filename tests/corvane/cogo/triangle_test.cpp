#include <cmath>
#include <numbers>

#include "cogo_screens.h"
#include "corvane/cogo/triangle_solutions.h"
#include "corvane/controls/rows/compound_control.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr double kDegree = std::numbers::pi / 180;

/// Every solution must be a triangle: its angles make a half circle, its sides keep the law of cosines, and its
/// area is Heron's.
void ExpectClosed(const Triangle& t) {
  EXPECT_NEAR(t.angleA + t.angleB + t.angleC, std::numbers::pi, 1e-12);
  EXPECT_NEAR(t.sideA * t.sideA, t.sideB * t.sideB + t.sideC * t.sideC - 2 * t.sideB * t.sideC * std::cos(t.angleA),
              1e-9);
  EXPECT_NEAR(t.sideC * t.sideC, t.sideA * t.sideA + t.sideB * t.sideB - 2 * t.sideA * t.sideB * std::cos(t.angleC),
              1e-9);
  const double s = (t.sideA + t.sideB + t.sideC) / 2;
  EXPECT_NEAR(t.area, std::sqrt(s * (s - t.sideA) * (s - t.sideB) * (s - t.sideC)), 1e-9);
}

TEST(TriangleSolutions, EachSetOfKnownPartsGivesTheTrianglesThatHaveThem) {
  struct Case {
    TriangleParts parts;
    double first, second, third;
    std::vector<double> thirdSides;  // side c of each solution, worked by hand
  };
  const Case cases[] = {
      {TriangleParts::ThreeSides, 3, 4, 5, {5}},
      {TriangleParts::TwoSidesAndIncluded, 3, 90 * kDegree, 4, {5}},
      {TriangleParts::TwoAnglesAndIncluded, 60 * kDegree, 10, 60 * kDegree, {10}},
      // 30-60-90 with the short side 5: the hypotenuse is 10.
      {TriangleParts::TwoAnglesAndOpposite, 30 * kDegree, 60 * kDegree, 5, {10}},
      // c = b cos A ± sqrt(a² - b² sin² A) = 6.9282 ± 4.4721.
      {TriangleParts::TwoSidesAndOpposite,
       6,
       8,
       30 * kDegree,
       {8 * std::cos(30 * kDegree) + std::sqrt(20.0), 8 * std::cos(30 * kDegree) - std::sqrt(20.0)}},
      // With a longer than b only the plus sign leaves a triangle.
      {TriangleParts::TwoSidesAndOpposite, 10, 8, 30 * kDegree, {8 * std::cos(30 * kDegree) + std::sqrt(84.0)}},
      // b sin A = 4 reaches exactly to a = 4: one right triangle.
      {TriangleParts::TwoSidesAndOpposite, 4, 8, 30 * kDegree, {8 * std::cos(30 * kDegree)}},
      {TriangleParts::TwoSidesAndOpposite, 3, 8, 30 * kDegree, {}},
      {TriangleParts::ThreeSides, 1, 2, 3, {}},
      {TriangleParts::TwoAnglesAndOpposite, 100 * kDegree, 80 * kDegree, 5, {}},
      {TriangleParts::TwoSidesAndIncluded, 3, 180 * kDegree, 4, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(each.parts) << ": " << each.first << ", " << each.second << ", "
                                    << each.third);
    const std::vector<Triangle> solutions = SolveTriangle(each.parts, each.first, each.second, each.third);
    ASSERT_EQ(solutions.size(), each.thirdSides.size());
    for (std::size_t i = 0; i < solutions.size(); ++i) {
      EXPECT_NEAR(solutions[i].sideC, each.thirdSides[i], 1e-6);
      ExpectClosed(solutions[i]);
    }
  }
}

TEST_F(CogoTest, TheTriangleScreenListsBothSolutionsOfTwoSidesAndAnOppositeAngle) {
  constexpr ControlId kTriangles{32852};
  constexpr ControlId kKnown{1001};
  constexpr ControlId kSideA{401};
  constexpr ControlId kSideB{402};
  constexpr ControlId kSideC{403};
  constexpr ControlId kAngleA{404};
  Run(kTriangles, [&] {
    surveyor.Choose(kKnown, "Sides a, b, angle A");
    EXPECT_FALSE(surveyor.IsVisible(kSideC));
    surveyor.Type({kSideA, kRowEdit}, "6");
    surveyor.Type({kSideB, kRowEdit}, "8");
    surveyor.Type({kAngleA, kRowEdit}, "30");
    surveyor.Click(kSolve);
    const std::string report = Results();
    for (const char* line : {"Solution 1", "Side c 11.400 m", "Angle B 41°48'37\"", "Solution 2", "Side c 2.456 m",
                             "Angle B 138°11'23\""}) {
      EXPECT_THAT(report, HasSubstr(line));
    }
    TakePictures("triangle");
    surveyor.Type({kSideA, kRowEdit}, "3");
    surveyor.ExpectMessage(TextId{22157});
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
