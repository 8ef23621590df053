/*
 * Opens the measuring dialog under different setups, operating modes and instrument types and
 * reads its third line, which starts with a fixed text when no target height applies. A scripted
 * instrument and a small job stand in for the field, and a pole must be selected as the target
 * after the setup exists. The helper reads the state in force at its call, so a test changes
 * setup, mode or type first and calls it afterwards.
 */
#include "corvane/controls/action_dialog.h"

#include <gtest/gtest.h>

#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

constexpr ControlId kThirdLine{3622};
constexpr TextId kNoHeightIn2D{7054};

/// What the measuring dialog's third line says on the setup in force.
QString ThirdLineWhileMeasuring() {
  // A new dialog for each reading keeps text from an earlier setup out of the answer.
  CActionDialog dialog;
  EXPECT_TRUE(dialog.RunAction(InstrumentAction::Measuring, true));
  const QString line = dialog.GetDlgItemText(kThirdLine);
  dialog.Close();
  return line;
}

TEST(ActionDialog, AHorizontalOnlySetupShowsNoTargetHeight) {
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Servo);
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5000, 2100, 101});
  job.AddPoint("3", {5100, 2000});
  const QString noHeight = LoadResourceString(kNoHeightIn2D);

  job.GetCurrentSetup().Initialise();
  job.Occupy("1", "2");
  ASSERT_TRUE(job.SelectPoleAsTarget());
  EXPECT_FALSE(ThirdLineWhileMeasuring().startsWith(noHeight)) << "a setup with elevations shows the target height";

  // Chosen so at the setup, on a station with an elevation; and on a station that has none.
  job.Occupy("1", "2", SetupFlag::HorizontalOnly);
  EXPECT_TRUE(ThirdLineWhileMeasuring().startsWith(noHeight));
  // No flag is passed here, so the missing elevation of point 3 alone has to bring the text up.
  job.Occupy("3", "2");
  EXPECT_TRUE(ThirdLineWhileMeasuring().startsWith(noHeight));
}

TEST(ActionDialog, InTheLevellingModeOnlyATotalStationLeavesTheTargetHeightOut) {
  test::ScriptedInstrument instrument;
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5000, 2100, 101});
  job.GetCurrentSetup().Initialise();
  job.Occupy("1", "2");
  ASSERT_TRUE(job.SelectPoleAsTarget());
  const QString noHeight = LoadResourceString(kNoHeightIn2D);
  // The mode belongs to the program's settings and not to this job, so it is kept here and put
  // back after the loop.
  const OperatingMode before = GetSettings().m_general.operatingMode;

  struct Case {
    OperatingMode mode;
    InstType type;
    bool heightShown;
  };
  for (const Case& test : {Case{OperatingMode::Levelling, InstType::TotalStation, false},
                           Case{OperatingMode::Levelling, InstType::Level, true},
                           Case{OperatingMode::Levelling, InstType::LaserRangefinder, true},
                           Case{OperatingMode::Conventional, InstType::TotalStation, true}}) {
    GetSettings().m_general.operatingMode = test.mode;
    CInstHeader* header = instruments::iGetInstrumentHeader();
    ASSERT_NE(header, nullptr);
    header->SetType(test.type);
    // The start of the line is the reverse of the expectation: a total station in levelling mode
    // has the text, so the left side is false, like heightShown.
    EXPECT_EQ(!ThirdLineWhileMeasuring().startsWith(noHeight), test.heightShown)
        << static_cast<int>(test.mode) << " " << static_cast<int>(test.type);
  }
  GetSettings().m_general.operatingMode = before;
}

}  // namespace
}  // namespace corvane
