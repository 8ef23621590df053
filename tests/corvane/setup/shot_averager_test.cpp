/*
 * Adds shots one at a time and follows how those already kept decide whether the next is taken and
 * whether the mean is acceptable.
 */
#include "corvane/setup/shot_averager.h"

#include "corvane/setup/current_setup.h"
#include "corvane/setup/field_work.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

TEST(ShotAverager, AveragesAcrossZeroAndRefusesOutliersFromTheFifthShot) {
  JobBuilder job;
  CShotAverager averager;
  averager.SetAcceptance(3, 0.001);
  const auto add = [&](double seconds, double distance) {
    return averager.AddShot(RawShot(WithinTurn(seconds * kSecond), 1.5, distance));
  };
  EXPECT_TRUE(add(-3, 100.000) && add(5, 100.002));
  EXPECT_FALSE(averager.IsAcceptable());
  EXPECT_TRUE(add(-1, 100.004));
  EXPECT_TRUE(averager.IsAcceptable());
  EXPECT_TRUE(add(3, 100.002));
  EXPECT_FALSE(averager.IsAcceptable()) << "the distances deviate by 1.6 mm";

  EXPECT_FALSE(add(1, 100.008));
  // The four kept angles average 1 second with a deviation of 3.65. This shot is 12 off, beyond
  // three deviations (10.95); the next, 10 off, is within them.
  EXPECT_FALSE(add(-11, 100.002));
  EXPECT_TRUE(add(-9, 100.002));
  const CShotData mean = averager.GetAverageShot(job.GetCurrentSetup());
  // The kept angles -3, 5, -1, 3 and -9 average -1 second.
  EXPECT_NEAR(mean.m_horizontalAngle, 360 * kDegree - kSecond, 1e-12);
  EXPECT_NEAR(mean.m_slopeDistance, 100.002, 1e-12);
}

}  // namespace
}  // namespace corvane
