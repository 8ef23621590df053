/*
 * Checks the arithmetic under the navigator without a window or a receiver: which positions may be
 * used, how successive grid locations become a heading and a distance, and how repeated positions
 * become a mean. Positions are written as metres from a fixed place, so that limits in metres can
 * be tried on angles in radians. The guide and the average keep state between calls, so the order
 * of calls matters.
 */
#include "corvane/gnss/navigator/nmea_guidance.h"

#include <gtest/gtest.h>

#include <numbers>

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLatitude = 47.0 * kPi / 180.0;
constexpr double kLongitude = 8.0 * kPi / 180.0;
constexpr double kHeight = 400.0;
constexpr double kMetre = 1.0 / (kHeight + 6378000.0);

// Meridians close up towards the poles, so a metre east is a larger angle than a metre north:
// about 1.47 times at 47°.
LatLngHt At(double metresNorth, double metresEast = 0, double metresUp = 0) {
  return {kLatitude + metresNorth * kMetre, kLongitude + metresEast * kMetre / std::cos(kLatitude), kHeight + metresUp};
}

CRtkPositionOutputData Solution(LatLngHt at, SolutionType type = SolutionType::Autonomous) {
  CRtkPositionOutputData position;
  position.m_error = rtkReceiverError::Ok;
  position.m_position = at;
  position.m_solutionType = type;
  return position;
}

TEST(NavigatorPosition, OnlyARealPositionReadWithoutErrorIsUsable) {
  EXPECT_TRUE(IsUsableNavigatorPosition(Solution(At(0))));
  EXPECT_TRUE(IsUsableNavigatorPosition(Solution({0, 0, 0.5})));
  EXPECT_FALSE(IsUsableNavigatorPosition(Solution({0, 0, 0})));
  // Zero is judged with a tolerance: 1e-12 rad and half a millimetre are still no position, while
  // the half metre of height above was enough.
  EXPECT_FALSE(IsUsableNavigatorPosition(Solution({1e-12, -1e-12, 0.0005})));
  EXPECT_FALSE(IsUsableNavigatorPosition(Solution(At(0), SolutionType::Other)));
  EXPECT_FALSE(IsUsableNavigatorPosition(Solution(At(0), SolutionType::NoPosition)));
  EXPECT_FALSE(IsUsableNavigatorPosition(Solution({-9.99e7, kLongitude, kHeight})));
  EXPECT_FALSE(IsUsableNavigatorPosition(Solution({kLatitude, kUnset, kHeight})));
  CRtkPositionOutputData failed = Solution(At(0));
  failed.m_error = rtkReceiverError::Failed;
  EXPECT_FALSE(IsUsableNavigatorPosition(failed));
}

TEST(TargetGuide, TheFirstPositionMovesEastwardsAndTheArrowTurnsOnlyAfterAStepOfAMetre) {
  TargetGuide guide;
  const CLocation target{100, 200, 0};
  // The first update always counts as a move, with the heading to the east.
  TargetGuidance first = guide.Update({100, 100, 0}, target);
  EXPECT_TRUE(first.moved);
  EXPECT_NEAR(first.travelAzimuth, kPi / 2, 1e-12);
  // x is east and y is north, so a target 100 m along y lies at azimuth 0.
  EXPECT_NEAR(first.targetAzimuth, 0, 1e-12);
  EXPECT_NEAR(first.distance, 100, 1e-9);
  EXPECT_NEAR(first.northOffset, 100, 1e-9);
  EXPECT_NEAR(first.eastOffset, 0, 1e-9);

  // Less than a metre: the arrow keeps what it showed, the distance follows.
  TargetGuidance still = guide.Update({100.9, 100, 0}, target);
  EXPECT_FALSE(still.moved);
  EXPECT_NEAR(still.targetAzimuth, 0, 1e-12);
  EXPECT_NEAR(still.travelAzimuth, kPi / 2, 1e-12);
  EXPECT_NEAR(still.distance, std::hypot(0.9, 100), 1e-9);
  EXPECT_NEAR(still.eastOffset, -0.9, 1e-9);

  // Two metres south of the last position: the way of travel is south and the target lies north-west.
  TargetGuidance moved = guide.Update({100.9, 98.9, 0}, target);
  EXPECT_TRUE(moved.moved);
  // The step runs from the previous update, although that one did not count as a move: y goes from
  // 100 to 98.9, due south. Taken from the first position it would point south-east.
  EXPECT_NEAR(moved.travelAzimuth, kPi, 1e-9);
  // The offsets are -0.9 east and 101.1 north; the small negative angle is given as nearly a full
  // turn.
  EXPECT_NEAR(moved.targetAzimuth, 2 * kPi - std::atan2(0.9, 101.1), 1e-9);
}

TEST(ControlPositionAverage, TenAgreeingPositionsGiveTheirMeanAndStrayOnesAreNotCounted) {
  ControlPositionAverage average;
  EXPECT_TRUE(average.Add(At(0)));
  EXPECT_FALSE(average.Add(At(10.5)));
  EXPECT_FALSE(average.Add(At(0, -10.5)));
  EXPECT_FALSE(average.Add(At(0, 0, 10.5)));
  // Five odd passes add 2 m north and four even ones take 2 m off, so the mean of all ten is (10 -
  // 8) / 10 = 0.2 m north. The refused positions have no part in it.
  for (int i = 1; i < ControlPositionAverage::kPositions; ++i) {
    EXPECT_FALSE(average.IsComplete());
    EXPECT_TRUE(average.Add(At(i % 2 ? 2 : -2, 1, i % 2 ? 1 : -1)));
  }
  EXPECT_TRUE(average.IsComplete());
  EXPECT_FALSE(average.Add(At(0)));
  const LatLngHt mean = average.GetMean();
  EXPECT_NEAR((mean.latitude - kLatitude) / kMetre, 0.2, 1e-6);
  EXPECT_NEAR((mean.longitude - kLongitude) / kMetre * std::cos(kLatitude), 0.9, 1e-6);
  EXPECT_NEAR(mean.height - kHeight, 0.1, 1e-6);
}

TEST(ControlPositionAverage, HeightsCountOnlyWhenTheFirstPositionHadOne) {
  ControlPositionAverage withoutHeight;
  EXPECT_TRUE(withoutHeight.Add({kLatitude, kLongitude, kUnset}));
  EXPECT_FALSE(withoutHeight.Add(At(1)));
  EXPECT_TRUE(withoutHeight.Add({kLatitude, kLongitude, kUnset}));
  EXPECT_EQ(withoutHeight.GetCount(), 2);
  EXPECT_FALSE(IsSet(withoutHeight.GetMean().height));

  // A position without a height still counts, and leaves the mean height to the heights read.
  ControlPositionAverage withHeight;
  EXPECT_TRUE(withHeight.Add(At(0, 0, 2)));
  EXPECT_TRUE(withHeight.Add({kLatitude, kLongitude, kUnset}));
  EXPECT_TRUE(withHeight.Add(At(0, 0, 4)));
  EXPECT_EQ(withHeight.GetCount(), 3);
  // The heights are divided by their own number, (2 + 4) / 2 = 3, not by the three positions
  // counted.
  EXPECT_NEAR(withHeight.GetMean().height - kHeight, 3, 1e-9);
}

}  // namespace
}  // namespace corvane
