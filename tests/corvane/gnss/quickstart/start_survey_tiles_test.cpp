#include "corvane/document/job_document.h"
#include "corvane/frame/command_ids.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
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

TEST_F(StartSurveyTiles, TheHomeTileTriesTheSimulatedReceiverAsARover) {
  // It cannot start as one, which the library says in its own words, and nothing is collected.
  ConnectWithALocalSystem();
  program.ExpectMessage(rtkGetErrorString(rtkReceiverError::NotSupported));
  program.Tap("Start survey");
  EXPECT_FALSE(GetJobDocument()->GetCurrentSetup().GetGnssSetup().IsGnssRoverSetupComplete());
}

TEST_F(StartSurveyTiles, TheQuickPickStartsANewBaseOnTheSimulatedReceiver) {
  ConnectWithALocalSystem();
  program.Expect(kBasePage, [&] { LookAndLeave("start_gnss_survey_base_page"); });
  program.RunCommand(kStartGnssSurvey);
}

}  // namespace
}  // namespace corvane
