#include "corvane/robotic/ui/remote_control.h"

#include <QTest>
#include <QTimer>

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/application.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/robotic/remote_target_location.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/robotic/ui/remote_control_turn.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/last_level_reading.h"
#include "framework/angles.h"
#include "framework/system/tick_count.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/easy_tab.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/library_settings.h"
#include "instruments/messages.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kTabs{489};
constexpr ControlId kMeasure{606};
constexpr DialogId kRemoteControl{1887};

/// A station on point 1 at 1000, 1000, 10 oriented on grid north, the job's pole as the current target, and a robotic
/// instrument that is operated from the pole and locks on to the prism.
class RemoteControlTest : public testing::Test {
 protected:
  RemoteControlTest() {
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    instrument.SetCaps(InstCaps::RemoteControl);
    instrument.SetCaps(InstCaps::OperatedFromRod);
  }

  /// The prism stands on the mark and the telescope is locked on to it.
  void PrismAt(const CLocation& mark) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
    instrument.Change([](test::ScriptedState& state) { state.m_locked = true; });
  }

  /// On an instrument that searches to either side and holds the live values back after a search, with the prism on
  /// the mark: the search to the left, which goes on until the test lets it end.
  void PrismForAHeldSearch() {
    instrument.SetCaps(InstCaps::PowerSearch);
    instrument.SetCaps(InstCaps::UpdatesAfterSearch, 0);
    PrismAt({1030, 1040, 12.5});
  }
  void StartAHeldSearch() {
    constexpr ControlId kSearchToTheLeft{660};
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = true; });
    surveyor.Click(kSearchToTheLeft);
  }

  /// The prism at the mark, on an instrument that tracks on by itself after a turn, so that the turn is not undone by
  /// locking on to the prism again. Gives the circle reading to the mark.
  double LockOnWithoutRetracking(const CLocation& mark) {
    PrismAt(mark);
    instrument.SetCaps(InstCaps{82});
    return job.Sight(mark).m_horizontalAngle;
  }

  /// A page of the dialog that is open.
  template <class Page>
  Page& PageAt(int index) {
    auto& tabs = dynamic_cast<CEasyTab&>(*surveyor.Find(kTabs));
    return dynamic_cast<Page&>(*tabs.GetPage(index));
  }

  /// Takes a shot as a routine does, which an instrument operated from the pole measures on the remote control; the
  /// script is given the dialog. Gives the shot, or nothing when none was taken.
  std::optional<CShotData> TakeShot(const std::function<void(CRemoteControl&)>& script,
                                    std::uint32_t wanted = kShotEverything, const QString& name = "10") {
    CShotData shot(wanted);
    surveyor.Expect(kRemoteControl, [&] { script(dynamic_cast<CRemoteControl&>(surveyor.Front())); });
    if (!CCorvaneApp::TakeShot(shot, false, true, false, true, name)) return std::nullopt;
    return shot;
  }

  /// A dialog that stores measurements, as a routine opens it. Built here because no caller sets a preset circle.
  std::unique_ptr<CRemoteControl> Measuring(const QString& name = "10") {
    auto dialog = std::make_unique<CRemoteControl>(JobHandle{job, GetSettings()}, name, false, false);
    dialog->m_measuringAllowed = true;
    dialog->m_resultShot = CShotData(kShotEverything);
    return dialog;
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(RemoteControlTest, OpensWithItsPagesAndStoresALockedShotWithoutMeasuringAgain) {
  const CLocation mark{1030, 1040, 12.5};
  PrismAt(mark);
  instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  const std::optional<CShotData> shot = TakeShot([&](CRemoteControl& dialog) {
    auto& tabs = dynamic_cast<CEasyTab&>(*surveyor.Find(kTabs));
    EXPECT_EQ(tabs.GetItemCount(), 4) << "results, map, aim and coordinates";
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsShotComplete(); }));
    dialog.OnPreciseTimer();
    surveyor.Picture("remote_control_results");
    surveyor.Click(kMeasure);
  });
  ASSERT_TRUE(shot);
  EXPECT_NE(shot->m_timeStamp, 0U) << "the tracking shot is stored, not measured again";
  EXPECT_NEAR(shot->m_horizontalDistance, 50.0, 1e-6);
}

TEST_F(RemoteControlTest, ALevelRunMeasuredFromThePoleBooksItsReading) {
  const CLocation mark{1030, 1040, 12.5};
  PrismAt(mark);
  instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  ResetLevelReadingPosition();
  LastLevelReading() = {};
  const std::optional<CShotData> shot = TakeShot([&](CRemoteControl& dialog) {
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsShotComplete(); }));
    surveyor.Click(kMeasure);
  });
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  ASSERT_TRUE(shot);
  EXPECT_NEAR(LastLevelReading().distance, 50.0, 1e-6) << "the sight's distance is booked";
  EXPECT_NEAR(LastLevelReading().backsight.face1Zenith, shot->m_zenithAngle, 1e-9);
}

TEST_F(RemoteControlTest, EveryPageFitsTheUsualAndTheSmallestWindow) {
  PrismAt({1030, 1040, 12.5});
  instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      for (const QString tab : {"Report", "Map", "Aim", "Foresight"}) {
        surveyor.Choose(kTabs, tab);
        dialog.OnPreciseTimer();
        if (auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{474})); map && map->IsWindowVisible()) {
          EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
        }
        test::Surveyor::Settle();
        surveyor.Picture(QString("remote_%1_%2").arg(tab).arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << tab.toStdString();
        EXPECT_THAT(surveyor.MissingTexts(), testing::IsEmpty()) << tab.toStdString();
      }
    }
    surveyor.Cancel();
  });
}

constexpr ControlId kSearchLeft{660};
constexpr TextId kCircleOnFaceTwo{5242};
constexpr TextId kCriticalError{4715};
constexpr TextId kRestoreLink{5381};

struct MeasureCase {
  const char* edmMode;
  bool tracking;
  std::uint32_t wanted;
  bool measuredAgain;
};

TEST_F(RemoteControlTest, AMeasurementStoresTheLockedTrackingShotUnlessTheCallerWantsWhatItLacks) {
  const std::array cases{
      MeasureCase{"Tracking", true, kShotEverything, false},
      MeasureCase{"Tracking", true, kShotEverything | kShotNewMeasurement, true},
      MeasureCase{"Standard", false, kShotEverything, true},  // the live shots have angles alone
      // Live shots of angles alone are never complete.
      MeasureCase{"Standard", false, kShotAngles, true},
  };
  const CLocation mark{1030, 1040, 12.5};
  for (const MeasureCase& test : cases) {
    SCOPED_TRACE(test.edmMode);
    PrismAt(mark);
    instrument.Change([&](test::ScriptedState& state) { state.m_edmMode = {test.edmMode, test.tracking}; });
    const std::optional<CShotData> shot = TakeShot(
        [&](CRemoteControl& dialog) {
          EXPECT_TRUE(test::Surveyor::WaitUntil([&] {
            return IsSet(dialog.GetCycle().GetContinuousShot().m_horizontalAngle) &&
                   (!test.tracking || dialog.GetCycle().IsShotComplete());
          }));
          surveyor.Click(kMeasure);
        },
        test.wanted);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->m_timeStamp == 0, test.measuredAgain);
    EXPECT_NEAR(shot->m_horizontalAngle, job.Sight(mark).m_horizontalAngle, 1e-9);
    if (test.wanted & kShotDistances) EXPECT_NEAR(shot->m_horizontalDistance, 50.0, 1e-6);
  }
}

// The locked tracking shot lies beyond the reflectorless range that the instrument is set to: the surveyor is asked,
// and a shot that he does not keep is not handed to the routine, which the dialog then leaves to him.
TEST_F(RemoteControlTest, AShotOutsideTheReflectorlessRangeIsHandedOverOnlyWhenTheSurveyorKeepsIt) {
  PrismAt({1030, 1040, 12.5});
  instrument.Change([](test::ScriptedState& state) {
    state.m_edmMode = {"Tracking", true};
    state.m_reflectorlessRange = instruments::ReflectorlessRange{3, 30};
  });
  for (const DialogResult answer : {DialogResult::No, DialogResult::Yes}) {
    const bool kept = answer == DialogResult::Yes;
    SCOPED_TRACE(kept ? "kept" : "dropped");
    const std::optional<CShotData> shot = TakeShot([&](CRemoteControl& dialog) {
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsShotComplete(); }));
      surveyor.ExpectMessage("is outside the range set on the instrument", answer);
      surveyor.Click(kMeasure);
      if (!kept) surveyor.Cancel();
    });
    ASSERT_EQ(shot.has_value(), kept);
    if (kept) EXPECT_NEAR(shot->m_horizontalDistance, 50.0, 1e-6);
  }
}

TEST_F(RemoteControlTest, APresetCircleIsRefusedOnFaceTwoBeforeTheInstrumentIsAsked) {
  for (const bool faceTwo : {true, false}) {
    const CShotData sight = job.Sight({1030, 1040, 12.5});
    const CShotData aimed = faceTwo ? StationJob::OnFace2(sight) : sight;
    instrument.AimAt({aimed.m_horizontalAngle, aimed.m_zenithAngle, aimed.m_slopeDistance});
    const auto dialog = Measuring();
    dialog->m_presetCircle = 0.3;
    const DialogResult result = surveyor.Run(*dialog, [&] {
      EXPECT_TRUE(
          test::Surveyor::WaitUntil([&] { return IsSet(dialog->GetCycle().GetContinuousShot().m_zenithAngle); }));
      if (faceTwo) surveyor.ExpectMessage(kCircleOnFaceTwo);
      surveyor.Click(kMeasure);
      if (faceTwo) surveyor.Cancel();
    });
    EXPECT_EQ(result, faceTwo ? DialogResult::Cancel : DialogResult::Ok);
    EXPECT_EQ(instrument.Count("SetCircle"), faceTwo ? 0 : 1);
  }
}

TEST_F(RemoteControlTest, AnArrowKeyTurnsTheInstrumentWhileItIsHeldAndOtherKeysPassOn) {
  for (const bool stopsSlowly : {false, true}) {
    instrument.SetCaps(InstCaps::StopsSlowly, stopsSlowly ? 1 : 0);
    PrismAt({1030, 1040, 12.5});
    const double circle = instrument.State().m_pointing.m_circle;
    const int turns = instrument.Count("Turn");
    std::ignore = TakeShot([&](CRemoteControl&) {
      surveyor.Press(Qt::Key_Left);
      surveyor.Press(Qt::Key_A);
      surveyor.Cancel();
    });
    EXPECT_EQ(instrument.Count("Turn") - turns, stopsSlowly ? 0 : 1);
    if (!stopsSlowly) EXPECT_NEAR(instrument.State().m_pointing.m_circle, circle + kRadiansPerDegree, 1e-9);
  }
}

TEST_F(RemoteControlTest, AnArrowKeyThatTheInstrumentCannotTurnForLeavesTheLiveValuesRunning) {
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsRunning(); }));
    instrument.SetCaps(InstCaps::CanTurn, 0);
    const int turns = instrument.Count("Turn");
    surveyor.Press(Qt::Key_Left);
    EXPECT_EQ(instrument.Count("Turn") - turns, 1) << "the turn was asked for";
    EXPECT_TRUE(dialog.GetCycle().IsRunning()) << "the live values stopped with the refused turn";
    surveyor.Cancel();
  });
}

TEST_F(RemoteControlTest, AfterAnInstrumentSearchTheCycleWaitsForTheNextCommandUnlessTheInstrumentAllowsIt) {
  instrument.SetCaps(InstCaps::PowerSearch);
  for (const bool updatesAfterSearch : {false, true}) {
    instrument.SetCaps(InstCaps::UpdatesAfterSearch, updatesAfterSearch ? 1 : 0);
    PrismAt({1030, 1040, 12.5});
    std::ignore = TakeShot([&](CRemoteControl& dialog) {
      surveyor.Click(kSearchLeft);
      EXPECT_EQ(dialog.GetCycle().IsRunning(), updatesAfterSearch);
      surveyor.Cancel();
    });
  }
}

TEST_F(RemoteControlTest, ASearchIsNotToldAsRefusedForWhatAnEarlierSearchFailedToFind) {
  instrument.SetCaps(InstCaps::PowerSearch);
  std::ignore = TakeShot([&](CRemoteControl& /*dialog*/) {
    // No prism in sight: the search, held until the screen has told its start, finds nothing.
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = true; });
    surveyor.Click(kSearchLeft);
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = false; });
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return iGetLastError(instrument) == InstError::SearchFailed; }));

    // The prism is set up and searched for again; the screen hears of this search's start, not the last one's end.
    PrismAt({1030, 1040, 12.5});
    instrument.Change([](test::ScriptedState& state) {
      state.m_locked = false;
      state.m_holdingSearch = true;
    });
    const test::SoundRecorder heard;
    surveyor.Click(kSearchLeft);
    EXPECT_EQ(heard.Count(FeedbackSound::Success), 1) << "the new search was told as refused";
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = false; });
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.State().m_locked; }));
    EXPECT_EQ(iGetLastError(instrument), InstError::None);
    surveyor.Cancel();
  });
}

TEST_F(RemoteControlTest, ACriticalErrorOfTheInstrumentClosesTheDialog) {
  // A critical error is told once in 30 s across the program: one an earlier test reported is left behind.
  using namespace std::chrono_literals;
  const test::HeldClock clock;
  clock.Advance(31s);
  PrismAt({1030, 1040, 12.5});
  const std::optional<CShotData> shot = TakeShot([&](CRemoteControl& dialog) {
    surveyor.ExpectMessage(kCriticalError);
    surveyor.ExpectMessage(kRestoreLink, DialogResult::No);
    // As the application hands the instrument's notices on to the screens that asked for them.
    std::ignore = platform::SendMessage(dialog.GetHandle(), InstrumentAutoMessage(), InstrumentEvent::CriticalError);
  });
  EXPECT_FALSE(shot) << "no shot is taken";
}

// A critical error within 30 s of one already told is not told again, and leaves the dialog as it was: a search that
// holds the live values back goes on, and nothing starts measuring under it.
TEST_F(RemoteControlTest, ACriticalErrorNotToldAgainLeavesASearchUnderWayAndTheHeldLiveValuesAsTheyWere) {
  using namespace std::chrono_literals;
  const test::HeldClock clock;
  clock.Advance(31s);
  PrismForAHeldSearch();
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    StartAHeldSearch();
    ASSERT_TRUE(iWaitingForAsyncOp(instrument));
    surveyor.ExpectMessage(kCriticalError);
    surveyor.ExpectMessage(kRestoreLink, DialogResult::No);
    ASSERT_TRUE(CCorvaneApp::ReportCriticalError()) << "the first is told";
    clock.Advance(10s);
    std::ignore = platform::SendMessage(dialog.GetHandle(), InstrumentAutoMessage(), InstrumentEvent::CriticalError);
    test::Surveyor::Settle();
    EXPECT_FALSE(dialog.HasEnded());
    EXPECT_TRUE(iWaitingForAsyncOp(instrument)) << "the search was cancelled for an error not told";
    EXPECT_FALSE(dialog.GetCycle().IsRunning()) << "the live values started under the search";
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = false; });
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.State().m_locked; })) << "the search did not end";
    surveyor.Cancel();
  });
}

// On a dialog that only watches, the instrument's measure key sounds an error and stores nothing; a target lost is
// searched for, and the instrument's face key changes the face.
TEST_F(RemoteControlTest, TheInstrumentsNoticesOnADialogThatOnlyWatches) {
  PrismAt({1030, 1040, 12.5});
  const test::SoundRecorder sounds;
  CRemoteControl dialog(JobHandle{job, GetSettings()}, "10", false, false);
  surveyor.Expect(kRemoteControl, [&] {
    const auto notify = [&](InstrumentEvent event) {
      return platform::SendMessage(dialog.GetHandle(), InstrumentAutoMessage(), event);
    };
    std::ignore = notify(InstrumentEvent::MeasureKey);
    EXPECT_EQ(sounds.Count(FeedbackSound::Error), 1);
    std::ignore = notify(InstrumentEvent::TargetLost);
    EXPECT_EQ(instrument.Count("Search"), 1);
    std::ignore = notify(InstrumentEvent::ChangeFaceKey);
    EXPECT_EQ(instrument.Count("FlipScope"), 1);
    surveyor.Cancel();
  });
  EXPECT_EQ(dialog.DoModal(), DialogResult::Cancel);
  EXPECT_FALSE(dialog.m_resultShot.IsValid()) << "nothing was measured for storing";
}

// An instrument whose distance meter stops of itself, back from a suspend, measures once again with its laser off:
// the first mode it lists that does not track, not merely the first. The mode button and the live values go with it,
// where the button went on showing tracking and the live values waited for tracked distances.
TEST_F(RemoteControlTest, AnInstrumentBackFromASuspendMeasuresOnceWithItsLaserOff) {
  instrument.SetCaps(InstCaps::QuickDistanceMeterStop);
  instrument.Change([](test::ScriptedState& state) {
    state.m_edmModes = {{"Tracking", true}, {"Fine", false}, {"Standard", false}};
    state.m_edmMode = {"Tracking", true};
    state.m_status.m_laserPointer = SwitchState::On;
  });
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    ASSERT_TRUE(dialog.GetCycle().IsDistanceMode());
    std::ignore = platform::SendMessage(dialog.GetHandle(), InstrumentAutoMessage(), InstrumentEvent::Resumed);
    EXPECT_EQ(dialog.GetEdmModeButton().GetMode().m_name, "Fine");
    EXPECT_EQ(dialog.GetEdmMode().m_name, "Fine");
    EXPECT_FALSE(dialog.GetCycle().IsDistanceMode());
    EXPECT_TRUE(dialog.GetCycle().IsRunning()) << "the live values go on, in the new mode";
    surveyor.Cancel();
  });
  EXPECT_EQ(instrument.State().m_edmMode.m_name, "Fine");
  EXPECT_EQ(instrument.State().m_status.m_laserPointer, SwitchState::Off);
}

// Back from a suspend while a screen over the dialog holds the live values back, they stay held until it closes, and
// come back in the new mode.
TEST_F(RemoteControlTest, AnInstrumentBackFromASuspendUnderAScreenTakesItsNewModeWhenTheScreenCloses) {
  constexpr DialogId kTurnDialog{1892};
  instrument.SetCaps(InstCaps::QuickDistanceMeterStop);
  instrument.Change([](test::ScriptedState& state) {
    state.m_edmModes = {{"Tracking", true}, {"Standard", false}};
    state.m_edmMode = {"Tracking", true};
  });
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    surveyor.Expect(kTurnDialog, [&] {
      std::ignore = platform::SendMessage(dialog.GetHandle(), InstrumentAutoMessage(), InstrumentEvent::Resumed);
      EXPECT_FALSE(dialog.GetCycle().IsRunning()) << "the live values started under the screen";
      EXPECT_EQ(dialog.GetEdmMode().m_name, "Standard");
      surveyor.Cancel();
    });
    CRemoteControlTurn turn(dialog.Job(), dialog.GetCycle().GetContinuousShot(), false, &dialog);
    EXPECT_EQ(turn.DoModalChecked(), DialogResult::Cancel);
    EXPECT_TRUE(dialog.GetCycle().IsRunning());
    EXPECT_FALSE(dialog.GetCycle().IsDistanceMode());
    surveyor.Cancel();
  });
}

TEST_F(RemoteControlTest, TheDistanceLeftByTheSetupIsTakenByOneDialogOnly) {
  SetExpectedTargetDistance(42.5);
  for (const double expected : {42.5, kUnset}) {
    std::ignore = TakeShot([&](CRemoteControl& dialog) {
      EXPECT_EQ(dialog.GetCycle().GetFaceTwoShot().m_slopeDistance, expected);
      surveyor.Cancel();
    });
  }
}

/// The coordinates page of a dialog that is open, and the live shot to the mark as the cycle gives it.
class RemoteCoordinates : public RemoteControlTest {
 protected:
  CRemoteControlNEZ& Page() { return PageAt<CRemoteControlNEZ>(3); }
  CShotData Live(const CLocation& mark, bool withDistance = true) {
    CShotData shot = job.Sight(mark);
    if (!withDistance) shot.m_slopeDistance = kUnset;
    EXPECT_TRUE(job.GetCurrentSetup().ReduceShot(shot));
    shot.m_timeStamp = GetTickCountNoWrap();
    return shot;
  }
  static std::array<QString, 3> Texts(double first, double second, double elevation) {
    return {FormatCoordinate(first), FormatCoordinate(second), FormatElevation(elevation)};
  }
};

TEST_F(RemoteCoordinates, TheTargetIsShownInTheOrderOfTheSettingsAndWithoutElevationOnAHorizontalSetup) {
  const CLocation mark{1030, 1040, 12.5};
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  std::ignore = TakeShot([&](CRemoteControl&) {
    Page().ShowShot("10", Live(mark));
    EXPECT_EQ(Page().GetCoordinateTexts(), Texts(1040, 1030, 12.5)) << "northing first";
    SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
    Page().ShowShot("10", Live(mark));
    EXPECT_EQ(Page().GetCoordinateTexts(), Texts(1030, 1040, 12.5));
    surveyor.Cancel();
  });
  SetCoordinateDisplayOrder(order);

  job.Occupy("1", {}, SetupFlag::HorizontalOnly);
  std::ignore = TakeShot([&](CRemoteControl&) {
    Page().ShowShot("10", Live(mark));
    EXPECT_EQ(Page().GetCoordinateTexts(), Texts(1040, 1030, kUnset));
    surveyor.Cancel();
  });
}

TEST_F(RemoteCoordinates, AStoredPointStaysInSightForTenSecondsWhileTheDistanceIsLost) {
  const test::HeldClock clock;
  const CLocation mark{1030, 1040, 12.5};
  std::ignore = TakeShot(
      [&](CRemoteControl&) {
        Page().SetStoredShot(true, "11", CShotData());  // as every cycle names the point measured
        Page().SetStoredShot(false, "11", Live(mark));
        // The routine has stored point 11 and goes on to 12, while the prism is carried there.
        Page().ShowShot("12", Live(mark, /*withDistance=*/false));
        EXPECT_EQ(Page().GetShownName(), "11");
        EXPECT_FALSE(Page().IsShownNameBold()) << "the stored point, not the live one";
        EXPECT_EQ(Page().GetCoordinateTexts(), Texts(1040, 1030, 12.5));

        clock.Advance(std::chrono::milliseconds(10001));
        Page().ShowShot("12", Live(mark, /*withDistance=*/false));
        EXPECT_EQ(Page().GetShownName(), "12");
        EXPECT_TRUE(Page().IsShownNameBold());
        EXPECT_EQ(Page().GetCoordinateTexts(), Texts(kUnset, kUnset, kUnset));

        // A distance older than five seconds says nothing of where the prism is now.
        CShotData old = Live(mark);
        clock.Advance(std::chrono::milliseconds(5001));
        Page().ShowShot("11", old);
        EXPECT_EQ(Page().GetCoordinateTexts(), Texts(kUnset, kUnset, kUnset));
        surveyor.Cancel();
      },
      kShotEverything, "11");
}

TEST_F(RemoteCoordinates, TheInstrumentsDisplayShowsTheLastDistancesAndClearsTheStoredOnesAfterTenSeconds) {
  using namespace std::chrono_literals;
  const test::HeldClock clock;
  const CLocation mark{1030, 1040, 12.5};  // 50 m away on the level
  const CLocation farther{1060, 1080, 12.5};
  const auto displayed = [] { return instruments::GetLibrarySettings().m_displayedShot.m_horizontalDistance; };
  std::ignore = TakeShot([&](CRemoteControl&) {
    auto& results = PageAt<CRemoteControlResults>(0);
    results.ShowShot(Live(farther));
    results.ShowShot(Live(farther, /*withDistance=*/false));
    EXPECT_NEAR(displayed(), 100, 1e-6) << "the live distance last shown";

    results.SetMeasuredDistances(Live(mark));
    clock.Advance(9s);
    results.ShowShot(Live(mark, false));
    EXPECT_NEAR(displayed(), 50, 1e-6) << "the stored distance, while it is in sight";
    clock.Advance(1001ms);
    for (int cycle = 0; cycle < 2; ++cycle) results.ShowShot(Live(mark, false));
    EXPECT_FALSE(IsSet(displayed())) << "the stored distance is gone from the instrument's display too";
    surveyor.Cancel();
  });
}

TEST(RemoteTargetLocation, NeedsABacksightAndADistanceAndTakesTheBacksightsOwnHeightInBacksightMode) {
  test::ScriptedInstrument instrument;
  StationJob job;
  job.AddPoint("1", {1000, 1000, 10});
  const CLocation mark{1030, 1040, 12.5};
  CurrentSetup& setup = job.GetCurrentSetup();
  EXPECT_FALSE(ComputeRemoteTargetLocation(setup, job.Sight(mark), false).HasPosition()) << "no setup yet";

  job.Occupy("1");
  CShotData shot = job.Sight(mark);  // with the pole of 1.8 m
  CSmartTarget& pole = setup.GetTargetStore().AddTarget(job.m_target);
  ASSERT_TRUE(setup.GetTargetStore().SelectTarget(&pole, true));
  ASSERT_TRUE(setup.ReduceShot(shot));
  EXPECT_THAT(ComputeRemoteTargetLocation(setup, shot, false), IsAt(mark));

  CSmartTarget short_pole("Short", TargetTypes::Prism);
  short_pole.m_dHeight = 1.3;
  setup.GetTargetStore().AddTarget(short_pole);
  setup.SetBacksightTarget("Short");
  // The same readings to a pole half a metre shorter put its foot half a metre higher.
  EXPECT_THAT(ComputeRemoteTargetLocation(setup, shot, true), IsAt({1030, 1040, 13.0}));

  shot.m_slopeDistance = 0;
  EXPECT_FALSE(ComputeRemoteTargetLocation(setup, shot, false).HasPosition());
}

TEST_F(RemoteControlTest, AHeldArrowOfTheAimPageTurnsUntilItIsLetGo) {
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    surveyor.Choose(kTabs, "Aim");
    QWidget& left = surveyor.Find(ControlId{3961})->Widget();
    const int turns = instrument.Count("Turn");
    QTest::mousePress(&left, Qt::LeftButton);
    test::Surveyor::Settle();
    EXPECT_EQ(instrument.Count("Turn"), turns + 1);
    const int stops = instrument.Count("Stop");  // the instrument stops before it is turned by hand
    dialog.OnPreciseTimer();
    EXPECT_EQ(instrument.Count("Stop"), stops) << "it turns while the arrow is held";
    QTest::mouseRelease(&left, Qt::LeftButton);
    test::Surveyor::Settle();
    EXPECT_GT(instrument.Count("Stop"), stops);
    surveyor.Cancel();
  });
}

// An instrument that turns by steps holds the live values back while it turns, and the cycle that laid the page out
// with them: the held arrow and the knob held out gave it one step, where a held arrow key goes on turning it.
TEST_F(RemoteControlTest, AHeldArrowOrKnobOfTheAimPageGoesOnTurningAnInstrumentThatTurnsBySteps) {
  const test::FastClock clock{20};
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    surveyor.Choose(kTabs, "Aim");
    ASSERT_EQ(iGetCaps(instrument, InstCaps::TurnsInShortSteps), 0u);
    QWidget& arrow = surveyor.Find(ControlId{3961})->Widget();
    QWidget& knob = surveyor.Find(ControlId{3958})->Widget();
    const QPoint middle(knob.width() / 2, knob.height() / 2);
    const auto hold = [&](QWidget& widget, const std::function<void()>& pull) {
      const double circle = instrument.State().m_pointing.m_circle;
      const int turns = instrument.Count("Turn");
      QTest::mousePress(&widget, Qt::LeftButton, {}, middle);
      pull();
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("Turn") >= turns + 3; }))
          << "the instrument took " << instrument.Count("Turn") - turns << " step(s)";
      EXPECT_FALSE(dialog.GetCycle().IsRunning()) << "the live values run while it turns";
      QTest::mouseRelease(&widget, Qt::LeftButton, {}, middle);
      test::Surveyor::Settle();
      const int afterRelease = instrument.Count("Turn");
      QTest::qWait(2 * RemoteControlCycle::kPeriod.count());
      EXPECT_EQ(instrument.Count("Turn"), afterRelease) << "it turned on after it was let go";
      EXPECT_TRUE(dialog.GetCycle().IsRunning());
      // Operated from the pole, the left arrow turns the circle up, step by step.
      EXPECT_GT(mod2PI(instrument.State().m_pointing.m_circle - circle), 0);
    };
    hold(arrow, [] {});
    hold(knob, [&] { QTest::mouseMove(&knob, middle + QPoint(-3 * CRemoteControlAim::kKnobDeadZone / 2, 0)); });
    surveyor.Cancel();
  });
}

/// Opens the remote control on the active instrument as a routine's shot does, on a station with the pole as the
/// target, and runs the script on its aim page before it is closed.
void OnTheAimPage(const std::function<void(CRemoteControl&, test::Surveyor&)>& script) {
  StationJob job;
  job.AddPoint("1", {1000, 1000, 10});
  job.Occupy("1");
  ASSERT_TRUE(job.SelectPoleAsTarget());
  test::Surveyor surveyor;
  bool opened = false;
  surveyor.Expect(kRemoteControl, [&] {
    opened = true;
    surveyor.Choose(kTabs, "Aim");
    script(dynamic_cast<CRemoteControl&>(surveyor.Front()), surveyor);
    surveyor.Cancel();
  });
  CShotData shot(kShotEverything);
  std::ignore = CCorvaneApp::TakeShot(shot, false, true, false, true, "10");
  EXPECT_TRUE(opened);
}

// A Rangemark turns while the key is held: the aim knob dragged on while its turn's box was up started a new turn at
// every move of the finger, stopping the instrument and turning it again under another box.
TEST(RemoteControlOnARangemark, AKnobDraggedOnWhileAHeldTurnIsUpStartsNoOtherTurn) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kRangemark, CRangemark::kDirectReflexModel);
  iSetSurveyUnits(DistanceUnit::Metres);
  iSetAngleUnits(AngleUnit::Degrees);
  const auto command = [](const char* text) { return QByteArray(text) + '\x04'; };
  wire.On(command("RG,32"), "32=5\r\x04");
  wire.On(command("RG,13"), "13=80\r");
  wire.On(command("RG,201"), "628\r");
  for (const char* text : {"PV,4=1", "PV,4=2", "PV,4=3", "PV,3=0", "PV,3=1", "PV,3=2", "PV,3=3", "PV,3=7", "PV,8=0",
                           "PV,8=1", "PV,0", "PV,15=0", "PV,15=1", "PV,15=3", "PV,17=3"}) {
    wire.On(command(text), "240\r\n\x04");
  }
  wire.On(command("RG"), "7=50.0 8=100.0 9=25.0\x04");
  OnTheAimPage([&](CRemoteControl& dialog, test::Surveyor& surveyor) {
    QWidget& knob = surveyor.Find(ControlId{3958})->Widget();
    const QPoint middle(knob.width() / 2, knob.height() / 2);
    const auto boxes = [] {
      const auto& open = CDialogCEShared::GetDialogStack();
      return std::ranges::count_if(open, [](const auto* box) { return dynamic_cast<const CCancelDialog*>(box); });
    };
    const auto top = []() -> CCancelDialog* {
      const auto& open = CDialogCEShared::GetDialogStack();
      return open.empty() ? nullptr : dynamic_cast<CCancelDialog*>(open.back());
    };
    bool moved = false;
    std::ptrdiff_t mostBoxes = 0;
    QTimer finger;
    QObject::connect(&finger, &QTimer::timeout, [&] {
      if (moved || !top()) return;
      moved = true;
      QTest::mouseMove(&knob, middle + QPoint(-20, 1));
      QTest::mouseMove(&knob, middle + QPoint(-25, 2));
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      CCancelDialog* box = top();
      if (!moved || !box) return;
      mostBoxes = std::max(mostBoxes, boxes());
      if (boxes() == 1) QTest::mouseRelease(&knob, Qt::LeftButton, {}, middle + QPoint(-25, 2));
      box->OnClose();
    });
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsRunning(); }));
    finger.start(50);
    closer.start(50);
    wire.ClearReceived();
    QTest::mousePress(&knob, Qt::LeftButton, {}, middle);
    QTest::mouseMove(&knob, middle + QPoint(-15, 0));
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return moved && !top(); }));
    EXPECT_EQ(mostBoxes, 1) << "a turn was started inside the turn";
    const QByteArray sent = wire.Received();
    EXPECT_EQ(sent.count("PV,7="), 1) << sent.toStdString();
    EXPECT_EQ(sent.count(command("PV,0")), 2) << "a stop before the turn and one when its box closed";
  });
}

/// A robotic Leica speaking GSI on its cable, in metres and degrees, answering its settings, its stops and its shots.
void AnswerAsARoboticGsiLeica(test::WiredInstrument& wire) {
  iSetSurveyUnits(DistanceUnit::Metres);
  iSetAngleUnits(AngleUnit::Degrees);
  for (const char* text : {"c\r\n", "SET/161/0\r\n", "SET/40/2\r\n", "SET/40/0\r\n", "SET/41/0\r\n", "SET/41/1\r\n",
                           "SET/160/0\r\n", "SET/179/0\r\n", "BEEP/0\r\n"}) {
    wire.On(text, "?\r\n");
  }
  for (const char* text : {"%R1Q,9018:0\r\n", "%R1Q,6002:0\r\n", "%R1Q,6001:1\r\n"}) wire.On(text, "%R1P,0,0:0\r\n");
  wire.On("GET//WI13\r\n", "13....+00000000 \r\n");
  wire.On("GET/M/WI21/WI22\r\n", "21.324+24528100 22.324+09015300 \r\n");
  wire.On("GET/M/WI21/WI22/WI31\r\n", "21.324+24528100 22.324+09015300 31..00+00123457 \r\n");
}

// A Leica set to turn by relative steps takes a step each second the arrow is held: from the aim page's arrow it took
// the first only.
TEST(RemoteControlOnALeica, AHeldArrowOfTheAimPageStepsItUntilItIsLetGo) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLeica, 0, {"Protocol1=1", "TurnMotor=1", "TurnType1=0", "Remote=1"});
  AnswerAsARoboticGsiLeica(wire);
  OnTheAimPage([&](CRemoteControl&, test::Surveyor& surveyor) {
    QWidget& arrow = surveyor.Find(ControlId{3961})->Widget();
    test::Surveyor::Settle();
    wire.ClearReceived();
    QTest::mousePress(&arrow, Qt::LeftButton);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return wire.Received().count("POSIT/R/") >= 3; }))
        << wire.Received().toStdString();
    QTest::mouseRelease(&arrow, Qt::LeftButton);
    test::Surveyor::Settle();
    const qsizetype steps = wire.Received().count("POSIT/R/");
    QTest::qWait(3 * RemoteControlCycle::kPeriod.count());
    EXPECT_EQ(wire.Received().count("POSIT/R/"), steps) << "it stepped on after it was let go";
  });
}

// A held arrow key repeats as a release and a press, both marked as repeats: the instrument goes on turning until the
// key is let go, where it was stopped and turned again with every repeat.
TEST(RemoteControlOnALeica, AHeldArrowKeyTurnsItOnThroughTheKeyboardsRepeatsUntilItIsLetGo) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLeica, 0, {"Protocol1=1", "TurnMotor=1", "TurnType1=0", "Remote=1"});
  AnswerAsARoboticGsiLeica(wire);
  OnTheAimPage([&](CRemoteControl&, test::Surveyor& surveyor) {
    test::Surveyor::Settle();
    QWidget* window = surveyor.Front().Widget().window();
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    const auto key = [&](QEvent::Type type, bool repeated) {
      QKeyEvent event(type, Qt::Key_Left, Qt::NoModifier, QString(), repeated);
      QApplication::sendEvent(target, &event);
    };
    key(QEvent::KeyPress, false);
    test::Surveyor::Settle();
    ASSERT_TRUE(wire.Received().contains("POSIT/R/")) << wire.Received().toStdString();
    wire.ClearReceived();
    for (int repeat = 0; repeat < 5; ++repeat) {
      key(QEvent::KeyRelease, true);
      key(QEvent::KeyPress, true);
      test::Surveyor::Settle();
    }
    EXPECT_EQ(wire.Received().count("SET/179/0"), 0) << "stopped while held: " << wire.Received().toStdString();
    key(QEvent::KeyRelease, false);
    test::Surveyor::Settle();
    EXPECT_EQ(wire.Received().count("SET/179/0"), 1) << "not stopped when let go";
  });
}

// A Leica turning by motor speed goes on until it is stopped: the remote control closed while an arrow key is held
// stops it, where no release came for the turn and the instrument went on turning.
TEST(RemoteControlOnALeica, ClosedWhileAnArrowKeyIsHeldItStopsTheInstrument) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLeica, 0, {"Protocol1=1", "TurnMotor=1", "TurnType1=1", "Remote=1"});
  AnswerAsARoboticGsiLeica(wire);
  wire.On("%R1Q,6004:0.04,0\r\n", "%R1P,0,0:0\r\n");
  OnTheAimPage([&](CRemoteControl&, test::Surveyor& surveyor) {
    test::Surveyor::Settle();
    QWidget* window = surveyor.Front().Widget().window();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &press);
    test::Surveyor::Settle();
    ASSERT_TRUE(wire.Received().contains("%R1Q,6004:0.04,0")) << wire.Received().toStdString();
    wire.ClearReceived();
  });
  EXPECT_TRUE(wire.Received().contains("%R1Q,6002:0"))
      << "the motors were left turning: " << wire.Received().toStdString();
}

TEST_F(RemoteControlTest, TheKnobDrivesOnlyBeyondItsDeadZoneAndAlongTheAxisItIsPulledMost) {
  struct Drag {
    int dx;
    int dy;
    std::optional<VirtualKey> key;
  };
  // Operated from the pole, right is right; the fixture's instrument is.
  for (const Drag& drag : {Drag{5, 0, {}}, Drag{11, 3, VirtualKey::Right}, Drag{-11, 0, VirtualKey::Left},
                           Drag{0, 12, VirtualKey::Down}, Drag{2, -12, VirtualKey::Up}, Drag{11, 11, {}}}) {
    EXPECT_EQ(CRemoteControlAim::KnobKey(drag.dx, drag.dy), drag.key) << drag.dx << ", " << drag.dy;
  }
  instrument.SetCaps(InstCaps::OperatedFromRod, 0);
  EXPECT_EQ(CRemoteControlAim::KnobKey(11, 3), VirtualKey::Left) << "seen from the instrument, the other way";
}

TEST_F(RemoteControlTest, ATapOnTheMapTurnsTheInstrumentTowardsTheTappedPlaceKeepingItsZenith) {
  const CLocation mark{1030, 1040, 12.5};
  std::ignore = LockOnWithoutRetracking(mark);
  instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  std::ignore = TakeShot([&](CRemoteControl&) {
    surveyor.Choose(kTabs, "Map");
    auto& map = PageAt<CRemoteControlMap>(1);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.GetTargetLocation().HasPosition(); }));
    EXPECT_THAT(map.GetTargetLocation(), IsAt({1030, 1040, 10}, 1e-6)) << "at the station's elevation";
    map.TurnToTappedPoint({1100, 1000});
    surveyor.Cancel();
  });
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, job.Sight({1100, 1000, 10}).m_horizontalAngle, 1e-9);
  EXPECT_NEAR(instrument.State().m_pointing.m_zenith, job.Sight(mark).m_zenithAngle, 1e-9);
}

// A tap on the map after a search that held the live values back is the next command: the live values come again, so
// that the next tap finds where the prism is, where it waited for a place that no reading would bring and did nothing.
TEST_F(RemoteControlTest, ATapOnTheMapAfterASearchThatHeldTheLiveValuesBackBringsThemBack) {
  instrument.SetCaps(InstCaps::PowerSearch);
  instrument.SetCaps(InstCaps::UpdatesAfterSearch, 0);
  std::ignore = LockOnWithoutRetracking({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    surveyor.Choose(kTabs, "Map");
    auto& map = PageAt<CRemoteControlMap>(1);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.GetTargetLocation().HasPosition(); }));
    surveyor.Click(kSearchLeft);
    ASSERT_FALSE(dialog.GetCycle().IsRunning());
    map.TurnToTappedPoint({1100, 1000});
    EXPECT_NEAR(instrument.State().m_pointing.m_circle, job.Sight({1100, 1000, 10}).m_horizontalAngle, 1e-9);
    EXPECT_TRUE(dialog.GetCycle().IsRunning()) << "the live values stayed held after the turn";
    map.TurnToTappedPoint({1000, 1100});
    EXPECT_NEAR(instrument.State().m_pointing.m_circle, job.Sight({1000, 1100, 10}).m_horizontalAngle, 1e-9);
    surveyor.Cancel();
  });
}

// Live values that stopped coming take the line of sight off the plan: a tap then turns the instrument nowhere, where
// it turned it from the angles of a shot that was no longer there, to no zenith angle at all.
TEST_F(RemoteControlTest, ATapAfterTheLiveValuesStoppedComingDoesNotTurnTheInstrument) {
  const test::FastClock clock{10};
  std::ignore = LockOnWithoutRetracking({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl&) {
    surveyor.Choose(kTabs, "Map");
    auto& map = PageAt<CRemoteControlMap>(1);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.GetTargetLocation().HasPosition(); }));
    constexpr int kFailingShots = 200;
    instrument.Change([](test::ScriptedState& state) { state.m_script.assign(kFailingShots, InstError::NoValues); });
    const Stopwatch stopped;
    ASSERT_TRUE(test::Surveyor::WaitUntil(
        [&] { return stopped.Elapsed() > RemoteControlCycle::kShotLifetime + std::chrono::seconds(1); }));
    const int turns = instrument.Count("TurnTo");
    map.TurnToTappedPoint({1100, 1000});
    EXPECT_EQ(instrument.Count("TurnTo"), turns) << "turned from the angles of a shot that had gone";
    instrument.Change([](test::ScriptedState& state) { state.m_script.clear(); });
    surveyor.Cancel();
  });
}

// After the turn an instrument that does not track on by itself is told to follow the prism again; one that cannot
// turn is not told to, and the surveyor hears that the tap failed.
TEST_F(RemoteControlTest, ATapTurnTracksThePrismAgainOnlyWhenTheTurnStarted) {
  struct Case {
    bool canTurn;
    int tracks;
    FeedbackSound heard;
  };
  for (const Case& tap : {Case{true, 1, FeedbackSound::Success}, Case{false, 0, FeedbackSound::Error}}) {
    SCOPED_TRACE(tap.canTurn);
    PrismAt({1030, 1040, 12.5});
    const test::SoundRecorder heard;
    int tracked = -1;
    std::ignore = TakeShot([&](CRemoteControl&) {
      surveyor.Choose(kTabs, "Map");
      auto& map = PageAt<CRemoteControlMap>(1);
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.GetTargetLocation().HasPosition(); }));
      const int before = instrument.Count("Track");
      instrument.SetCaps(InstCaps::CanTurn, tap.canTurn ? 1 : 0);
      map.TurnToTappedPoint({1100, 1000});
      tracked = instrument.Count("Track") - before;
      instrument.SetCaps(InstCaps::CanTurn);
      surveyor.Cancel();
    });
    EXPECT_EQ(tracked, tap.tracks);
    EXPECT_EQ(heard.Count(tap.heard), 1);
  }
}

TEST_F(RemoteControlTest, ATapOnThePlanItselfTurnsTheInstrumentToWhereItWasTapped) {
  const CLocation mark{1030, 1040, 12.5};
  std::ignore = LockOnWithoutRetracking(mark);
  instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  CLocation tapped;
  std::ignore = TakeShot([&](CRemoteControl&) {
    surveyor.Choose(kTabs, "Map");
    auto& page = PageAt<CRemoteControlMap>(1);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return page.GetTargetLocation().HasPosition(); }));
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{474}));
    ASSERT_NE(map, nullptr);
    // Beside the line of sight, inside the plan: a quarter turn to the right of the prism, seen from the station.
    const QPoint pixel = map->GetView().WorldToDevice(1040, 970);
    const auto [east, north] = map->GetView().DeviceToWorld(pixel);
    tapped = CLocation(east, north, 10);
    QTest::mouseClick(map, Qt::LeftButton, {}, pixel);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] {
      return std::abs(instrument.State().m_pointing.m_circle - job.Sight(tapped).m_horizontalAngle) < 1e-9;
    })) << "the instrument was not turned by the tap";
    surveyor.Cancel();
  });
  EXPECT_NEAR(instrument.State().m_pointing.m_zenith, job.Sight(mark).m_zenithAngle, 1e-9);
}

TEST_F(RemoteControlTest, TheLargerPlanPausesTheLiveValuesUntilItCloses) {
  constexpr DialogId kLargerView{1865};
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    surveyor.Choose(kTabs, "Map");
    auto& page = PageAt<CRemoteControlMap>(1);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return page.GetTargetLocation().HasPosition(); }));
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{474}));
    ASSERT_NE(map, nullptr);
    bool opened = false;
    surveyor.Expect(kLargerView, [&] {
      opened = true;
      EXPECT_FALSE(dialog.GetCycle().IsRunning()) << "the instrument keeps measuring under the larger plan";
      EXPECT_FALSE(iWaitingForAsyncOp(instrument));
      surveyor.CloseWindow();
    });
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() - 4, 4));  // the enlarge sign
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return opened; }));
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsRunning(); }))
        << "the live values did not come back";
    surveyor.Cancel();
  });
}

// After an instrument search the live values wait for the next command while the instrument searches; a look at the
// larger plan is no command: the search goes on under it, and nothing starts measuring when it closes.
TEST_F(RemoteControlTest, TheLargerPlanLeavesASearchAndTheHeldLiveValuesAsTheyWere) {
  constexpr DialogId kLargerView{1865};
  instrument.SetCaps(InstCaps::PowerSearch);
  instrument.SetCaps(InstCaps::UpdatesAfterSearch, 0);
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    surveyor.Choose(kTabs, "Map");
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{474}));
    ASSERT_NE(map, nullptr);
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = true; });
    surveyor.Click(kSearchLeft);
    ASSERT_FALSE(dialog.GetCycle().IsRunning());
    ASSERT_TRUE(iWaitingForAsyncOp(instrument));
    bool opened = false;
    surveyor.Expect(kLargerView, [&] {
      opened = true;
      EXPECT_TRUE(iWaitingForAsyncOp(instrument)) << "the search was cancelled for the plan";
      surveyor.CloseWindow();
    });
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() - 4, 4));  // the enlarge sign
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return opened; }));
    test::Surveyor::Settle();
    EXPECT_FALSE(dialog.GetCycle().IsRunning()) << "the plan started the live values that the search holds back";
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = false; });
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.State().m_locked; })) << "the search did not end";
    surveyor.Cancel();
  });
}

// A screen that a hardware key opens over the remote control asks it first, as the turn dialog does here: the live
// values stop under it, and come back in the distance-meter mode that the instrument was left in.
TEST_F(RemoteControlTest, AScreenOpenedOverTheDialogPausesItAndItTakesUpTheInstrumentsModeAfter) {
  constexpr DialogId kTurnDialog{1892};
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    ASSERT_TRUE(dialog.GetCycle().IsRunning());
    ASSERT_FALSE(dialog.GetCycle().IsDistanceMode());
    surveyor.Expect(kTurnDialog, [&] {
      EXPECT_FALSE(dialog.GetCycle().IsRunning()) << "the instrument keeps measuring under the screen";
      instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
      surveyor.Cancel();
    });
    CRemoteControlTurn turn(dialog.Job(), dialog.GetCycle().GetContinuousShot(), false, &dialog);
    EXPECT_EQ(turn.DoModalChecked(), DialogResult::Cancel);
    EXPECT_TRUE(dialog.GetCycle().IsRunning()) << "the live values did not come back";
    EXPECT_EQ(dialog.GetEdmMode().m_name, "Tracking");
    EXPECT_TRUE(dialog.GetCycle().IsDistanceMode());
    surveyor.Cancel();
  });
}

// A screen opened over the dialog while an instrument search holds the live values back is no command either: the
// search goes on under it, and the live values still wait for the next command when it closes.
TEST_F(RemoteControlTest, AScreenOpenedOverAHeldSearchLeavesTheSearchAndTheLiveValuesAsTheyWere) {
  constexpr DialogId kTurnDialog{1892};
  PrismForAHeldSearch();
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    StartAHeldSearch();
    ASSERT_FALSE(dialog.GetCycle().IsRunning());
    ASSERT_TRUE(iWaitingForAsyncOp(instrument));
    surveyor.Expect(kTurnDialog, [&] {
      EXPECT_TRUE(iWaitingForAsyncOp(instrument)) << "the search was cancelled for the screen";
      surveyor.Cancel();
    });
    CRemoteControlTurn turn(dialog.Job(), dialog.GetCycle().GetContinuousShot(), false, &dialog);
    EXPECT_EQ(turn.DoModalChecked(), DialogResult::Cancel);
    test::Surveyor::Settle();
    EXPECT_FALSE(dialog.GetCycle().IsRunning()) << "the screen started the live values that the search holds back";
    instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = false; });
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.State().m_locked; })) << "the search did not end";
    surveyor.Cancel();
  });
}

TEST_F(RemoteControlTest, TheAimPadTurnsByItsAnglesAndByOffsetsOnceADistanceIsKnown) {
  const CLocation mark{1030, 1040, 12.5};
  const double circle = LockOnWithoutRetracking(mark);
  std::ignore = TakeShot([&](CRemoteControl&) {
    surveyor.Choose(kTabs, "Aim");
    auto& aim = PageAt<CRemoteControlAim>(2);
    ASSERT_EQ(aim.GetUnit(), CRemoteControlAim::Unit::Angle);
    aim.AimByOffsets(kPi / 6, 0);
    EXPECT_NEAR(instrument.State().m_pointing.m_circle, circle + kPi / 6, 1e-9) << "seen from the pole";

    surveyor.Click(ControlId{2887});
    ASSERT_EQ(aim.GetUnit(), CRemoteControlAim::Unit::Distance);
    EXPECT_EQ(surveyor.Text(ControlId{2887}), "Distance");
    surveyor.ExpectMessage(TextId{4387});
    aim.AimByOffsets(10, 0);

    CShotData measured = job.Sight(mark);
    measured.m_reducedSlopeDistance = 50;
    aim.SetLastShot(measured);
    instrument.AimAt({circle, job.Sight(mark).m_zenithAngle, job.Sight(mark).m_slopeDistance});
    aim.AimByOffsets(10, 0);
    // A chord of 10 m on a circle of 50 m.
    EXPECT_NEAR(instrument.State().m_pointing.m_circle, circle + 2 * std::asin(0.1), 1e-9);
    surveyor.Cancel();
  });
}

TEST_F(RemoteControlTest, TheAimPadTurnsFromWhereTheTelescopeNowPointsAndNotFromAnEarlierReading) {
  const CLocation mark{1030, 1040, 12.5};
  const double circle = LockOnWithoutRetracking(mark);
  std::ignore = TakeShot([&](CRemoteControl&) {
    surveyor.Choose(kTabs, "Aim");
    auto& aim = PageAt<CRemoteControlAim>(2);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
      CShotData live(kShotAngles);
      return CCorvaneApp::GetShotDataContinuous(live) && std::abs(live.m_horizontalAngle - circle) < 1e-9;
    }));
    // The surveyor turns the telescope by hand while the next reading is still far off.
    instrument.SetCaps(InstCaps::ContinuousShotIntervalMs, 1500);
    instrument.AimAt({circle + 1, job.Sight(mark).m_zenithAngle});
    aim.AimByOffsets(kPi / 6, 0);
    EXPECT_NEAR(instrument.State().m_pointing.m_circle, mod2PI(circle + 1 + kPi / 6), 1e-9);
    surveyor.Cancel();
  });
}

// After an instrument search the live values wait for the next command; a tap on the aim pad is one: it turns from
// where the telescope points, where it waited for a live reading that never came, sounded as failed and left the
// instrument standing off the prism it had just found.
TEST_F(RemoteControlTest, TheAimPadTurnsAfterASearchThatHeldTheLiveValuesBack) {
  instrument.SetCaps(InstCaps::PowerSearch);
  instrument.SetCaps(InstCaps::UpdatesAfterSearch, 0);
  const double circle = LockOnWithoutRetracking({1030, 1040, 12.5});
  const test::SoundRecorder heard;
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    surveyor.Click(kSearchLeft);
    ASSERT_FALSE(dialog.GetCycle().IsRunning());
    surveyor.Choose(kTabs, "Aim");
    PageAt<CRemoteControlAim>(2).AimByOffsets(kPi / 6, 0);
    EXPECT_NEAR(instrument.State().m_pointing.m_circle, circle + kPi / 6, 1e-9);
    EXPECT_TRUE(dialog.GetCycle().IsRunning()) << "the live values stayed held after the turn";
    surveyor.Cancel();
  });
  EXPECT_EQ(heard.Count(FeedbackSound::Error), 0);
}

TEST_F(RemoteControlTest, ADisconnectedInstrumentIsConnectedAgainOrTheDialogCloses) {
  for (const bool reachable : {true, false}) {
    PrismAt({1030, 1040, 12.5});
    const test::SoundRecorder heard;
    const std::optional<CShotData> shot = TakeShot([&](CRemoteControl& dialog) {
      instrument.Change([&](test::ScriptedState& state) { state.m_reachable = reachable; });
      const int connections = instrument.Count("SmartConnect");
      instrument.QueueFailure(InstError::PortNotOpen);
      // The dialog's own tick may come first and connect again, which ends the failure before it is seen here; either
      // way the failure is handled once.
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
        return iGetLastError(instrument) == InstError::PortNotOpen || instrument.Count("SmartConnect") > connections;
      }));
      dialog.OnPreciseTimer();
      EXPECT_EQ(dialog.HasEnded(), !reachable);
      if (reachable) {
        EXPECT_TRUE(dialog.GetCycle().IsRunning()) << "the cycle goes on";
        surveyor.Cancel();
      } else {
        dialog.OnPreciseTimer();  // a tick that was on its way when the dialog ended
      }
    });
    EXPECT_FALSE(shot);
    EXPECT_EQ(heard.Count(FeedbackSound::Error), reachable ? 0 : 1);
  }
  EXPECT_EQ(instrument.Count("SmartConnect"), 2);
}

TEST_F(RemoteControlTest, ATapOnAScaleOfThePadTurnsByItsMarkAndATapBesideBothDoesNothing) {
  const double circle = LockOnWithoutRetracking({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl&) {
    surveyor.Choose(kTabs, "Aim");
    QWidget& pad = surveyor.Find(ControlId{2908})->Widget();
    const int turns = instrument.Count("TurnTo");
    QTest::mouseClick(&pad, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(instrument.Count("TurnTo"), turns) << "a corner lies on neither scale";
    // The left end of the horizontal scale: a quarter turn, negated, and seen from the pole.
    QTest::mouseClick(&pad, Qt::LeftButton, {}, QPoint(1, pad.height() / 2));
    EXPECT_NEAR(instrument.State().m_pointing.m_circle, mod2PI(circle + kHalfPi), 1e-9);
    surveyor.Cancel();
  });
}

/// The texts of the progress boxes that open, as they open.
class ProgressTexts : public QObject {
 public:
  ProgressTexts() { qApp->installEventFilter(this); }
  ~ProgressTexts() override { qApp->removeEventFilter(this); }
  QStringList shown;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    const auto& open = CDialogCEShared::GetDialogStack();
    const auto* progress = open.empty() ? nullptr : dynamic_cast<const CCancelDialog*>(open.back());
    if (progress && (shown.isEmpty() || shown.back() != progress->GetStatusText())) {
      shown.push_back(progress->GetStatusText());
    }
    return false;
  }
};

TEST_F(RemoteControlTest, TheAimPadSaysTheSideItTurnsToAsTheSurveyorSeesIt) {
  for (const bool fromRod : {true, false}) {
    instrument.SetCaps(InstCaps::OperatedFromRod, fromRod ? 1 : 0);
    const double circle = LockOnWithoutRetracking({1030, 1040, 12.5});
    std::ignore = TakeShot([&](CRemoteControl&) {
      surveyor.Choose(kTabs, "Aim");
      QWidget& pad = surveyor.Find(ControlId{2908})->Widget();
      struct Tap {
        QPoint at;
        double turn;  // clockwise, from the pole; the other way from the instrument
        QString side;
      };
      const int middleX = pad.width() / 2;
      const int middleY = pad.height() / 2;
      for (const Tap& tap : {Tap{{1, middleY}, kHalfPi, "Left"}, Tap{{pad.width() - 2, middleY}, -kHalfPi, "Right"}}) {
        instrument.AimAt({circle, job.Sight({1030, 1040, 12.5}).m_zenithAngle});
        const ProgressTexts texts;
        QTest::mouseClick(&pad, Qt::LeftButton, {}, tap.at);
        EXPECT_NEAR(instrument.State().m_pointing.m_circle, mod2PI(circle + (fromRod ? tap.turn : -tap.turn)), 1e-9);
        ASSERT_FALSE(texts.shown.isEmpty());
        const QString said = texts.shown.back();
        EXPECT_TRUE(said.contains(tap.side + "  ")) << said.toStdString() << (fromRod ? " from the pole" : "");
        EXPECT_FALSE(said.contains((tap.side == "Left" ? "Right" : "Left") + QString("  "))) << said.toStdString();
      }
      const ProgressTexts texts;
      QTest::mouseClick(&pad, Qt::LeftButton, {}, QPoint(middleX, 1));
      ASSERT_FALSE(texts.shown.isEmpty());
      EXPECT_TRUE(texts.shown.back().contains("Up  ")) << texts.shown.back().toStdString();

      // By offsets at the prism's distance, the same side.
      surveyor.Click(ControlId{2887});
      auto& aim = PageAt<CRemoteControlAim>(2);
      CShotData measured = job.Sight({1030, 1040, 12.5});
      measured.m_reducedSlopeDistance = 50;
      aim.SetLastShot(measured);
      const ProgressTexts offsets;
      QTest::mouseClick(&pad, Qt::LeftButton, {}, QPoint(1, middleY));
      ASSERT_FALSE(offsets.shown.isEmpty());
      EXPECT_TRUE(offsets.shown.back().contains("Left  ")) << offsets.shown.back().toStdString();
      surveyor.Cancel();
    });
  }
}

TEST_F(RemoteControlTest, ATargetOfAnotherTypeSendsTheSettingsToTheInstrumentOnceAndTheSameTypeNever) {
  instrument.SetCaps(InstCaps::ExchangesSettings);
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl&) {
    const WindowHandle results = PageAt<CRemoteControlResults>(0).GetHandle();
    for (const TargetTypes type : {TargetTypes::Prism, TargetTypes::Reflectorless, TargetTypes::Reflectorless}) {
      std::ignore = platform::SendMessage(results, InstrumentAutoMessage(), InstrumentEvent::TargetChanged, type);
    }
    surveyor.Cancel();
  });
  EXPECT_EQ(instrument.Count("SendSettingsToInstrument"), 1);
}

TEST_F(RemoteControlTest, TheResultsShowEitherTheZenithAndSlopeOrTheLevelDistancesAndTheNextDialogTheSame) {
  constexpr ControlId kDisplayMode{2991};
  constexpr ControlId kZenith{711};
  constexpr ControlId kSlope{556};
  constexpr ControlId kHorizontal{401};
  constexpr ControlId kVertical{557};
  PrismAt({1030, 1040, 12.5});
  const auto shows = [&](std::initializer_list<ControlId> seen, std::initializer_list<ControlId> hidden) {
    for (const ControlId control : seen) EXPECT_TRUE(surveyor.IsVisible(control)) << static_cast<int>(control);
    for (const ControlId control : hidden) EXPECT_FALSE(surveyor.IsVisible(control)) << static_cast<int>(control);
  };
  std::ignore = TakeShot([&](CRemoteControl&) {
    shows({kZenith, kSlope}, {kHorizontal, kVertical});
    surveyor.Click(kDisplayMode);
    shows({kHorizontal, kVertical}, {kZenith, kSlope});
    EXPECT_EQ(instruments::GetLibrarySettings().m_displayMode, 1) << "the instrument's display follows";
    surveyor.Cancel();
  });
  // The next remote control opens as the surveyor left the last one, and the mode button takes it back.
  std::ignore = TakeShot([&](CRemoteControl&) {
    shows({kHorizontal, kVertical}, {kZenith, kSlope});
    surveyor.Click(kDisplayMode);
    shows({kZenith, kSlope}, {kHorizontal, kVertical});
    surveyor.Cancel();
  });
  EXPECT_EQ(instruments::GetLibrarySettings().m_displayMode, 0);
}

TEST_F(RemoteControlTest, AModeChosenOnTheDistanceMeterButtonIsSetAndMeasuredIn) {
  PrismAt({1030, 1040, 12.5});
  std::ignore = TakeShot([&](CRemoteControl& dialog) {
    EXPECT_FALSE(dialog.GetCycle().IsDistanceMode());
    surveyor.ExpectMenu(ControlId{1002});  // the second mode, "Tracking"
    surveyor.Click(ControlId{1224});
    EXPECT_EQ(dialog.GetEdmMode().m_name, "Tracking");
    EXPECT_TRUE(dialog.GetCycle().IsDistanceMode());
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsShotComplete(); }))
        << "the live shots now have distances";
    surveyor.Cancel();
  });
  EXPECT_EQ(instrument.State().m_edmMode.m_name, "Tracking");
}

}  // namespace
}  // namespace corvane
