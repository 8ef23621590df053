#include "corvane/document/job_screens.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kManualShot{1859};
constexpr ControlId kVertical{344};
constexpr ControlId kDistance{354};
constexpr ControlId kHorizontal{564};
constexpr TextId kReplyTooShort{3457};

class SharedShot : public testing::Test {
 protected:
  SharedShot() {
    job.AddPoint("1", {1000, 1000, 10});
    job.GetCurrentSetup().Initialise();
    job.Occupy("1");
  }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(SharedShot, AMeasuredShotIsReducedWithTheSetup) {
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
  EXPECT_FALSE(CCorvaneApp::TakeShot(shot, false, /*showErrors=*/false));
}

TEST_F(SharedShot, ThePointPromptRunsWhileTheInstrumentMeasures) {
  instrument.QueueShot({.m_circle = 0, .m_zenith = kHalfPi, .m_distance = 20});
  CNewTrssPoint point("7");
  point.m_prompts = {};
  EXPECT_TRUE(CCorvaneApp::TakeTraverseShot(point));
  EXPECT_NEAR(point.m_shot.m_horizontalDistance, 20, 0.05);
}

TEST_F(SharedShot, AManualInstrumentsShotIsKeyedIn) {
  instrument.SetCaps(InstCaps::KeyedIn);
  CShotData shot;
  surveyor.Expect(kManualShot, [&] {
    surveyor.Type(kHorizontal, "90");
    surveyor.Type(kVertical, "90");
    surveyor.Type(kDistance, "25");
    surveyor.Ok();
  });
  ASSERT_TRUE(CCorvaneApp::TakeShot(shot));
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 25);
  EXPECT_NEAR(shot.m_horizontalDistance, 25, 0.01);

  surveyor.Expect(kManualShot, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(CCorvaneApp::TakeShot(shot));
}

TEST_F(SharedShot, AManualInstrumentsTraverseShotIsFollowedByThePointPrompt) {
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
  CNewTrssPoint point("7");
  point.m_prompts = {.description = true};
  surveyor.Expect(kManualShot, keyIn);
  ASSERT_TRUE(CCorvaneApp::TakeTraverseShot(point));
  EXPECT_EQ(screens.asked, 1);
  EXPECT_EQ(point.m_description, "Kerb");

  // A cancelled prompt refuses the shot.
  surveyor.Expect(kManualShot, keyIn);
  EXPECT_FALSE(CCorvaneApp::TakeTraverseShot(point));
  EXPECT_EQ(screens.asked, 2);
  job.SetScreens(nullptr);
}

}  // namespace
}  // namespace corvane
