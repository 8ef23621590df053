#include "corvane/setup/level_checks.h"

#include <gtest/gtest.h>

#include "corvane/settings/settings.h"
#include "corvane/setup/level_loop.h"
#include "corvane/setup/reading_set.h"
#include "support/program/job_units.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using framework::DialogResult;
using Reading = LEV_Residual_Raw_Observation_Node;

constexpr TextId kTooLow{4200};
constexpr TextId kTooLong{4556};
constexpr TextId kWiresDisagree{4557};
constexpr TextId kSetupUnbalanced{4399};
constexpr TextId kLoopUnbalanced{4400};
constexpr int kBacksight = 0;
constexpr int kForesight = 2;

/// Electronic levelling with the shipped tolerances: 0.5 m clearance, 70 m sights, 1 m per setup, 10 m per loop.
class LevelChecks : public testing::Test {
 protected:
  LevelChecks() {
    GetSettings().m_level = {};
    GetSettings().m_level.method = LevelMethod::ElectronicLevel;
    loop.m_open = std::make_unique<LEV_LL_Loop_Open_Record>();
  }
  ~LevelChecks() override { GetSettings().m_level = {}; }

  void AddBacksight(double distance) { AddBacksightTo(set, distance); }
  static void AddBacksightTo(LEV_Residual_Set& setup, double distance) {
    auto node = std::make_unique<LEV_Residual_B_Node>();
    node->reading = std::make_unique<Reading>(Reading::Electronic(1.5, distance));
    ASSERT_TRUE(setup.AddBNode(std::move(node)));
  }

  LEV_Residual_Set set{"Loop1"};
  CLevelLoopObject loop;
  test::Surveyor surveyor;
};

TEST_F(LevelChecks, GroundClearanceAndSightLengthAtTheirLimits) {
  EXPECT_EQ(CheckLevelGroundClearance(GetSettings().m_level, kBacksight, &set, 0.5), LevelCheckResult::Passed);
  EXPECT_EQ(CheckLevelSightLength(GetSettings().m_level, kBacksight, &set, 70.0), LevelCheckResult::Passed);
  // Wires 2.2 and 1.5 times the stadia constant give 70.00000000000001: shown as 70.000 m, the limit itself.
  constexpr double kStadiaConstant = 100;
  EXPECT_EQ(CheckLevelSightLength(GetSettings().m_level, kBacksight, &set, (2.2 - 1.5) * kStadiaConstant),
            LevelCheckResult::Passed);

  surveyor.ExpectMessage(kTooLow, DialogResult::Yes);
  EXPECT_EQ(CheckLevelGroundClearance(GetSettings().m_level, kBacksight, &set, 0.5 - 2e-5),
            LevelCheckResult::TakeAgain);
  surveyor.ExpectMessage(kTooLong, DialogResult::Cancel);
  EXPECT_EQ(CheckLevelSightLength(GetSettings().m_level, kForesight, &set, 70.01), LevelCheckResult::Cancel);
  EXPECT_EQ(CheckLevelSightLength(GetSettings().m_level, kForesight, nullptr, 90), LevelCheckResult::Passed);
}

TEST_F(LevelChecks, AnAcceptedExceedanceIsNotAskedAgainForThatDirection) {
  surveyor.ExpectMessage(kTooLow, DialogResult::No);
  EXPECT_EQ(CheckLevelGroundClearance(GetSettings().m_level, kForesight, &set, 0.3), LevelCheckResult::Passed);
  EXPECT_EQ(CheckLevelGroundClearance(GetSettings().m_level, kForesight + 1, &set, 0.2),
            LevelCheckResult::Passed);  // no question
  surveyor.ExpectMessage(kTooLow, DialogResult::Yes);
  EXPECT_EQ(CheckLevelGroundClearance(GetSettings().m_level, kBacksight, &set, 0.3), LevelCheckResult::TakeAgain);
  set.Reset();
  surveyor.ExpectMessage(kTooLow, DialogResult::Yes);
  EXPECT_EQ(CheckLevelGroundClearance(GetSettings().m_level, kForesight, &set, 0.3), LevelCheckResult::TakeAgain);
}

TEST_F(LevelChecks, StadiaWiresMustBeEvenlySpaced) {
  GetSettings().m_level.method = LevelMethod::ThreeWire;
  GetSettings().m_level.checkWireReadings = true;
  GetSettings().m_level.wireReadingTolerance = 0.001;
  EXPECT_EQ(CheckLevelStadiaWires(GetSettings().m_level, kBacksight, &set, 1.289, 1.400, 1.512),
            LevelCheckResult::Passed);  // d = 0.001
  surveyor.ExpectMessage(kWiresDisagree, DialogResult::Yes);
  EXPECT_EQ(CheckLevelStadiaWires(GetSettings().m_level, kBacksight, &set, 1.285, 1.400, 1.512),
            LevelCheckResult::TakeAgain);
}

TEST_F(LevelChecks, SightsMustBalanceAtTheSetup) {
  // With no foresight yet there is nothing to balance.
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kBacksight, &set, 30, true, &loop), LevelCheckResult::Passed);
  AddBacksight(30);
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 29.2, true, &loop),
            LevelCheckResult::Passed);
  surveyor.ExpectMessage("The foresight is longer by 1.500", DialogResult::No);
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 31.5, true, &loop),
            LevelCheckResult::Passed);
  // Accepted for the foresights of this setup; the backsights are still checked.
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 40, true, &loop), LevelCheckResult::Passed);
  auto foresight = std::make_unique<LEV_Residual_F_Node>();
  foresight->reading = std::make_unique<Reading>(Reading::Electronic(1.0, 34));
  ASSERT_TRUE(set.AddFNode(std::move(foresight)));
  surveyor.ExpectMessage(kSetupUnbalanced, DialogResult::Yes);
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kBacksight, &set, 30, true, &loop),
            LevelCheckResult::TakeAgain);
}

// In a job in feet every figure of a warning is read in feet, and says so: 0.4 m under a clearance of 0.5 m, a 75 m
// sight against 70 m, 30 m and 31.5 m at a setup, and 30 m against 45 m over a loop allowed 10 m.
TEST_F(LevelChecks, EveryWarningGivesItsFiguresInTheJobsUnit) {
  test::JobUnitsScope units;
  units.units.distance = DistanceUnit::InternationalFeet;
  const LevelSettings& level = GetSettings().m_level;
  surveyor.ExpectMessage("reading 1.312 ift is below the ground clearance of 1.640 ift", DialogResult::Yes);
  EXPECT_EQ(CheckLevelGroundClearance(level, kBacksight, &set, 0.4), LevelCheckResult::TakeAgain);
  surveyor.ExpectMessage("246.063 ift is longer than 229.659 ift", DialogResult::Yes);
  EXPECT_EQ(CheckLevelSightLength(level, kBacksight, &set, 75), LevelCheckResult::TakeAgain);
  AddBacksight(30);
  surveyor.ExpectMessage(
      "Backsight 98.425 ift and foresight 103.346 ift do not balance at this setup. The foresight "
      "is longer by 4.921 ift.",
      DialogResult::Yes);
  EXPECT_EQ(CheckLevelSightBalance(level, kForesight, &set, 31.5, true, &loop), LevelCheckResult::TakeAgain);
  surveyor.ExpectMessage(
      "backsights 98.425 ift and foresights 147.638 ift differ by -49.213 ift, more than "
      "32.808 ift. The foresight is longer by 49.213 ift.",
      DialogResult::Yes);
  EXPECT_EQ(CheckLevelSightBalance(level, kForesight, &set, 45, false, &loop), LevelCheckResult::TakeAgain);
}

// Sights read off the staff in hundredths, times the stadia constant of 100, carry binary noise: 0.28 × 100 is
// 28.000000000000004. A difference shown as the 1.000 tolerance passes however it lands; one shown as 1.001 is over.
TEST_F(LevelChecks, ASightDifferenceAtTheToleranceAsShownPasses) {
  struct Case {
    double backsight;
    double foresight;
    bool warned;
  };
  constexpr double kStadiaConstant = 100;
  const Case cases[] = {
      {0.27 * kStadiaConstant, 0.28 * kStadiaConstant, false},
      {0.30 * kStadiaConstant, 0.31 * kStadiaConstant, false},
      {0.28 * kStadiaConstant, 0.27 * kStadiaConstant, false},
      {27, 28.001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.foresight);
    LEV_Residual_Set setup{"Loop1"};
    AddBacksightTo(setup, c.backsight);
    if (c.warned) surveyor.ExpectMessage(kSetupUnbalanced, DialogResult::Yes);
    EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &setup, c.foresight, true, &loop),
              c.warned ? LevelCheckResult::TakeAgain : LevelCheckResult::Passed);
  }
  // Over the loop, 10 m as shown is the tolerance itself.
  loop.m_backsightDistanceSum = 0.27 * kStadiaConstant * 10;
  loop.m_foresightDistanceSum = 0.28 * kStadiaConstant * 10;
  AddBacksight(0.27 * kStadiaConstant);
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 0.27 * kStadiaConstant, false, &loop),
            LevelCheckResult::Passed);
}

TEST_F(LevelChecks, SightsMustBalanceOverTheLoop) {
  loop.m_backsightDistanceSum = 100;
  loop.m_foresightDistanceSum = 95;
  AddBacksight(30);
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 40, false, &loop),
            LevelCheckResult::Passed);  // 130 to 135
  surveyor.ExpectMessage(kLoopUnbalanced, DialogResult::Yes);
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 46, false, &loop),
            LevelCheckResult::TakeAgain);  // 130 to 141
  loop.m_closed = true;
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 46, false, &loop),
            LevelCheckResult::Passed);
}

// The loop's warning says by how much one side's total is longer, the length the coming setups must make up on the
// other side, whatever the balance of the setup itself: a balanced setup of 30 m does not make it the setup's 1 m.
TEST_F(LevelChecks, TheLoopWarningSaysHowMuchTheLongerSideLeads) {
  struct Case {
    double backsightSum;
    double foresightSum;
    double foresight;
    const char* text;
  };
  const Case cases[] = {
      {100, 116.02, 30, "differ by -16.020 m, more than 10.000 m. The foresight is longer by 16.020 m."},
      {116.02, 100, 30, "differ by 16.020 m, more than 10.000 m. The backsight is longer by 16.020 m."},
      {100, 110, 32.5, "differ by -12.500 m, more than 10.000 m. The foresight is longer by 12.500 m."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LEV_Residual_Set setup{"Loop1"};
    AddBacksightTo(setup, 30);
    loop.m_backsightDistanceSum = c.backsightSum;
    loop.m_foresightDistanceSum = c.foresightSum;
    surveyor.ExpectMessage(c.text, DialogResult::Yes);
    EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &setup, c.foresight, false, &loop),
              LevelCheckResult::TakeAgain);
  }
}

// A repeated reading is questioned when it strays from the set's mean by a whole millimetre more than its tolerance;
// an excess of exactly 1 mm is questioned however the subtraction lands (25.011 less 25.000 is 0.010999999999999233).
TEST(LevelRepeatTolerance, AnExcessOfAMillimetreIsQuestioned) {
  struct Case {
    double mean;
    double repeat;
    double tolerance;
    bool questioned;
  };
  const Case cases[] = {
      {25.000, 25.0105, 0.010, false}, {25.000, 25.011, 0.010, true}, {25.000, 25.012, 0.010, true},
      {25.000, 24.989, 0.010, true},   {1.100, 1.103, 0.002, true},   {1.234, 1.236, 0.002, false},
      {1.500, 1.5025, 0.002, false},   {1.500, 1.500, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mean << " against " << c.repeat);
    EXPECT_EQ(ExceedsRepeatTolerance(c.mean - c.repeat, c.tolerance), c.questioned);
  }
}

// The peg test's wires are judged as the run's: wires 1.512 / 1.400 / 1.289 differ by 0.001, which is
// 0.0010000000000001119 as subtracted, and pass a tolerance of 0.001.
TEST(LevelStadiaWires, AnIntervalDifferenceAtTheToleranceAgrees) {
  EXPECT_FALSE(StadiaWiresDisagree(1.289, 1.400, 1.512, 0.001));
  EXPECT_TRUE(StadiaWiresDisagree(1.286, 1.400, 1.512, 0.001));
  EXPECT_TRUE(StadiaWiresDisagree(1.290, 1.400, 1.512, 0.001));
}

TEST_F(LevelChecks, SingleWireLevellingHasNoDistancesToCheck) {
  GetSettings().m_level.method = LevelMethod::SingleWire;
  EXPECT_EQ(CheckLevelSightLength(GetSettings().m_level, kBacksight, &set, 500), LevelCheckResult::Passed);
  EXPECT_EQ(CheckLevelSightBalance(GetSettings().m_level, kForesight, &set, 500, true, &loop),
            LevelCheckResult::Passed);
}

TEST(LevelMisclosureAllowance, GrowsWithTheRootOfTheLoopLength) {
  GetSettings().m_level.maxLoopMisclosure = 12;
  EXPECT_NEAR(ComputeLoopMisclosureAllowance(GetSettings().m_level, 2500, 0.004).allowed, 0.018974, 1e-6);
  EXPECT_EQ(ComputeLoopMisclosureAllowance(GetSettings().m_level, 0, 0.004).allowed, 0);
  const LevelMisclosureAllowance none = ComputeLoopMisclosureAllowance(GetSettings().m_level, platform::kUnset, 0.004);
  EXPECT_FALSE(platform::IsSet(none.allowed));
  EXPECT_EQ(none.allowedText, "---");
  EXPECT_NE(none.misclosureText, "---");
  GetSettings().m_level = {};
}

TEST(LevelTargetHeights, MustAgreeWithinAMillimetre) {
  EXPECT_TRUE(CheckBacksightTargetHeights(1.500, 1.5009));
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{5202});
  EXPECT_FALSE(CheckForesightTargetHeights(1.500, 1.501));
}

}  // namespace
}  // namespace corvane
