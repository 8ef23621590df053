/*
 * Takes shots through the application's shared entry points and checks the reduced values, the
 * messages and the prompts that come of them. A scripted instrument supplies readings or failures
 * in place of a real one, a station job supplies the occupied point, and a surveyor object answers
 * dialogs. Readings and expected messages are queued before the shot that uses them. The last
 * suite talks to rangefinder drivers over a wire instead and sends them raw records.
 */
#include <chrono>
#include <cmath>
#include <thread>

#include "corvane/document/job_screens.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "instruments/drivers/riegl/riegl.h"
#include "instruments/instrument.h"
#include "instruments/worker.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kManualShot{1859};
constexpr ControlId kVertical{344};
constexpr ControlId kDistance{354};
constexpr ControlId kHorizontal{564};
constexpr TextId kReplyTooShort{3457};
constexpr TextId kShotFailed{3540};
constexpr TextId kNoDistance{3458};
constexpr TextId kNoZenith{1223};

class SharedShot : public testing::Test {
 protected:
  // The point must exist before it can be occupied, and the setup is initialised in between.
  // Derived fixtures pass another kind of instrument, since the member is built before their own
  // constructor body runs.
  explicit SharedShot(test::ScriptedInstrument::Kind kind = test::ScriptedInstrument::Kind::Mechanical)
      : instrument(kind) {
    job.AddPoint("1", {1000, 1000, 10});
    job.GetCurrentSetup().Initialise();
    job.Occupy("1");
  }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(SharedShot, AMeasuredShotIsReducedWithTheSetup) {
  // The zenith angle is 60 degrees and the slope distance 100, so the horizontal part is 100 x sin
  // 60 = 86.6025 and the vertical part 100 x cos 60 = 50.
  instrument.QueueShot({.m_circle = kHalfPi, .m_zenith = DegreesToRadians(60), .m_distance = 100});
  CShotData shot;
  ASSERT_TRUE(CCorvaneApp::TakeShot(shot));
  EXPECT_NEAR(shot.m_horizontalDistance, 86.6025, 0.05);
  EXPECT_NEAR(shot.m_verticalDistance, 50, 0.05);
  EXPECT_TRUE(IsSet(shot.m_reducedHorizontalAngle));
}

TEST_F(SharedShot, ARefusalIsExplainedOnlyWhenAskedFor) {
  instrument.QueueFailure(InstError::ReplyTooShort);
  CShotData shot;
  surveyor.ExpectMessage(kReplyTooShort);
  EXPECT_FALSE(CCorvaneApp::TakeShot(shot));

  instrument.QueueFailure(InstError::ReplyTooShort);
  // The same failure again, but no message is registered for it: the shot must fail by its return
  // value alone.
  EXPECT_FALSE(CCorvaneApp::TakeShot(shot, false, /*showErrors=*/false));
}

TEST_F(SharedShot, ThePointPromptRunsWhileTheInstrumentMeasures) {
  instrument.QueueShot({.m_circle = 0, .m_zenith = kHalfPi, .m_distance = 20});
  CNewTrssPoint point(job, "7");
  // Clears all prompts of the point, so the shot is completed without a dialog to answer.
  point.m_prompts = {};
  EXPECT_TRUE(CCorvaneApp::TakeTraverseShot(point));
  EXPECT_NEAR(point.m_shot.m_horizontalDistance, 20, 0.05);
}

TEST_F(SharedShot, AManualInstrumentsShotIsKeyedIn) {
  // With this capability the shot does not come from the instrument: TakeShot opens the manual
  // dialog, and the typed values take the place of a measurement.
  instrument.SetCaps(InstCaps::KeyedIn);
  CShotData shot;
  surveyor.Expect(kManualShot, [&] {
    surveyor.Type(kHorizontal, "90");
    surveyor.Type(kVertical, "90");
    surveyor.Type(kDistance, "25");
    surveyor.Ok();
  });
  ASSERT_TRUE(CCorvaneApp::TakeShot(shot));
  // The slope distance is the typed number itself, while the horizontal one is calculated from it
  // and gets a tolerance. At a vertical angle of 90 degrees the two agree.
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 25);
  EXPECT_NEAR(shot.m_horizontalDistance, 25, 0.01);

  surveyor.Expect(kManualShot, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(CCorvaneApp::TakeShot(shot));
}

TEST_F(SharedShot, AManualInstrumentsTraverseShotIsFollowedByThePointPrompt) {
  // Stands in for the job's screens. It writes a description into the point and accepts the first
  // prompt only, so the second call acts as a cancelled one.
  struct CountingScreens : JobScreens {
    bool AskForShotDetails(CNewTrssPoint& point, TextId) override {
      point.m_description = "Kerb";
      return ++asked == 1;
    }
    int asked = 0;
  } screens;
  job.SetScreens(&screens);
  instrument.SetCaps(InstCaps::KeyedIn);
  const auto keyIn = [&] {
    surveyor.Type(kHorizontal, "90");
    surveyor.Type(kVertical, "90");
    surveyor.Type(kDistance, "25");
    surveyor.Ok();
  };
  CNewTrssPoint point(job, "7");
  // The description is the one detail asked for, which is enough to bring up the prompt after the
  // readings are keyed in.
  point.m_prompts = {.description = true};
  surveyor.Expect(kManualShot, keyIn);
  ASSERT_TRUE(CCorvaneApp::TakeTraverseShot(point));
  EXPECT_EQ(screens.asked, 1);
  EXPECT_EQ(point.m_description, "Kerb");

  // A cancelled prompt refuses the shot.
  surveyor.Expect(kManualShot, keyIn);
  EXPECT_FALSE(CCorvaneApp::TakeTraverseShot(point));
  EXPECT_EQ(screens.asked, 2);
  // The job keeps a pointer to a local object and, as a member of the fixture, outlives it. The
  // pointer must be taken back before this function ends.
  job.SetScreens(nullptr);
}

class BacksightPointShot : public SharedShot {
 protected:
  BacksightPointShot() : SharedShot(test::ScriptedInstrument::Kind::Servo) { instrument.SetCaps(InstCaps::RemoteLink); }

  const test::Sighting backsight{.m_circle = 1.0, .m_zenith = DegreesToRadians(80), .m_distance = 50};
};

TEST_F(BacksightPointShot, AnInstrumentOnARemoteLinkTurnsToTheReadingsAndMeasures) {
  // Puts the prism where the readings point, so that the instrument finds it after turning there.
  instrument.MovePrismTo(backsight);
  CShotData shot;
  ASSERT_TRUE(CCorvaneApp::TakeBacksightPointShot(backsight.m_circle, backsight.m_zenith, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, backsight.m_circle, 1e-9);
  // 50 x sin 80 degrees is about 49.24.
  EXPECT_NEAR(shot.m_horizontalDistance, 50 * std::sin(backsight.m_zenith), 0.005);
  EXPECT_TRUE(IsSet(shot.m_reducedHorizontalAngle));

  // A failure that a driver would announce is not told as one here.
  instrument.QueueFailure(InstError::AnnouncedByDriver);
  surveyor.ExpectMessage(kShotFailed);
  EXPECT_FALSE(CCorvaneApp::TakeBacksightPointShot(backsight.m_circle, backsight.m_zenith, shot));
}

TEST_F(BacksightPointShot, NeedsARemoteLinkOrKeyedInReadings) {
  // Takes away the remote link that the fixture's constructor had set. The shot must then be
  // refused before the instrument is told to turn, which the count of TurnTo calls confirms.
  instrument.SetCaps(InstCaps::RemoteLink, 0);
  CShotData shot;
  EXPECT_FALSE(CCorvaneApp::TakeBacksightPointShot(backsight.m_circle, backsight.m_zenith, shot));
  EXPECT_EQ(instrument.Count("TurnTo"), 0);

  instrument.SetCaps(InstCaps::KeyedIn);
  surveyor.Expect(kManualShot, [&] {
    surveyor.Type(kHorizontal, "90");
    surveyor.Type(kVertical, "90");
    surveyor.Type(kDistance, "25");
    surveyor.Ok();
  });
  ASSERT_TRUE(CCorvaneApp::TakeBacksightPointShot(backsight.m_circle, backsight.m_zenith, shot));
  EXPECT_NEAR(shot.m_horizontalDistance, 25, 0.01);
}

// A rangefinder tells why a shot failed by the values its record lacked. A shot for which the surveyor fires nothing
// has no record to lack them: it failed plainly, where the values that the record of the shot before lacked were told.
struct RecordLacking {
  const char* name;
  int brand;
  int model;
  const char* record;
  TextId message;
};

// GoogleTest finds this function through the namespace of its argument and uses it to print the
// parameter by name. It therefore has to stay in the same namespace as the struct.
void PrintTo(const RecordLacking& lacking, std::ostream* out) {
  *out << lacking.name;
}

class RangefinderShot : public testing::TestWithParam<RecordLacking> {};

TEST_P(RangefinderShot, OneThatGetsNoRecordIsNotExplainedByTheRecordBefore) {
  test::WiredInstrument wire(GetParam().brand, GetParam().model);
  StationJob job;
  job.AddPoint("1", {1000, 1000, 10});
  job.GetCurrentSetup().Initialise();
  job.Occupy("1");
  test::Surveyor surveyor;
  const test::FastClock fast(50);

  {
    // Fired once the shot waits for it.
    const instruments::InstrumentHandle instrument = wire;
    // A record is of use only once the worker is busy and the port is open, so the thread waits
    // for both. At the end of the block std::jthread requests a stop and joins, which ends the
    // wait even if the shot never got that far. The handle is declared first and so outlives the
    // thread.
    const std::jthread fire([&](const std::stop_token& stop) {
      while (!stop.stop_requested() && !(instrument->Worker().IsAsyncBusy() && instrument->Port())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!stop.stop_requested()) wire.Send(GetParam().record);
    });
    CShotData shot;
    surveyor.ExpectMessage(GetParam().message);
    EXPECT_FALSE(CCorvaneApp::TakeShot(shot));
  }

  // Nothing is sent this time. The general message must appear, and not the one that the first
  // record led to.
  CShotData shot;
  surveyor.ExpectMessage(kShotFailed);
  EXPECT_FALSE(CCorvaneApp::TakeShot(shot));
}

// The first two records leave the field before M empty and so lack a distance. The third carries a
// distance alone and so lacks a zenith angle.
INSTANTIATE_TEST_SUITE_P(, RangefinderShot,
                         testing::Values(RecordLacking{"LaserAtlanta", instruments::brand::kLaserAtlanta, 0,
                                                       "$LA1KA,,M,45.0,D,,80.0,D,*72\r\n", kNoDistance},
                                         RecordLacking{"LaserCraft", instruments::brand::kLaserCraft, 0,
                                                       "$PLCI,,M,45.0,D,,80.0,D*7E\r\n", kNoDistance},
                                         RecordLacking{"Riegl", instruments::brand::kRiegl,
                                                       instruments::CRiegl::kDistanceOnly, "r123.457\r", kNoZenith}),
                         [](const testing::TestParamInfo<RecordLacking>& info) {
                           // GoogleTest builds the test's name from this text, so the names must
                           // be unique and free of blanks and punctuation.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane
