#include "corvane/robotic/gnss_assist_feed.h"

#include <QTest>

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/roads/ui/road_commands.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/small_icon.h"
#include "platform/ui/icons.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr int kAssistedBrand = 14;
constexpr ControlId kAssistLock{664};
constexpr ControlId kAssistMenuButton{57339};
constexpr ControlId kAssistReset{33139};
constexpr ControlId kReceiverStatus{33128};
constexpr TextId kNotSupported{4651};
constexpr TextId kCannotTurn{5380};
constexpr DialogId kRemoteControl{1887};
constexpr ControlId kAutomaticCollection{2165};
constexpr DialogId kAutoCollectSetup{2164};
constexpr ControlId kTrigger{531};
constexpr ControlId kTriggerAmount{520};
constexpr int kDistanceTrigger = 1;
constexpr ControlId kStartStop{1715};
constexpr ControlId kStoreNow{1713};
constexpr ControlId kLiveDistance{925};

/// A station on 1 with a backsight on 2, a robotic instrument of a brand that the assist can turn, and a receiver
/// on the pole as the active one, so that a GNSS survey runs once the assist is on.
class GnssAssistFeed : public rtk::test::ActiveReceiverTest<rtk::test::TestReceiver> {
 protected:
  explicit GnssAssistFeed(int brand = kAssistedBrand) : instrument(::test::ScriptedInstrument::Kind::Robotic, brand) {
    job.AddPoint("1", {1000, 1000, 10});
    job.AddPoint("2", {1000, 1100, 10});
    job.Occupy("1", "2");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    GetSettings().m_gnssAssistOn = true;
    EXPECT_TRUE(GetGpsAssist().ResetGpsAssist());
    GetGpsAssist().SetChangeCount(0);
  }
  ~GnssAssistFeed() override { GetSettings().m_gnssAssistOn = false; }

  /// The reduced shot of the prism on the mark, as a tracking screen fetches it.
  CShotData TrackedShot(const CLocation& mark, bool locked = true) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
    instrument.Change([locked](::test::ScriptedState& state) { state.m_locked = locked; });
    CShotData shot = sight;
    EXPECT_TRUE(job.GetCurrentSetup().ReduceShot(shot));
    shot.m_timeStamp = 4711;
    return shot;
  }

  /// The remote control command of an instrument operated from the pole, under the script, which is given the dialog.
  void RemoteControlFromTheMenu(const std::function<void(CRemoteControl&)>& script) {
    instrument.SetCaps(InstCaps::RemoteControl);
    CommandTable commands;
    RegisterRoboticCommands(commands);
    surveyor.Expect(kRemoteControl, [&] { script(dynamic_cast<CRemoteControl&>(surveyor.Front())); });
    commands.Run(commands::kRemoteControl);
  }

  ::test::ScriptedInstrument instrument;
  StationJob job;
  ::test::Surveyor surveyor;
};

TEST_F(GnssAssistFeed, ALockedPrismIsPairedAtItsGridPositionAndALostOneCountsAsAChange) {
  const CLocation mark{1030, 1040, 12.5};
  const CurrentSetup& setup = job.GetCurrentSetup();
  const AssistFeedResult offered = OfferPrismToGpsAssist(setup, TrackedShot(mark), false);
  EXPECT_TRUE(offered == AssistFeedResult::Taken || offered == AssistFeedResult::Refused);
  ASSERT_EQ(GetGpsAssist().GetInstrumentSamples().size(), 1u);
  const CGPSAssistTrackingPoint& sample = GetGpsAssist().GetInstrumentSamples().back();
  EXPECT_NEAR(sample.North(), mark.y, 1e-6);
  EXPECT_NEAR(sample.East(), mark.x, 1e-6);
  EXPECT_NEAR(sample.Elevation(), mark.z, 1e-6);
  EXPECT_EQ(sample.InstTime, 4711u) << "dated by the shot's time stamp";

  const int changes = GetGpsAssist().GetChangeCount();
  FeedGpsAssistFromTracking(setup, TrackedShot(mark, false));
  EXPECT_GT(GetGpsAssist().GetChangeCount(), changes) << "the instrument lost the prism";
  EXPECT_EQ(GetGpsAssist().GetInstrumentSamples().size(), 1u);
}

TEST_F(GnssAssistFeed, AShotWithoutADistanceCountsOnlyWhereTheScreenSaysSo) {
  CShotData angles = TrackedShot({1030, 1040, 12.5});
  angles.m_reducedSlopeDistance = angles.m_slopeDistance = kUnset;
  const CurrentSetup& setup = job.GetCurrentSetup();
  EXPECT_EQ(OfferPrismToGpsAssist(setup, angles, false), AssistFeedResult::Unusable);
  FeedGpsAssistFromTracking(setup, angles);
  EXPECT_EQ(GetGpsAssist().GetChangeCount(), 0);
  FeedGpsAssistFromTracking(setup, angles, true, true);
  EXPECT_EQ(GetGpsAssist().GetChangeCount(), 1);
  EXPECT_TRUE(GetGpsAssist().GetInstrumentSamples().empty());
}

TEST_F(GnssAssistFeed, WithoutAGnssSurveyTheAssistIsLeftAlone) {
  GetSettings().m_gnssAssistOn = false;
  FeedGpsAssistFromTracking(job.GetCurrentSetup(), TrackedShot({1030, 1040, 12.5}, false));
  EXPECT_EQ(GetGpsAssist().GetChangeCount(), 0);
  EXPECT_TRUE(GetGpsAssist().GetInstrumentSamples().empty());
}

TEST_F(GnssAssistFeed, TheRemoteControlOffersItsLockButtonAndMenuAndRefusesATurnBeforeTheAssistIsReady) {
  std::ignore = TrackedShot({1030, 1040, 12.5});
  instrument.SetCaps(InstCaps::RemoteControl);
  instrument.SetCaps(InstCaps::OperatedFromRod);
  instrument.Change([](::test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  RemoteControlFromTheMenu([&](CRemoteControl& dialog) {
    EXPECT_TRUE(surveyor.IsVisible(kAssistLock));
    EXPECT_FALSE(surveyor.IsEnabled(kAssistLock)) << "the assist has no fit yet";
    EXPECT_NE(dialog.GetToolBarButton(kAssistMenuButton), nullptr);
    EXPECT_NE(dialog.GetGpsAssistState(), static_cast<int>(AssistStatus::Ready));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsShotComplete(); }));
    dialog.OnPreciseTimer();
    EXPECT_FALSE(GetGpsAssist().GetInstrumentSamples().empty()) << "the live shot is offered";
    surveyor.Picture("remote_control_assist");
    surveyor.ExpectMessage(kCannotTurn);
    dialog.SendCommand(kAssistLock);
    surveyor.Cancel();
  });
}

TEST_F(GnssAssistFeed, WithoutABacksightTheAssistSaysSoAndItsLockIsOff) {
  constexpr TextId kNeedsBacksight{3496};
  StationSetupParameterBlock unoriented;
  unoriented.m_occupiedPointName = "1";
  ASSERT_TRUE(job.GetCurrentSetup().ApplyStationSetup(unoriented));
  ASSERT_FALSE(job.GetCurrentSetup().IsBacksightKnown());
  ASSERT_TRUE(job.SelectPoleAsTarget());
  std::ignore = TrackedShot({1030, 1040, 12.5});
  RemoteControlFromTheMenu([&](CRemoteControl& dialog) {
    EXPECT_TRUE(surveyor.IsVisible(kAssistLock));
    EXPECT_FALSE(surveyor.IsEnabled(kAssistLock));
    ASSERT_NE(dialog.GetGpsAssistState(), static_cast<int>(AssistStatus::NoGnssSurvey)) << "a GNSS survey runs";
    EXPECT_NE(dialog.GetGpsAssistState(), static_cast<int>(AssistStatus::Ready));
    EXPECT_EQ(dialog.GetGpsAssistText(), LoadResourceString(kNeedsBacksight));
    surveyor.Cancel();
  });
}

// The assist's button shows what became of the assist with the measurement just stored, not a cycle later.
TEST_F(GnssAssistFeed, AStoredMeasurementShowsTheAssistAsItThenStands) {
  constexpr ControlId kTraverseSideshots{32769};
  constexpr DialogId kRoutineScreen{1898};
  constexpr ControlId kRemoteControlButton{648};
  constexpr ControlId kMeasure{606};
  // One tracked shot, after which tracking goes quiet.
  instrument.SetCaps(InstCaps::ContinuousShotIntervalMs, 3'600'000);
  instrument.SetCaps(InstCaps::RemoteControl);
  std::ignore = TrackedShot({1030, 1040, 12.5});
  const SurveyingSettings kept = GetSettings().m_surveying;
  GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  GetSettings().m_surveying.promptLayer = GetSettings().m_surveying.promptStillPicture = false;

  CommandTable commands;
  RegisterRoutineCommands(commands);
  surveyor.Expect(kRoutineScreen, [&] {
    // The traverse's sideshots store each shot of the remote control, which stays open for the next.
    surveyor.Expect(kRemoteControl, [&] {
      const auto& dialog = dynamic_cast<const CRemoteControl&>(surveyor.Front());
      ASSERT_NE(dialog.GetGpsAssistState(), static_cast<int>(AssistStatus::NoGnssSurvey));
      // The surveyor ends the GNSS survey.
      GetSettings().m_gnssAssistOn = false;
      surveyor.Click(kMeasure);
      ASSERT_TRUE(surveyor.IsOpen(kRemoteControl));
      EXPECT_EQ(dialog.GetGpsAssistState(), static_cast<int>(AssistStatus::NoGnssSurvey));
      surveyor.Cancel();
    });
    surveyor.Click(kRemoteControlButton);
    surveyor.Cancel();
  });
  commands.Run(kTraverseSideshots);
  GetSettings().m_surveying = kept;
  const CLocation stored = job.Point("3").GetGridLocation();
  EXPECT_NEAR(stored.x, 1030, 1e-6) << "the routine stored the measurement";
  EXPECT_NEAR(stored.y, 1040, 1e-6);
}

// The assist is wanted most once the prism is lost, when the live values may stop coming: each cycle shows it as it
// stands, not only those that bring a shot.
TEST_F(GnssAssistFeed, TheRemoteControlShowsTheAssistAsItStandsWhileTheLiveValuesHaveStopped) {
  const ::test::HeldClock clock;
  // One tracked shot, after which tracking goes quiet.
  instrument.SetCaps(InstCaps::ContinuousShotIntervalMs, 3'600'000);
  instrument.SetCaps(InstCaps::RemoteControl);
  instrument.SetCaps(InstCaps::OperatedFromRod);
  instrument.Change([](::test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  std::ignore = TrackedShot({1030, 1040, 12.5});
  RemoteControlFromTheMenu([&](CRemoteControl& dialog) {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return dialog.GetCycle().IsShotComplete(); }));
    ASSERT_NE(dialog.GetGpsAssistState(), static_cast<int>(AssistStatus::NoGnssSurvey));
    // The shot is no longer live, yet not so old that the pages are cleared of it.
    clock.Advance(std::chrono::milliseconds(3000));
    // The surveyor ends the GNSS survey.
    GetSettings().m_gnssAssistOn = false;
    dialog.OnPreciseTimer();
    EXPECT_FALSE(dialog.GetCycle().IsShotComplete()) << "no live shot came";
    EXPECT_EQ(dialog.GetGpsAssistState(), static_cast<int>(AssistStatus::NoGnssSurvey));
    EXPECT_FALSE(surveyor.IsEnabled(kAssistLock));
    surveyor.Cancel();
  });
}

// A routine before may have closed the receiver's port; the assist needs its positions.
TEST_F(GnssAssistFeed, TheRemoteControlOpensTheReceiversPortForTheAssist) {
  ASSERT_FALSE(rtkPortIsOpen(m_handle));
  std::ignore = TrackedShot({1030, 1040, 12.5});
  RemoteControlFromTheMenu([&](CRemoteControl&) {
    EXPECT_TRUE(rtkPortIsOpen(m_handle));
    surveyor.Cancel();
  });

  rtkCloseCom(m_handle);
  GetSettings().m_gnssAssistOn = false;
  RemoteControlFromTheMenu([&](CRemoteControl&) {
    EXPECT_FALSE(rtkPortIsOpen(m_handle)) << "without a GNSS survey the receiver is left alone";
    surveyor.Cancel();
  });
}

// The receiver's status is looked at only through its open port; a closed one is said to give no answer.
TEST_F(GnssAssistFeed, TheReceiverStatusOfTheAssistMenuWantsTheReceiversPortOpen) {
  constexpr TextId kReceiverDoesNotAnswer{1828};
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  std::ignore = TrackedShot({1030, 1040, 12.5});
  RemoteControlFromTheMenu([&](CRemoteControl& dialog) {
    rtkCloseCom(m_handle);
    surveyor.ExpectMessage(kReceiverDoesNotAnswer);
    dialog.SendCommand(kReceiverStatus);
    surveyor.Cancel();
  });
  GetSettings().m_general.operatingMode = mode;
}

// The automatic collection pairs each tracked position with the receiver's, and a point that it stores from a shot of
// its own, taken because tracking had gone quiet, at the position of that shot rather than the last tracked one.
TEST_F(GnssAssistFeed, TheAutomaticCollectionOffersEachTrackedShotAndTheShotThatItStores) {
  const ::test::FastClock fast;
  const CLocation first{1030, 1040, 12.5};
  const CLocation later{1036, 1052, 12.0};
  // One tracked shot, after which tracking goes quiet.
  instrument.SetCaps(InstCaps::ContinuousShotIntervalMs, 3'600'000);
  std::ignore = TrackedShot(first);
  const auto newestSample = [] {
    const auto& samples = GetGpsAssist().GetInstrumentSamples();
    return samples.empty() ? CLocation{}
                           : CLocation{samples.back().East(), samples.back().North(), samples.back().Elevation()};
  };
  CommandTable commands;
  RegisterRoutineCommands(commands);
  surveyor.Expect(kAutoCollectSetup, [&] {
    surveyor.Choose(kTrigger, kDistanceTrigger);
    surveyor.Type(kTriggerAmount, "1000");
    surveyor.Next();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !GetGpsAssist().GetInstrumentSamples().empty(); }))
        << "the tracked shot is offered before any point is stored";
    EXPECT_NEAR(newestSample().HorizontalDistanceTo(first), 0, 1e-6);
    surveyor.Click(kStartStop);
    ASSERT_TRUE(job.GetPointDatabase().FindPointByName("3"));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kLiveDistance) == "---"; }));
    instrument.MovePrismTo([&] {
      const CShotData sight = job.Sight(later);
      return ::test::Sighting{sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance};
    }());
    surveyor.Click(kStoreNow);
    const CPointRecord* stored = job.GetPointDatabase().FindPointByName("4");
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->GetGridLocation().HorizontalDistanceTo(later), 0, 1e-6);
    EXPECT_NEAR(newestSample().HorizontalDistanceTo(later), 0, 1e-6) << "the assist is given the shot stored";
    EXPECT_NEAR(newestSample().z, later.z, 1e-6);
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  commands.Run(kAutomaticCollection);
}

// The road's measuring page tells the assist when the instrument has lost the prism, from the shots that then come
// without a distance.
TEST_F(GnssAssistFeed, TheRoadPageTellsTheAssistThatThePrismIsLost) {
  constexpr ControlId kRoadStationOffset{32918};
  constexpr DialogId kPickRoadPage{2111};
  constexpr DialogId kRoadPage{226};
  constexpr ControlId kRoadChoice{1432};
  constexpr ControlId kRoadList{4075};
  constexpr ControlId kLight{33373};
  constexpr IconId kShotCame{190};
  instrument.SetCaps(InstCaps::RemoteControl);
  GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
  std::ignore = TrackedShot({1030, 1040, 12.5});
  CommandTable roads;
  RegisterRoadCommands(roads);
  surveyor.Expect(kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !GetGpsAssist().GetInstrumentSamples().empty(); }))
        << "the followed prism is paired";
    const std::size_t paired = GetGpsAssist().GetInstrumentSamples().size();
    GetGpsAssist().SetChangeCount(0);
    // The prism is gone: the instrument goes on sending its angles, with a distance of 0.
    const CShotData sight = job.Sight({1030, 1040, 12.5});
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, 0});
    instrument.Change([](::test::ScriptedState& state) { state.m_locked = false; });
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return GetGpsAssist().GetChangeCount() != 0; }))
        << "the assist hears that the prism was lost";
    EXPECT_LE(GetGpsAssist().GetInstrumentSamples().size(), paired + 1) << "no pair without a distance";
    // Each shot that comes lights it in the first half of its second, with a distance or without.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      const auto* light = dynamic_cast<const framework::CSmallIcon*>(surveyor.Find(kLight));
      return light && light->GetIcon().cacheKey() == LoadIcon(kShotCame).cacheKey();
    })) << "the light blinks while the shots come";
    surveyor.Cancel();
  });
  EXPECT_TRUE(roads.Run(kRoadStationOffset));
}

class GnssAssistUnsupported : public GnssAssistFeed {
 protected:
  GnssAssistUnsupported() : GnssAssistFeed(::test::ScriptedInstrument::kOwnBrand) {}
};

TEST_F(GnssAssistUnsupported, AnInstrumentThatCannotBeAssistedHasNoAssistControls) {
  std::ignore = TrackedShot({1030, 1040, 12.5});
  RemoteControlFromTheMenu([&](CRemoteControl& dialog) {
    EXPECT_FALSE(surveyor.IsVisible(kAssistLock));
    EXPECT_EQ(dialog.GetToolBarButton(kAssistMenuButton), nullptr);
    for (const ControlId command : {kAssistLock, kAssistMenuButton, kAssistReset}) {
      surveyor.ExpectMessage(kNotSupported);
      dialog.SendCommand(command);
    }
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
