#include <QApplication>
#include <QTimer>

#include "corvane/controls/action_dialog.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/pages/remote_staking_guidance.h"
#include "corvane/stakeout/ui/pages/remote_staking_dialog.h"
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/theme.h"
#include "robotic_stake_fixture.h"
#include "shot_prompt_screens.h"
#include "support/program/level_run_records.h"
#include "support/sound_recorder.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kStakePointList{32816};
constexpr ControlId kJobPoint{610};
constexpr ControlId kInOut{611};
constexpr ControlId kInOutLabel{901};
constexpr ControlId kLeftRight{906};
constexpr ControlId kLeftRightLabel{903};
constexpr ControlId kCutFill{909};
constexpr ControlId kCutFillLabel{896};
constexpr ControlId kStatus{662};
constexpr ControlId kView{4135};
constexpr TextId kPrismLost{1252};

TEST(RemoteStakeGuidance, TheTrackLightShowsTheSideOfTheToleranceBandOrTheLine) {
  using instruments::TrackLightStates;
  EXPECT_EQ(TrackLightForInOut(-0.06, 0.05), TrackLightStates::NegativeSide);
  EXPECT_EQ(TrackLightForInOut(0.06, 0.05), TrackLightStates::PositiveSide);
  EXPECT_EQ(TrackLightForInOut(0.05, 0.05), TrackLightStates::OnLine);
  EXPECT_EQ(TrackLightForInOut(-0.05, 0.05), TrackLightStates::OnLine);
}

/// Point 20 is staked from the point list.
class RemoteStaking : public RoboticStakeTest {
 protected:
  RemoteStaking() {
    job.AddPoint("20", {1020, 1030, 11});
    GetSettings().m_surveying.promptDesc = false;
  }

  /// The point list from its tile stakes point 20 on the remote staking screen, which the script works; the stake
  /// page is left after it.
  void StakePoint20(const test::Surveyor::Script& script) {
    StakeFromTheMenu(kStakePointList, CStakePointListSetup::kPageId, [&] {
      surveyor.Type(kJobPoint, "20");
      StakeRemotely(script);
      surveyor.Cancel();
    });
  }
};

TEST_F(RemoteStaking, TheRodIsGuidedFromEachContinuousShotAndOkHandsTheLastOneBack) {
  // From the station the rod at 1020.4, 1029.1 is 35.5383 away and the design's foot on that sight 36.0456: the rod
  // must go out by 0.507, the design lies 30 / 35.5383 = 0.844 to its left, and the rod stands 0.3 above it.
  WalkTo({1020.4, 1029.1, 11.3});
  StakePoint20([&] {
    const auto& staking = dynamic_cast<const CRemoteStakingDlg&>(surveyor.Front());
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInOut) != "---"; }));
    EXPECT_EQ(surveyor.Text(kInOutLabel), "Out");
    EXPECT_EQ(surveyor.Text(kInOut), "0.507 m");
    EXPECT_EQ(surveyor.Text(kLeftRightLabel), "Left");
    EXPECT_EQ(surveyor.Text(kLeftRight), "0.844 m");
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut");
    EXPECT_EQ(surveyor.Text(kCutFill), "0.300 m");
    surveyor.Picture("remote_staking_arrow");
    surveyor.Resize(platform::kSmallestWindow);
    surveyor.Picture("remote_staking_arrow_480");
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    // The rod moves onto the design point.
    WalkTo({1020, 1030, 11});
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kCutFill) == "0.000 m"; }));
    EXPECT_EQ(surveyor.Text(kInOut), "0.000 m");
    surveyor.Click(kView);
    EXPECT_EQ(RememberedStakingValues().mapMode, 2);
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{584}));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&]() -> bool { return map->IsUpToDate(); }));
    surveyor.Picture("remote_staking_map");
    surveyor.Ok();
    ASSERT_TRUE(staking.HasShot());
    EXPECT_NEAR(staking.GetShot().m_horizontalDistance, std::hypot(20, 30), 0.001);
  });
}

// The guidance map shows the rod and the design point with 15 per cent of their extent to spare on each side: 4 m
// east and 2 m north of the design, the view is 5.2 by 2.6.
TEST_F(RemoteStaking, TheGuidanceMapLeavesRoomRoundTheRodAndTheDesignPoint) {
  constexpr int kMapView = 2;
  constexpr double kMargin = 0.15;
  RememberedStakingValues().mapMode = kMapView;
  WalkTo({1024, 1032, 11});
  StakePoint20([&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{584}));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !map->GetPreviewItems().lines.empty(); }));
    // The way from the rod to the design point, and the view zoomed to it, as the same tick drew them.
    const CSegment& toDesign = *map->GetPreviewItems().lines.front()->m_pSegment;
    const CLocation rod = toDesign.GetStartLocation();
    const CLocation design = toDesign.GetEndLocation();
    const WorldWindow window = map->GetView().GetWindow();
    EXPECT_THAT(design, IsAt({1020, 1030, 11}, 1e-9));
    EXPECT_NEAR(rod.x - design.x, 4, 0.01);
    EXPECT_NEAR(window.Width(), (1 + 2 * kMargin) * std::abs(rod.x - design.x), 1e-6);
    EXPECT_NEAR(window.Height(), (1 + 2 * kMargin) * std::abs(rod.y - design.y), 1e-6);
    surveyor.Cancel();
  });
  RememberedStakingValues().mapMode = 1;
}

// Turned to the design on entering the stake page, keeping its tilt, a robotic instrument that cannot say what its
// tilt is sights the design point's zenith, or, for a design without elevation, level: never straight up.
TEST_F(RemoteStaking, AnInstrumentThatCannotReadItsZenithTurnsToTheDesignNeverToTheSky) {
  // The circle reads 0.25 rad on grid north. 20 lies 20 m east and 30 m north of the station and 1 m above it, the
  // pole 1.80 over it seen from 1.55 over the station: 90° − atan(1.25 / √1300). 30 lies 40 m north, without elevation.
  job.AddPoint("30", {1000, 1040});
  const struct {
    int turnGun;
    const char* point;
    double circle;
    double zenith;
  } cases[]{
      {2, "20", 0.25 + std::atan2(20.0, 30.0), kHalfPi - std::atan2(1.25, std::sqrt(1300.0))},
      {3, "30", 0.25, kHalfPi},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.point);
    GetSettings().m_stake.turnGun = each.turnGun;
    instrument.Change([](test::ScriptedState& state) { state.m_pointing = {.m_circle = 3, .m_zenith = 1.4}; });
    instrument.QueueFailure(InstError::NoAngles);
    StakeFromTheMenu(kStakePointList, CStakePointListSetup::kPageId, [&] {
      surveyor.Type(kJobPoint, each.point);
      StakeRemotely([&] {
        EXPECT_EQ(instrument.Count("TurnTo"), 1);
        EXPECT_NEAR(instrument.State().m_pointing.m_circle, each.circle, 1e-9);
        EXPECT_NEAR(instrument.State().m_pointing.m_zenith, each.zenith, 1e-9);
        surveyor.Cancel();
      });
      surveyor.Cancel();
    });
    instrument.Change([](test::ScriptedState& state) { state.m_commands.clear(); });
  }
}

TEST_F(RemoteStaking, ASideshotIsNamedAndDescribedInItsPrompt) {
  constexpr ControlId kStoreSideshot{1191};
  constexpr DialogId kPointPrompt{1858};
  constexpr ControlId kPromptName{538};
  constexpr ControlId kPromptDescription{456};
  constexpr ControlId kPromptTarget{2953};
  constexpr ControlId kPromptLayer{1467};
  ShotPromptScreens screens;
  job.SetScreens(&screens);
  // Whatever the settings say of the rows.
  GetSettings().m_surveying.promptHR = true;
  GetSettings().m_surveying.promptLayer = true;
  // A traverse went on to T3 after the last stake, C5.
  job.AddPoint("T3", {1030, 1040, 11});
  job.m_lastPointName = "C6";
  job.NextNames().currentPoint = "T3";
  // The rows take codes: the sideshot, which has no row, is offered the last description and never the last code.
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  job.NextNames().lastDescription = "Fence";
  job.NextNames().lastFeatureCode = "EOP1";
  WalkTo({1021, 1031, 11.2});
  StakePoint20([&] {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInOut) != "---"; }));
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kPromptName), "T4") << "the next free name after the point last stored";
      EXPECT_EQ(surveyor.Text(kPromptDescription), "Fence");
      EXPECT_TRUE(surveyor.IsVisible(kPromptName));
      EXPECT_TRUE(surveyor.IsVisible(kPromptDescription));
      EXPECT_FALSE(surveyor.IsVisible(kPromptTarget));
      EXPECT_FALSE(surveyor.IsVisible(kPromptLayer));
      surveyor.Type(kPromptName, "KERB3");
      surveyor.Type(kPromptDescription, "Kerb");
      surveyor.Ok();
    });
    surveyor.Click(kStoreSideshot);
    surveyor.Cancel();
  });
  job.SetScreens(nullptr);
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  const CPointRecord* kerb = job.GetPointDatabase().FindPointByName("KERB3");
  ASSERT_TRUE(kerb) << "the sideshot takes the name typed for it";
  EXPECT_EQ(kerb->GetDescription(), "Kerb");
  EXPECT_NEAR(kerb->GetEasting(), 1021, 0.001);
  EXPECT_NEAR(kerb->GetNorthing(), 1031, 0.001);
}

// A sideshot named for the benchmark that a level loop opens on is offered only another name, and says why: in the
// benchmark's place it would leave the loop levelling from the point replaced.
TEST_F(RemoteStaking, ASideshotNamedForALoopsBenchmarkIsOfferedOnlyAnotherName) {
  constexpr ControlId kStoreSideshot{1191};
  constexpr DialogId kPointPrompt{1858};
  constexpr ControlId kPromptName{538};
  constexpr DialogId kPointExists{1863};
  ShotPromptScreens screens;
  job.SetScreens(&screens);
  const LoopBenchmark benchmark(job, "BM1", {1010, 1010, 10.5});
  WalkTo({1021, 1031, 11.2});
  StakePoint20([&] {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInOut) != "---"; }));
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptName, "BM1");
      TakeTheNextFreeNameForTheBenchmark(surveyor, kPointExists);
      surveyor.Ok();
    });
    surveyor.Click(kStoreSideshot);
    surveyor.Cancel();
  });
  job.SetScreens(nullptr);
  EXPECT_NEAR(job.Point("BM2").GetEasting(), 1021, 0.001) << "the sideshot under the next free name";
  benchmark.ExpectKeptAfterReopening();
}

// With manual updating nothing is measured until the surveyor asks: Measure now takes one shot and guides from it. A
// measurement cancelled in its progress window says nothing and leaves the guidance as it was.
TEST_F(RemoteStaking, WithManualUpdatingTheRodIsMeasuredOnDemandAndACancelledMeasurementSaysNothing) {
  constexpr ControlId kMeasureNow{1090};
  GetSettings().m_stake.manualUpdating = true;
  WalkTo({1020.4, 1029.1, 11.3});
  StakePoint20([&] {
    const auto& staking = dynamic_cast<const CRemoteStakingDlg&>(surveyor.Front());
    ASSERT_TRUE(surveyor.IsVisible(kMeasureNow));
    EXPECT_EQ(surveyor.Text(kInOut), "---") << "nothing measured by itself";

    instrument.Change([](test::ScriptedState& state) { state.m_holdingShots = true; });
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
      if (instrument.Count("Shoot") == 0) return;
      for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* progress = dynamic_cast<CActionDialog*>(Window::FromWidget(widget));
            progress && progress->IsWindow()) {
          progress->PostCommand(kIdCancel);
          cancel.stop();
          return;
        }
      }
    });
    cancel.start(5);
    surveyor.Click(kMeasureNow);
    cancel.stop();
    instrument.Change([](test::ScriptedState& state) { state.m_holdingShots = false; });
    EXPECT_EQ(surveyor.Text(kInOut), "---");
    EXPECT_FALSE(staking.HasShot());

    surveyor.Click(kMeasureNow);
    EXPECT_EQ(surveyor.Text(kInOutLabel), "Out");
    EXPECT_EQ(surveyor.Text(kInOut), "0.507 m");
    EXPECT_EQ(surveyor.Text(kLeftRight), "0.844 m");
    EXPECT_EQ(surveyor.Text(kCutFill), "0.300 m");
    surveyor.Ok();
    ASSERT_TRUE(staking.HasShot());
    EXPECT_NEAR(staking.GetShot().m_horizontalDistance, std::hypot(20.4, 29.1), 0.001);
  });
  GetSettings().m_stake.manualUpdating = false;
}

// A robotic instrument leaves its status empty while it locks on: the status line shows it so, and says there is no
// status only when it cannot read one.
TEST_F(RemoteStaking, TheInstrumentsStatusIsShownAsItGivesItAlsoWhenEmpty) {
  WalkTo({1020, 1030, 11});
  StakePoint20([&] {
    for (const QString& status : {QString("Tracking"), QString()}) {
      instrument.Change([&](test::ScriptedState& state) { state.m_status.SetStatusData_Status(status); });
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kStatus) == status; }))
          << "shows " << surveyor.Text(kStatus).toStdString();
    }
    surveyor.Cancel();
  });
}

TEST_F(RemoteStaking, ALostPrismIsToldOnce) {
  RememberedStakingValues().mapMode = 7;
  const test::FastClock clock(50);
  const test::SoundRecorder sounds;
  WalkTo({1020, 1030, 11});
  StakePoint20([&] {
    const auto& staking = dynamic_cast<const CRemoteStakingDlg&>(surveyor.Front());
    EXPECT_EQ(RememberedStakingValues().mapMode, 1) << "an unknown view becomes the arrow";
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInOut) == "0.000 m"; }));
    instrument.Change([](test::ScriptedState& state) { state.m_target.reset(); });
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kStatus) == LoadResourceString(kPrismLost); }));
    const auto later = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < later) test::Surveyor::Settle();
    EXPECT_EQ(sounds.Count(FeedbackSound::Warning), 1) << "once for the loss";
    surveyor.Cancel();
    EXPECT_FALSE(staking.HasShot());
  });
}

}  // namespace
}  // namespace corvane
