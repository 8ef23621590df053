#include "corvane/gnss/ui/status/gps_status.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/theme.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kGnssStatus{32850};
constexpr DialogId kStatusScreen{1941};
constexpr ControlId kTabs{489};

// The receiver tab.
constexpr ControlId kSatellitesUsed{892};
constexpr ControlId kSatellitesTracked{893};
constexpr ControlId kPdop{825};
constexpr ControlId kHdop{815};
constexpr ControlId kVdop{820};
constexpr ControlId kFreeMemory{884};
// The post-processing tab.
constexpr ControlId kLoggingState{462};
constexpr ControlId kLoggingFreeMemory{933};
constexpr TextId kNotLogging{4015};
// The data link tab.
constexpr ControlId kLinkType{881};
constexpr ControlId kLinkQuality{827};
constexpr ControlId kCorrectionAge{805};

QString PageText(const test::RunningProgram& program, ControlId id) {
  auto& status = dynamic_cast<CGpsStatus&>(program.Front());
  return status.GetTabs().GetActivePage()->GetDlgItemText(id).trimmed();
}

// The simulated receiver, which is active while no other is, as its status screen shows it: a fix from the
// satellites that it counts, with the figures that go with them, and "---" for what it does not tell.
TEST(SimulatedReceiverStatus, AgreesWithItselfAndShowsDashesForWhatItDoesNotTell) {
  test::RunningProgram program;
  program.StartWithNewJob("Simulated receiver");
  LastShownGnssStatusTab() = 0;
  program.Expect(kStatusScreen, [&] {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !PageText(program, kPdop).isEmpty(); }));
    EXPECT_EQ(PageText(program, kSatellitesUsed), "8");
    EXPECT_EQ(PageText(program, kSatellitesTracked), "8");
    EXPECT_EQ(PageText(program, kHdop), "0.90");
    EXPECT_EQ(PageText(program, kVdop), "1.20");
    EXPECT_EQ(PageText(program, kPdop), "1.50");
    EXPECT_EQ(PageText(program, kFreeMemory), "---");
    program.Picture("simulated-receiver-status");

    program.Choose(kTabs, "Post-processing");
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !PageText(program, kLoggingState).isEmpty(); }));
    EXPECT_EQ(PageText(program, kLoggingState), LoadResourceString(kNotLogging));
    EXPECT_EQ(PageText(program, kLoggingFreeMemory), "---");
    program.Picture("simulated-receiver-post-processing");

    program.Choose(kTabs, "Sky view");
    program.Picture("simulated-receiver-sky");
    program.Resize(kSmallestWindow);
    program.Picture("simulated-receiver-sky-small");
    program.Cancel();
  });
  program.RunCommand(kGnssStatus);
}

// The simulated receiver as a rover hears its simulated base: its link is a rover's, and the corrections that arrive
// have an age and a quality.
TEST(SimulatedReceiverStatus, ARoverThatHearsItsBaseShowsItsLinkAndTheAgeOfTheCorrections) {
  test::RunningProgram program;
  program.StartWithNewJob("Simulated rover");
  ASSERT_EQ(rtkInitializeRover(rtkGetInstrument({})), rtkReceiverError::Ok);
  LastShownGnssStatusTab() = 0;
  program.Expect(kStatusScreen, [&] {
    program.Choose(kTabs, "Data link");
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !PageText(program, kCorrectionAge).isEmpty(); }));
    EXPECT_EQ(PageText(program, kLinkType), "Rover");
    EXPECT_EQ(PageText(program, kCorrectionAge), "1.00 s");
    EXPECT_EQ(PageText(program, kLinkQuality), "100 %");
    program.Picture("simulated-rover-data-link");
    program.Cancel();
  });
  program.RunCommand(kGnssStatus);
  ASSERT_EQ(rtkTurnReceiverToOffMode(rtkGetInstrument({})), rtkReceiverError::Ok);
}

}  // namespace
}  // namespace corvane
