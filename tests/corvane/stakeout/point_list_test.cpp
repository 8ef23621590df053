#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/stake_handover.h"
#include "corvane/settings/globals.h"
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"
#include "corvane/stakeout/wizard/design_points.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/ui/theme.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kStakePoints{32816};
constexpr ControlId kJobPoint{610};
constexpr ControlId kDesignPoint{611};
constexpr ControlId kNextPoint{879};
constexpr ControlId kSourceMenu{3628};
constexpr ControlId kDesignPointsOnly{57329};
constexpr ControlId kNextPointMenu{3630};
constexpr ControlId kNearest{57327};
constexpr ControlId kInfoDescription{3351};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kInOut{611};
constexpr ControlId kLeftRight{906};
constexpr ControlId kCutFill{909};
constexpr TextId kNoMorePoints{7363};
constexpr TextId kPassedEnd{7380};

/// Points 20 (a peg) to 23 north-east of the station, 21 and 23 design points.
class PointList : public StakeWizardTest {
 protected:
  PointList() {
    job.AddPoint("20", {1020, 1030, 11}, "Peg");
    job.AddPoint("21", {1025, 1040, 11});
    job.AddPoint("22", {1021, 1031, 11});
    job.AddPoint("23", {1050, 1050, 11});
    for (const char* name : {"21", "23"}) EXPECT_TRUE(SetStakeMarks(job, job.Point(name), true, false));
    GetJobDesignPoints(job).Rebuild();
    GetSettings().m_stake.setupTypeChoice = 0;
    GetSettings().m_stake.nextPointChoice = 0;
    GetSettings().m_stake.stakePointIncrement = 1;
  }

  /// Runs the wizard from its command under the script, which must close it; it opens on `page`.
  void StakePoints(const test::Surveyor::Script& script, DialogId page = CStakePointListSetup::kPageId) {
    StakeFromTheMenu(kStakePoints, page, script);
  }
  CStakePointListWizard& Wizard() const { return dynamic_cast<CStakePointListWizard&>(surveyor.Front()); }
  /// From the setup page, past the solution page, a rod measured 0.4 m east and 0.9 m south of point 20.
  void MeasureNearPoint20() {
    surveyor.Type(kJobPoint, "20");
    surveyor.Next();
    surveyor.Next();
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
  }
  QString PointName() const { return Wizard().m_setup.m_pointName; }
};

TEST_F(PointList, APointIsStakedThroughTheSolutionAndStakePagesAndTheNextIsOfferedOnReturn) {
  GetJobDocument()->NextNames().currentPoint = "1";
  StakePoints([&] {
    surveyor.Resize(platform::kSmallestWindow);
    surveyor.Type(kJobPoint, "20");
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInfoDescription) == "Peg"; }))
        << "the typed point's description, before anything was stored";
    surveyor.Picture("point_list_setup");
    surveyor.Resize(platform::kUsualWindow);
    surveyor.Next();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeSolved::kPageId) << "a manual instrument cannot turn by itself";
    surveyor.Next();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeGun::kPageId);
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    // As worked out for the stake page: 0.507 out, 0.844 left, a cut of 0.300.
    EXPECT_EQ(surveyor.Text(kInOut), "0.507 m");
    EXPECT_EQ(surveyor.Text(kLeftRight), "0.844 m");
    EXPECT_EQ(surveyor.Text(kCutFill), "0.300 m");
    surveyor.Click(kStore);
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakePointListSetup::kPageId);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return PointName() == "21"; })) << "on to the next point";
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.Point("20").IsStaked());
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_EQ(stakes.front()->m_DesignPointId, job.Point("20").GetMetaDataId());
  EXPECT_EQ(GetJobDesignPoints(job).LastPointListName(), "21") << "kept for the next run";
  EXPECT_EQ(StakeMemoryOfTheRun().lastStakedPointName, "2")
      << "numbered on from the point stored last, not from the design";
}

TEST_F(PointList, AfterAStakeTheNextPointsSolutionTellsWhereToTurnInAJobInFeet) {
  constexpr ControlId kTurnAngle{323};
  constexpr ControlId kZenith{880};
  constexpr ControlId kHorizontalDistance{401};
  constexpr ControlId kVerticalDistance{557};
  constexpr ControlId kTurnAngleCaption{3793};
  constexpr ControlId kVerticalDistanceCaption{298};
  constexpr ControlId kFromTheRod{1481};
  constexpr ControlId kRodClock{1484};
  constexpr ControlId kRodDistance{1485};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  StakePoints([&] {
    MeasureNearPoint20();
    surveyor.Back();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeSolved::kPageId);
    EXPECT_TRUE(surveyor.IsVisible(kFromTheRod)) << "the rod just measured, seen from the point it was aimed at";
    // The rod 0.4 m east and 0.9 m south of 20: 0.985 m = 3.231 US ft, at 4 o'clock as one faces the instrument
    // (the instrument lies at 215°, the design at 336°, 121° further round).
    EXPECT_EQ(surveyor.Text(kRodClock), "Design point at 4 o'clock");
    EXPECT_EQ(surveyor.Text(kRodDistance), "HD: 3.231 usft");
    EXPECT_FALSE(surveyor.IsVisible(kTurnAngleCaption)) << "no caption is left without its value";
    surveyor.Picture("guidance_from_the_rod");
    surveyor.Next();
    KeyInShotTo({1020.4, 1029.1, 11.3});
    surveyor.Click(kMeasure);
    surveyor.Click(kStore);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return PointName() == "21"; }));
    surveyor.Next();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeSolved::kPageId);
    // 21 lies 25 m east and 40 m north of the station, 1 m above it; the circle reads 0.25 rad (14°19'26") on grid
    // north: 14°19'26" + atan(25 / 40) = 46°19'46"; √2225 = 47.170 m = 154.757 US ft; 1 m = 3.281 US ft; the pole
    // 1.80 over the point and the instrument 1.55 over the station: 90° − atan(1.25 / 47.170) = 88°28'55".
    EXPECT_FALSE(surveyor.IsVisible(kFromTheRod)) << "the rod measured for 20 says nothing of 21";
    EXPECT_TRUE(surveyor.IsVisible(kTurnAngle));
    EXPECT_EQ(surveyor.Text(kTurnAngle), "46°19'46\"");
    EXPECT_EQ(surveyor.Text(kZenith), "88°28'55\"");
    EXPECT_EQ(surveyor.Text(kHorizontalDistance), "154.757 usft");
    EXPECT_EQ(surveyor.Text(kVerticalDistance), "3.281 usft");
    EXPECT_EQ(surveyor.Text(kVerticalDistanceCaption), "Design point above the station mark")
        << "from mark to mark, which the zenith to the pole is not";
    for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("turn_to_the_next_point_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    surveyor.CloseWindow();
  });
}

// The circle zeroed on the design after the rod was measured: the rod has not moved, so coming back to the solution
// it is still told the design point at 4 o'clock, 0.985 m away, and the design now reads zero.
TEST_F(PointList, TheRodMeasuredBeforeTheCircleIsZeroedIsStillToldWhereTheDesignIs) {
  constexpr ControlId kOrientCircle{696};
  constexpr TextId kAskToReorient{2976};
  constexpr ControlId kRodClock{1484};
  constexpr ControlId kRodDistance{1485};
  StakePoints([&] {
    MeasureNearPoint20();
    surveyor.Back();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeSolved::kPageId);
    ASSERT_EQ(surveyor.Text(kRodClock), "Design point at 4 o'clock");
    surveyor.ExpectMessage(kAskToReorient, DialogResult::Yes);
    surveyor.Click(kOrientCircle);
    EXPECT_NEAR(job.GetCurrentSetup().GetBacksightCircle(), mod2PI(-std::atan2(20.0, 30.0)), 1e-9);
    surveyor.Next();
    surveyor.Back();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeSolved::kPageId);
    EXPECT_EQ(surveyor.Text(kRodClock), "Design point at 4 o'clock");
    EXPECT_EQ(surveyor.Text(kRodDistance), "HD: 0.985 m");
    surveyor.CloseWindow();
  });
}

// From the menu: the circle zeroed on point 20, then a new setup on the station backsighting point 21 from the setup
// page's button. Closing the wizard leaves the surveyor's setup in force, and the reopened job resumes it.
TEST_F(PointList, ASetupMadeAfterTheCircleWasZeroedOutlivesTheWizard) {
  constexpr ControlId kOrientCircle{696};
  constexpr TextId kAskToReorient{2976};
  CDbId zeroed;
  CDbId ownSetup;
  StakePoints([&] {
    surveyor.Type(kJobPoint, "20");
    surveyor.Next();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakeSolved::kPageId);
    surveyor.ExpectMessage(kAskToReorient, DialogResult::Yes);
    surveyor.Click(kOrientCircle);
    zeroed = job.GetCurrentSetup().GetStationSetupRecordId();
    surveyor.Back();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CStakePointListSetup::kPageId);
    ownSetup = SetUpAnewFromTheSetupButton("21");
    surveyor.CloseWindow();
  });
  ASSERT_NE(ownSetup, zeroed) << "the setup button stores a setup of its own";
  EXPECT_EQ(job.GetCurrentSetup().GetStationSetupRecordId(), ownSetup);
  EXPECT_TRUE(job.GetCurrentSetup().IsBacksightKnown());
  job.Reopen();
  EXPECT_EQ(job.GetCurrentSetup().GetStationSetupRecordId(), ownSetup) << "the reopened job resumes it";
}

TEST_F(PointList, AnInstrumentThatTurnsIsTurnedToTheDesignAsTheSettingSays) {
  // 20 lies 20 m east and 30 m north of the station and 1 m above it: the circle reads 0.25 rad on grid north, so
  // 0.25 + atan(20 / 30) towards it, and the pole 1.80 over it seen from 1.55 over the station: 90° − atan(1.25 /
  // √1300).
  const double towards20 = 0.25 + std::atan2(20.0, 30.0);
  const double zenithOf20 = kHalfPi - std::atan2(1.25, std::sqrt(1300.0));
  constexpr double kZenithHeld = 1.4;
  job.AddPoint("30", {1000, 1040});  // No elevation: 40 m north, the circle at 0.25.
  struct Case {
    int turnGun;
    const char* point;
    bool turnsOnEntry;
    double circle;
    double zenith;
  };
  const Case cases[]{
      {3, "20", true, towards20, zenithOf20},   {2, "20", true, towards20, kZenithHeld},
      {3, "30", true, 0.25, kZenithHeld},       {1, "20", false, towards20, zenithOf20},
      {0, "20", false, towards20, kZenithHeld},
  };
  instrument.SetCaps(InstCaps::KeyedIn, 0);
  instrument.SetCaps(InstCaps::CanTurn);
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << "TurnGun " << each.turnGun << " to " << each.point);
    GetSettings().m_stake.turnGun = each.turnGun;
    instrument.Change([&](test::ScriptedState& state) { state.m_pointing = {.m_circle = 3, .m_zenith = kZenithHeld}; });
    StakePoints([&] {
      surveyor.Type(kJobPoint, each.point);
      surveyor.Next();
      EXPECT_EQ(Wizard().GetCurrentPageId(), each.turnsOnEntry ? CStakeGun::kPageId : CStakeSolved::kPageId)
          << "an instrument that turns to the design itself needs no page that says where to turn";
      if (!each.turnsOnEntry) {
        EXPECT_EQ(instrument.State().m_pointing.m_circle, 3) << "not turned before it is asked to";
        surveyor.Next();
        constexpr ControlId kTurn{967};
        surveyor.Click(kTurn);
      }
      EXPECT_NEAR(instrument.State().m_pointing.m_circle, each.circle, 1e-9);
      EXPECT_NEAR(instrument.State().m_pointing.m_zenith, each.zenith, 1e-9);
      surveyor.CloseWindow();
    });
  }
}

TEST_F(PointList, ATurnToTheDesignThatTheInstrumentRefusedIsSaidSo) {
  constexpr TextId kTurnRefused{1398};
  constexpr ControlId kTurn{967};
  instrument.SetCaps(InstCaps::KeyedIn, 0);
  instrument.SetCaps(InstCaps::CanTurn);
  GetSettings().m_stake.turnGun = 0;
  instrument.Change([](test::ScriptedState& state) {
    state.m_pointing = {.m_circle = 3, .m_zenith = 1.4};
    state.m_refusesTurns = true;
  });
  StakePoints([&] {
    surveyor.Type(kJobPoint, "20");
    surveyor.Next();
    surveyor.Next();
    surveyor.ExpectMessage(kTurnRefused);
    surveyor.Click(kTurn);
    EXPECT_EQ(instrument.Count("TurnTo"), 1);
    EXPECT_EQ(instrument.State().m_pointing.m_circle, 3) << "where it was";
    EXPECT_EQ(Wizard().GetCurrentPageId(), CStakeGun::kPageId);
    surveyor.CloseWindow();
  });
}

TEST_F(PointList, AStakeThatTheJobCannotTakeIsSaidSoAndTheMeasurementStaysForAnotherTry) {
  constexpr TextId kPointNotStored{8931};
  const auto stakes = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().size(); };
  StakePoints([&] {
    MeasureNearPoint20();
    {
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kStore);
    }
    EXPECT_EQ(Wizard().GetCurrentPageId(), CStakeGun::kPageId);
    EXPECT_EQ(stakes(), 0u);
    EXPECT_FALSE(job.Point("20").IsStaked());
    surveyor.Click(kStore);
    EXPECT_EQ(Wizard().GetCurrentPageId(), CStakePointListSetup::kPageId);
    surveyor.CloseWindow();
  });
  EXPECT_EQ(stakes(), 1u);
  EXPECT_TRUE(job.Point("20").IsStaked());
}

TEST_F(PointList, TheNearestSearchOffersEachPointOnceAndNeverTheStation) {
  StakePoints([&] {
    surveyor.ExpectMenu(kNearest);
    surveyor.Click(kNextPointMenu);
    surveyor.Type(kJobPoint, "20");
    QStringList offered;
    for (int i = 0; i < 3; ++i) {
      surveyor.Click(kNextPoint);
      offered << PointName();
    }
    // From 20: 22 is 1.4 away, then from 22 the nearer of 21 (9.5) and 23 (35.5), then 23.
    EXPECT_EQ(offered, (QStringList{"22", "21", "23"}));
    surveyor.ExpectMessage(kNoMorePoints);
    surveyor.Click(kNextPoint);
    surveyor.CloseWindow();
  });
}

// The job's points in name order are 1 (the station), 20, 21, 22 and 23.
TEST_F(PointList, TheNameIncrementStepsThroughTheJobAndSaysWhereItCannot) {
  constexpr ControlId kIncrement{897};
  struct Step {
    const char* from;
    const char* increment;
    unsigned message;  ///< 0 for none
    const char* offered;
  };
  const Step steps[] = {
      {"20", "2", 0, "22"},     {"23", "1", 7416, "1"},  // past the last point, round to the first after saying so
      {"1", "-1", 3467, "1"},                            // before the first, only said
      {"21", "-2", 3330, "21"},                          // no point 19
      {"22", "-1", 0, "21"},
  };
  StakePoints([&] {
    for (const Step& step : steps) {
      SCOPED_TRACE(QString("%1 by %2").arg(step.from, step.increment).toStdString());
      surveyor.Type(kJobPoint, step.from);
      surveyor.Type({kIncrement}, step.increment);
      if (step.message != 0) surveyor.ExpectMessage(TextId{step.message});
      surveyor.Click(kNextPoint);
      EXPECT_EQ(PointName(), step.offered);
    }
    surveyor.CloseWindow();
  });
}

TEST_F(PointList, TheDesignPointStepComesRoundAtTheEndOfTheList) {
  StakePoints([&] {
    surveyor.ExpectMenu(kDesignPointsOnly);
    surveyor.Click(kSourceMenu);
    EXPECT_TRUE(surveyor.IsVisible(kDesignPoint));
    EXPECT_FALSE(surveyor.IsVisible(kJobPoint));
    for (const QSize size : {platform::kSmallestWindow, platform::kUsualWindow}) {
      surveyor.Resize(size);
      EXPECT_FALSE(ScrollsSideways(surveyor)) << "the counts and the manage button fit " << size.width() << " pixels";
    }
    surveyor.Type(kDesignPoint, "20");
    surveyor.Click(kNextPoint);
    EXPECT_EQ(PointName(), "21") << "from a point off the list, its first point, without a word";
    surveyor.Click(kNextPoint);
    EXPECT_EQ(PointName(), "23");
    surveyor.ExpectMessage(kPassedEnd);
    surveyor.Click(kNextPoint);
    EXPECT_EQ(PointName(), "21");
    surveyor.Picture("point_list_design");
    surveyor.CloseWindow();
  });
}

TEST_F(PointList, TheDesignPointStepGoesOnFromAPointJustStakedPastThoseLeftBehind) {
  // 20 is a design point left for later; 21 has just been staked.
  EXPECT_TRUE(SetStakeMarks(job, job.Point("20"), true, false));
  EXPECT_TRUE(SetStakeMarks(job, job.Point("21"), true, true));
  GetJobDesignPoints(job).Rebuild();
  StakePoints([&] {
    surveyor.ExpectMenu(kDesignPointsOnly);
    surveyor.Click(kSourceMenu);
    surveyor.Type(kDesignPoint, "21");
    surveyor.Click(kNextPoint);
    EXPECT_EQ(PointName(), "23") << "the next after 21, not the first left unstaked";
    surveyor.CloseWindow();
  });
}

// The nearest design point search offers 23 from 21 and then has nothing left to offer: 21 is still to stake, so
// the surveyor is told that the search starts again, not that the design points are staked. Once the others are
// staked it says so.
TEST_F(PointList, TheNearestDesignPointSearchSaysThatAllAreStakedOnlyWhenTheyAre) {
  constexpr TextId kAllButOneStaked{7377};
  constexpr TextId kAllStaked{7376};
  const auto chooseDesignPointsNearest = [&] {
    surveyor.ExpectMenu(kDesignPointsOnly);
    surveyor.Click(kSourceMenu);
    surveyor.ExpectMenu(kNearest);
    surveyor.Click(kNextPointMenu);
  };
  StakePoints([&] {
    chooseDesignPointsNearest();
    surveyor.Type(kDesignPoint, "21");
    surveyor.Click(kNextPoint);
    EXPECT_EQ(PointName(), "23");
    surveyor.ExpectMessage(kNoMorePoints);
    surveyor.Click(kNextPoint);
    EXPECT_EQ(PointName(), "23");
    surveyor.Click(kNextPoint);
    EXPECT_EQ(PointName(), "21") << "the search starts again";
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(SetStakeMarks(job, job.Point("21"), true, true));
  GetJobDesignPoints(job).Rebuild();
  StakePoints([&] {
    chooseDesignPointsNearest();
    surveyor.Type(kDesignPoint, "23");
    surveyor.ExpectMessage(FormatResourceToString(kAllButOneStaked, QString("23")));
    surveyor.Click(kNextPoint);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(SetStakeMarks(job, job.Point("23"), true, true));
  GetJobDesignPoints(job).Rebuild();
  StakePoints([&] {
    chooseDesignPointsNearest();
    surveyor.Type(kDesignPoint, "23");
    surveyor.ExpectMessage(kAllStaked);
    surveyor.Click(kNextPoint);
    surveyor.CloseWindow();
  });
}

TEST_F(PointList, APointPickedOnTheMapIsStakedAloneAndEndsTheWizard) {
  GetStakeHandover().point = "22";
  // The wizard opens on the point's solution, and storing the point closes it.
  StakePoints(
      [&] {
        surveyor.Next();
        KeyInShotTo({1021, 1031, 11});
        surveyor.Click(kMeasure);
        surveyor.Click(kStore);
      },
      CStakeSolved::kPageId);
  EXPECT_TRUE(GetStakeHandover().point.isEmpty()) << "the pick is taken once";
  EXPECT_TRUE(job.Point("22").IsStaked());
}

TEST_F(PointList, ThePointStoredByAStakeIsNeverOfferedAsTheNextToStake) {
  // 30 was the point stored last, so its stake is numbered 31, between it and the next design 32, and lies nearest
  // 30 too.
  job.AddPoint("30", {1030, 1060, 11});
  job.AddPoint("32", {1040, 1070, 11});
  GetJobDocument()->NextNames().currentPoint = "30";
  for (const bool nearest : {false, true}) {
    SCOPED_TRACE(nearest ? "nearest" : "by increment");
    StakePoints([&] {
      if (nearest) {
        surveyor.ExpectMenu(kNearest);
        surveyor.Click(kNextPointMenu);
      }
      surveyor.Type(kJobPoint, nearest ? "32" : "30");
      surveyor.Next();
      surveyor.Next();
      KeyInShotTo(nearest ? CLocation{1040.2, 1070.1, 11} : CLocation{1030.2, 1060.1, 11});
      surveyor.Click(kMeasure);
      surveyor.Click(kStore);
      ASSERT_EQ(Wizard().GetCurrentPageId(), CStakePointListSetup::kPageId);
      test::Surveyor::Settle();
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return PointName() == (nearest ? "30" : "32"); }))
          << PointName().toStdString();
      surveyor.CloseWindow();
    });
  }
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>();
  ASSERT_EQ(stakes.size(), 2u);
  EXPECT_EQ(job.PointNames(), "1 20 21 22 23 30 31 32 33") << "the stakes lie among the designs";
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The design points managed from the setup page: the point double-clicked there is the one to stake, and a point added
// on the way is a design point of the job.
TEST_F(PointList, APointDoubleClickedInTheDesignPointsIsTheOneToStake) {
  constexpr ControlId kManage{880};
  constexpr DialogId kDesignPoints{21378};
  constexpr ControlId kList{539};
  constexpr ControlId kSelect{1259};
  StakePoints([&] {
    surveyor.ExpectMenu(kDesignPointsOnly);
    surveyor.Click(kSourceMenu);
    surveyor.Expect(kDesignPoints, [&] {
      surveyor.Front().SendMessage(kMsgRowPointChosen, kSelect, &job.Point("22"));
      surveyor.DoubleClick(kList, 1);
    });
    surveyor.Click(kManage);
    EXPECT_EQ(PointName(), "22");
    EXPECT_EQ(surveyor.Text(kDesignPoint), "22");
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.Point("22").IsDesignPoint());
}

}  // namespace
}  // namespace corvane
