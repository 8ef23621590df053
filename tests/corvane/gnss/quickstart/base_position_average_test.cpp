/*
 * Feeds a running average of base positions one epoch at a time and checks the step returned, the
 * countdown and the mean. Agreeing epochs accumulate until the average is full, and one further
 * call reports completion. An epoch that does not fit discards what was gathered. Positions are
 * mostly written as metre offsets from one fixed place, so the expected means can be worked out by
 * hand.
 */
#include "corvane/gnss/quickstart/base_position_average.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace corvane {
namespace {

constexpr double kLatitude = 52.0 * std::numbers::pi / 180.0;
constexpr double kLongitude = 5.0 * std::numbers::pi / 180.0;
constexpr double kHeight = 50.0;
// One metre north, as the average's own sphere reckons it.
constexpr double kMetreNorth = 1.0 / (kHeight + 6378000.0);

LatLngHt At(double metresNorth, double metresUp = 0) {
  return {kLatitude + metresNorth * kMetreNorth, kLongitude, kHeight + metresUp};
}

TEST(BasePositionAverage, TenAgreeingEpochsGiveTheirMeanAndCountDownAsThePageShowsIt) {
  BasePositionAverage average;
  std::vector<int> countdown;
  double sum = 0;
  for (int epoch = 0; epoch < BasePositionAverage::kEpochs; ++epoch) {
    // North offsets run 0, 2, 4 and repeat, summing to 18 m over ten epochs, a mean of 1.8 m.
    // Heights climb by 0.5 m to 4.5 m, a mean of 2.25 m.
    const double north = epoch % 3 * 2.0;  // within 10 m of the running mean
    sum += north;
    EXPECT_EQ(average.Add(true, 8, At(north, epoch * 0.5)), BaseAverageStep::Averaging);
    countdown.push_back(average.GetCountdown());
  }
  // The first epoch leaves the countdown at 10 and the second takes it to 8, so 9 is never shown.
  EXPECT_EQ(countdown, (std::vector<int>{10, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(average.IsComplete()) << "the tenth epoch is announced on the next poll";
  // A position 500 m away would count as a move if it were compared, and would spoil the mean if
  // it were added.
  EXPECT_EQ(average.Add(true, 8, At(500)), BaseAverageStep::Complete) << "the eleventh is not compared";
  EXPECT_TRUE(average.IsComplete());
  EXPECT_NEAR(average.GetAverage().latitude, At(sum / 10).latitude, 1e-12);
  EXPECT_NEAR(average.GetAverage().height, kHeight + 0.5 * 45 / 10, 1e-9);
  // Once final, even an invalid epoch without satellites does not reset the average.
  EXPECT_EQ(average.Add(false, 0, {}), BaseAverageStep::Finished) << "a final average stays";
}

// A base on the 180th meridian reports longitudes on both sides of it, a few metres apart: they agree, and their mean
// lies on the meridian, where each was taken as a move of a whole world and the average never came.
TEST(BasePositionAverage, EpochsOnBothSidesOfThe180thMeridianAverageOnIt) {
  constexpr double kFiji = -16.8 * std::numbers::pi / 180.0;
  const double metreEast = kMetreNorth / std::cos(kFiji);
  BasePositionAverage average;
  for (int epoch = 0; epoch < BasePositionAverage::kEpochs; ++epoch) {
    // Five epochs at -2 m and five at 3 m average 0.5 m east. `std::remainder` wraps the eastern
    // ones to just above -pi, so a plain mean of the raw longitudes would fall near zero.
    const double metres = epoch % 2 == 0 ? -2.0 : 3.0;  // west of the meridian, then east of it
    const double longitude = std::remainder(std::numbers::pi + metres * metreEast, 2 * std::numbers::pi);
    EXPECT_EQ(average.Add(true, 8, {kFiji, longitude, kHeight}), BaseAverageStep::Averaging) << epoch;
  }
  EXPECT_EQ(average.Add(true, 8, {kFiji, std::numbers::pi, kHeight}), BaseAverageStep::Complete);
  // Wrapping the difference measures the offset correctly whether the mean is given near pi or
  // near -pi.
  const double offMeridian = std::remainder(average.GetAverage().longitude - std::numbers::pi, 2 * std::numbers::pi);
  EXPECT_NEAR(offMeridian / metreEast, 0.5, 1e-6) << "half a metre east of it";
  EXPECT_LE(std::abs(average.GetAverage().longitude), std::numbers::pi);
}

TEST(BasePositionAverage, AnEpochThatCannotJoinStartsTheAverageAgain) {
  struct Case {
    const char* what;
    bool valid;
    int satellites;
    LatLngHt position;
    BaseAverageStep step;
  };
  // The two epochs fed first average 0.5 m north, so 11 m north is 10.5 m from the running mean,
  // just past the 10 m limit.
  const Case cases[] = {
      {"no position", false, 8, At(0), BaseAverageStep::NoPosition},
      {"three satellites", true, 3, At(0), BaseAverageStep::TooFewSatellites},
      {"11 m higher", true, 8, At(0, 11), BaseAverageStep::Moved},
      {"11 m north", true, 8, At(11), BaseAverageStep::Moved},
  };
  for (const Case& c : cases) {
    BasePositionAverage average;
    ASSERT_EQ(average.Add(true, 8, At(0)), BaseAverageStep::Averaging);
    ASSERT_EQ(average.Add(true, 8, At(1)), BaseAverageStep::Averaging);
    EXPECT_EQ(average.Add(c.valid, c.satellites, c.position), c.step) << c.what;
    // A countdown of 10 also follows a first accepted epoch, so the invalid average is what shows
    // that the rejected position did not start the new one.
    EXPECT_FALSE(average.GetAverage().IsValid()) << c.what;
    EXPECT_EQ(average.GetCountdown(), BasePositionAverage::kEpochs) << c.what;
  }
  BasePositionAverage average;
  ASSERT_EQ(average.Add(true, 8, At(0)), BaseAverageStep::Averaging);
  // Together with the 11 m case above, this brackets the height limit between 9 m and 11 m.
  EXPECT_EQ(average.Add(true, 8, At(0, 9)), BaseAverageStep::Averaging) << "9 m in height is accepted";
}

}  // namespace
}  // namespace corvane
