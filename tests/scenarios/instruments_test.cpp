#include "instruments/instruments.h"

#include <QTest>

#include "corvane/settings/ui/instrument_selection_page.h"
#include "corvane/settings/ui/program_settings.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kProgramSettings{32775};
constexpr DialogId kSettings{158};
constexpr DialogId kInstrumentSetup{2174};
constexpr ControlId kName{559};

// As the instruments guide leads a newcomer: from the home screen's settings to a registered, active instrument.
TEST(Instruments, AnInstrumentIsRegisteredFromTheSettingsAndBecomesTheActiveOne) {
  test::RunningProgram program;
  program.StartWithNewJob("Connecting");
  program.Press(Qt::Key_Escape);
  program.Expect(kSettings, [&] {
    program.Picture("settings_instruments");
    program.Expect(kInstrumentSetup, [&] {
      program.Type(kName, "Station 1");
      program.Picture("instrument_setup");
      program.Ok();
    });
    auto& settings = static_cast<CProgramSettings&>(program.Front());
    auto& page = static_cast<CProgramSettingsInstrumentSelection&>(*settings.GetTabs().GetPage(0));
    const auto add = page.GetList().FindBarByText("Add Instrument...");
    ASSERT_TRUE(add);
    QTest::mouseClick(page.GetList().GetBarAt(add), Qt::LeftButton);
    test::Surveyor::Settle();
    program.Picture("settings_instrument_added");
    program.Ok();
  });
  program.RunCommand(kProgramSettings);
  EXPECT_NE(iGetRegisteredInstrumentHeader("Station 1"), nullptr);
  EXPECT_EQ(iGetActiveInstrumentName(), "Station 1");
}

}  // namespace
}  // namespace corvane
