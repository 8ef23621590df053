#include "corvane/document/job_document.h"
#include "corvane/frame/command_ids.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/angles.h"
#include "platform/ui/theme.h"
#include "rtk/rtk.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kConnectionPrompt{20975};
constexpr ControlId kConnect{3583};
constexpr DialogId kProjectionPrompt{20912};
constexpr DialogId kHeightsPage{1944};
constexpr ControlId kLocalSystem{3516};
constexpr DialogId kBasePage{20788};
constexpr TextId kCancelQuestion{3970};
constexpr DialogId kRoverPage{20787};
constexpr DialogId kRoverBasePointPage{20913};
constexpr DialogId kDataCollection{1898};
constexpr DialogId kProjectionStatusPage{20781};
constexpr ControlId kProjectionFinish{3222};
constexpr TextId kConfirmSite{2176};
constexpr ControlId kStartGnssSurvey{33172};

/// The program in GNSS mode, with the simulated receiver as the only one, on a job without a coordinate system.
class StartSurveyTiles : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Field day");
    program.RunCommand(commands::kGnssMode);
  }

  /// Connects the simulated receiver and keeps the job's own local system.
  void ConnectWithALocalSystem() {
    program.Expect(kConnectionPrompt, [&] { program.Click(kConnect); });
    program.Expect(kProjectionPrompt, [&] {
      program.Expect(kHeightsPage, [&] { program.Finish(); });
      program.Click(kLocalSystem);
    });
  }

  /// Looks at the page at both window sizes, and leaves the wizard.
  void LookAndLeave(const QString& name) {
    program.Picture(name);
    program.Resize(platform::kSmallestWindow);
    program.Picture(name + "_small");
    program.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    program.Cancel();
  }

  test::RunningProgram program;
};

TEST_F(StartSurveyTiles, TheHomeTileSurveysWithTheSimulatedReceiverAsARover) {
  ConnectWithALocalSystem();
  program.Expect(kRoverPage, [&] {
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return program.IsVisible(kIdWizardNext); }))
        << "the rover hears the simulated base";
    program.Picture("start_survey_simulated_rover");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kRoverBasePointPage));
    program.Next();
    // The job's local system starts as a site at the base.
    ASSERT_TRUE(program.IsOpen(kProjectionStatusPage));
    program.ExpectMessage(kConfirmSite, DialogResult::Ok);
    program.Click(kProjectionFinish);
  });
  CRtkPositionOutputData fix;
  program.Expect(kDataCollection, [&] {
    EXPECT_EQ(rtkReturnGpsPosition(rtkGetInstrument(rtkGetActiveInstrumentName()), fix), rtkReceiverError::Ok);
    program.Picture("start_survey_simulated_collection");
    program.Cancel();
  });
  program.Tap("Start survey");
  const GnssSetup& gnss = GetJobDocument()->GetCurrentSetup().GetGnssSetup();
  EXPECT_TRUE(gnss.IsGnssRoverSetupComplete());
  ASSERT_NE(gnss.GetGnssBasePoint(), nullptr);
  EXPECT_EQ(fix.m_solutionType, SolutionType::Fixed);
  EXPECT_EQ(fix.m_satellitesUsed, 8);
  // The rover stands 300 m south and 400 m west of the base, to the few centimetres by which the north of the rover
  // turns from the base's over half a kilometre.
  constexpr double kFrameTurn = 0.05;
  const framework::Vector3 fromBase =
      framework::EarthCentredToLocal(fix.m_baseline.m_delta, fix.m_position.latitude, fix.m_position.longitude);
  EXPECT_NEAR(fromBase.y, -300, kFrameTurn);
  EXPECT_NEAR(fromBase.x, -400, kFrameTurn);
}

TEST_F(StartSurveyTiles, TheQuickPickStartsANewBaseOnTheSimulatedReceiver) {
  ConnectWithALocalSystem();
  program.Expect(kBasePage, [&] { LookAndLeave("start_gnss_survey_base_page"); });
  program.RunCommand(kStartGnssSurvey);
}

}  // namespace
}  // namespace corvane
