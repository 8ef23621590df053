#include "corvane/controls/rows/compound_control.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/pages/stake_point_page.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/stakeout_records.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kPoint{610};
constexpr ControlId kIncrement{897};
constexpr ControlId kNextPoint{879};
constexpr ControlId kHorizontalDistance{401};
constexpr ControlId kHorizontalDistanceCaption{1545};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kInOut{611};
constexpr ControlId kLeftRight{906};
constexpr ControlId kCutFill{909};
constexpr ControlId kDesignElevation{1174};
constexpr DialogId kPointPage{1957};
constexpr DialogId kSolutionPage{1958};
constexpr DialogId kMeasurePage{20683};
constexpr ControlId kWizardTitle{538};
constexpr TextId kOccupiedPoint{2222};
constexpr TextId kOnStation{2586};
constexpr TextId kNoIncrementedPoint{3330};

class StakePoint : public StakeWizardTest {
 protected:
  StakePoint() {
    job.AddPoint("20", {1020, 1030, 11}, "Peg");
    job.AddPoint("21", {1000, 1030, 12});
    job.AddPoint("22", {1000.0005, 1000, 12});
    GetSettings().m_stake.stakePointIncrement = 1;
  }

  /// In the open wizard: stakes the point and zeroes the circle on it from the solution page.
  void ZeroCircleOn(const QString& point) {
    constexpr ControlId kOrientCircle{696};
    constexpr TextId kAskToReorient{2976};
    surveyor.Type({kPoint, kRowEdit}, point);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.ExpectMessage(kAskToReorient, DialogResult::Yes);
    surveyor.Click(kOrientCircle);
  }
};

TEST_F(StakePoint, OnAScaledGridTheDistanceToTurnToIsTheOneTheInstrumentMeasures) {
  // 20 m east and 30 m north of the station: √1300 = 36.0555 on the grid, 36.0555 / 0.9996 = 36.0700 on the ground.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  CStakePointWizard wizard(JobHandle(job, GetSettings()));
  surveyor.Run(wizard, [&] {
    surveyor.Type({kPoint, kRowEdit}, "20");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_EQ(surveyor.Text(kHorizontalDistanceCaption), "Ground distance");
    EXPECT_EQ(surveyor.Text(kHorizontalDistance), "36.070 m");
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("stake_ground_distance_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    surveyor.Cancel();
  });
}

TEST_F(StakePoint, APointIsStakedAndThePageStepsOnToTheNext) {
  CStakePointWizard wizard(JobHandle(job, GetSettings()));
  surveyor.Run(wizard, [&] {
    surveyor.Type({kPoint, kRowEdit}, "20");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_EQ(surveyor.Text(kHorizontalDistance), "36.056 m");
    EXPECT_EQ(surveyor.Text(kHorizontalDistanceCaption), "Horizontal distance") << "an unscaled grid is the ground";
    surveyor.Picture("stake_point_solution");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));
    EXPECT_EQ(surveyor.Text(kWizardTitle), "Stake Points") << "the measure page names its wizard";
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kInOut), "0.507 m");
    EXPECT_EQ(surveyor.Text(kLeftRight), "0.844 m");
    surveyor.Click(kStore);
    ASSERT_TRUE(surveyor.IsOpen(kPointPage));
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
      return surveyor.Text({kPoint, kRowEdit}) == "21";
    })) << "the next point in name order";
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_EQ(stakes[0]->m_DesignPointId, job.Point("20").GetMetaDataId());
  EXPECT_EQ(wizard.m_description, "Stake 20");
}

TEST_F(StakePoint, InAJobInFeetTheDistanceToTurnToAndTheMovesNameTheirUnit) {
  // The distances of the point above in US survey feet: 36.0555 m is 118.292 ft, the rod 0.5073 m (1.664 ft) short
  // and 0.8442 m (2.770 ft) to the right, 0.3 m (0.984 ft) over the peg at 11 m, 36.089 ft.
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  // The manual instrument's one mode, whose long name must not push the moves out of sight.
  instrument.Change([](test::ScriptedState& state) {
    state.m_edmModes = {state.m_edmMode = instruments::CEdmMode{"As set on the instrument"}};
  });
  CStakePointWizard wizard(JobHandle(job, GetSettings()));
  surveyor.Run(wizard, [&] {
    surveyor.Type({kPoint, kRowEdit}, "20");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_EQ(surveyor.Text(kHorizontalDistance), "118.292 usft");
    surveyor.Next();
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kInOut), "1.664 usft");
    EXPECT_EQ(surveyor.Text(kLeftRight), "2.770 usft");
    EXPECT_EQ(surveyor.Text(kCutFill), "0.984 usft");
    EXPECT_EQ(surveyor.Text(kDesignElevation), "36.089 usft");
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("stake_in_feet_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
    }
    surveyor.Cancel();
  });
}

TEST_F(StakePoint, ThePointMayBePickedOnTheMapFromALine) {
  constexpr DialogId kPicker{1861};
  constexpr ControlId kPickerMap{469};
  constexpr ControlId kSnappingTool{33098};
  CStakePointWizard wizard(JobHandle(job, GetSettings()));
  surveyor.Run(wizard, [&] {
    surveyor.Expect(kPicker, [&] {
      EXPECT_NE(surveyor.Find({kPickerMap, kSnappingTool}), nullptr);
      surveyor.Cancel();
    });
    surveyor.Click({kPoint, kRowMapButton});
    surveyor.Cancel();
  });
}

TEST_F(StakePoint, TheStationItselfAndPointsOnItAreRefused) {
  CStakePointWizard wizard(JobHandle(job, GetSettings()));
  surveyor.Run(wizard, [&] {
    surveyor.Type({kPoint, kRowEdit}, "1");
    surveyor.ExpectMessage(kOccupiedPoint);
    surveyor.Next();
    surveyor.Type({kPoint, kRowEdit}, "22");
    surveyor.ExpectMessage(kOnStation);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kPointPage));
    surveyor.Type({kIncrement}, "5");
    surveyor.ExpectMessage(kNoIncrementedPoint);
    surveyor.Click(kNextPoint);
    surveyor.Cancel();
  });
}

// The next point button steps by the increment: through the name order by one, to the name made by a larger step,
// or only checks the name with none; a step that finds nothing says why and leaves the name. A name that is no point
// of the job is refused by its row before any step.
TEST_F(StakePoint, TheNextPointButtonStepsByTheIncrementAndSaysWhyItFoundNone) {
  struct Step {
    const char* from;
    const char* increment;
    const char* reached;
    QString message;  // empty when a point is found
  };
  const Step steps[] = {
      {"20", "2", "22", {}},
      {"22", "-2", "20", {}},
      {"21", "0", "21", {}},
      {"22", "1", "22", LoadResourceString(TextId{2481})},
      {"1", "-1", "1", LoadResourceString(TextId{3467})},
      {"21", "3", "21", LoadResourceString(kNoIncrementedPoint)},
      {"23", "0", "23", FormatResourceStringValue(TextId{2162}, QString("23"))},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.from << " by " << step.increment);
    CStakePointWizard wizard(JobHandle(job, GetSettings()));
    surveyor.Run(wizard, [&] {
      surveyor.Type({kPoint, kRowEdit}, step.from);
      surveyor.Type({kIncrement}, step.increment);
      if (!step.message.isEmpty()) surveyor.ExpectMessage(step.message);
      surveyor.Click(kNextPoint);
      EXPECT_EQ(surveyor.Text({kPoint, kRowEdit}), step.reached);
      surveyor.Cancel();
    });
  }
  // The increment is kept for the next run once a point is accepted.
  CStakePointWizard wizard(JobHandle(job, GetSettings()));
  surveyor.Run(wizard, [&] {
    surveyor.Type({kPoint, kRowEdit}, "20");
    surveyor.Type({kIncrement}, "2");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.Cancel();
  });
  EXPECT_EQ(GetSettings().m_stake.stakePointIncrement, 2);
  EXPECT_EQ(StakeMemoryOfTheRun().lastStakeTargetName, "20");
}

TEST_F(StakePoint, TheCircleIsZeroedOnTheDesignAndTrustedOnlyWhenItReadsBackWithinFiveSeconds) {
  constexpr ControlId kOrientCircle{696};
  constexpr ControlId kTurnAngle{323};
  constexpr TextId kAskToReorient{2976};
  constexpr TextId kCircleCheckFailed{6462};
  // Pointed anywhere, the circle is set so that the direction to point 20 would read zero.
  constexpr double kPointing = 1.0;
  const double zeroed = mod2PI(kPointing - job.Sight({1020, 1030, 11}).m_horizontalAngle);
  instrument.SetCaps(InstCaps::KeyedIn, 0);
  for (const auto& [off, trusted] : {std::pair{4.0, true}, std::pair{6.0, false}}) {
    SCOPED_TRACE(off);
    job.Occupy("1");
    instrument.AimAt({kPointing, kHalfPi, kUnset});
    // What it reads before the circle is set, and after.
    instrument.QueueShot({kPointing, kHalfPi, kUnset});
    instrument.QueueShot({zeroed + off * kOneArcSecond, kHalfPi, kUnset});
    auto wizard = std::make_unique<CStakePointWizard>(JobHandle(job, GetSettings()));
    surveyor.Run(*wizard, [&] {
      surveyor.Type({kPoint, kRowEdit}, "20");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
      surveyor.ExpectMessage(kAskToReorient, DialogResult::Yes);
      if (!trusted) surveyor.ExpectMessage(kCircleCheckFailed);
      surveyor.Click(kOrientCircle);
      if (!trusted) return;
      // The read-back is 4" from the value set: so the value set is the one that zeroes the design.
      EXPECT_EQ(surveyor.Text(kTurnAngle), "0°00'04\"");
      // The setup now has the design direction at zero.
      const double azimuth = std::atan2(20.0, 30.0);
      EXPECT_NEAR(job.GetCurrentSetup().GetBacksightCircle(), mod2PI(-azimuth), 1e-9);
      surveyor.Cancel();
    });
    wizard.reset();
    EXPECT_FALSE(job.GetCurrentSetup().IsBacksightKnown()) << "a circle set for staking ends with the wizard";
  }
}

// Zeroed once, the circle reads zero towards the design; zeroing it again, as a surveyor may who is unsure the first
// tap took, leaves it so. Point 20 lies 20 m east and 30 m north of the station, oriented on grid north.
TEST_F(StakePoint, ZeroingTheCircleTwiceLeavesTheDesignAtZero) {
  constexpr ControlId kOrientCircle{696};
  const double zeroedBacksight = mod2PI(-std::atan2(20.0, 30.0));
  CStakePointWizard wizard(JobHandle(job, GetSettings()));
  surveyor.Run(wizard, [&] {
    ZeroCircleOn("20");
    EXPECT_NEAR(job.GetCurrentSetup().GetBacksightCircle(), zeroedBacksight, 1e-9);
    surveyor.Click(kOrientCircle);
    EXPECT_NEAR(job.GetCurrentSetup().GetBacksightCircle(), zeroedBacksight, 1e-9) << "asked once, turned once";
    surveyor.Back();
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(ControlId{323}), "0°00'00\"") << "the design reads zero from the setup too";
    surveyor.Cancel();
  });
}

// The circle zeroed for staking is forgotten with the wizard; a setup that the surveyor made since from the point page
// is their own and stays in force, also when the job is opened again. Point 21 lies due north of the station.
TEST_F(StakePoint, ASetupMadeAfterTheCircleWasZeroedOutlivesTheWizard) {
  CDbId zeroed;
  CDbId ownSetup;
  auto wizard = std::make_unique<CStakePointWizard>(JobHandle(job, GetSettings()));
  surveyor.Run(*wizard, [&] {
    ZeroCircleOn("20");
    zeroed = job.GetCurrentSetup().GetStationSetupRecordId();
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kPointPage));
    ownSetup = SetUpAnewFromTheSetupButton("21");
    surveyor.Cancel();
  });
  ASSERT_NE(ownSetup, zeroed) << "the setup button stores a setup of its own";
  wizard.reset();
  EXPECT_EQ(job.GetCurrentSetup().GetStationSetupRecordId(), ownSetup);
  EXPECT_TRUE(job.GetCurrentSetup().IsBacksightKnown());
  job.Reopen();
  EXPECT_EQ(job.GetCurrentSetup().GetStationSetupRecordId(), ownSetup) << "the reopened job resumes it";
  EXPECT_TRUE(job.GetCurrentSetup().IsBacksightKnown());
}

}  // namespace
}  // namespace corvane
