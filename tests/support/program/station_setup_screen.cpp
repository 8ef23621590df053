/*
 * Drives the station setup wizard up to its backsight page. What the surveyor does is handed over
 * with Expect first, and the command runs after it.
 */
#include "support/program/station_setup_screen.h"

#include "corvane/frame/command_table.h"
#include "corvane/setup/ui/setup_commands.h"

namespace test {
namespace {

constexpr platform::ControlId kStationSetup{33233};
constexpr platform::DialogId kStationPage{21006};
constexpr platform::ControlId kStation{427};
constexpr platform::ControlId kInstrumentHeight{2954};

}  // namespace

void OnTheBacksightPage(Surveyor& surveyor, const QString& station, const QString& height,
                        const Surveyor::Script& script) {
  corvane::CommandTable commands;
  corvane::RegisterSetupCommands(commands);
  // The lambda refers to this function's arguments, so it must run before the function returns.
  surveyor.Expect(kStationPage, [&] {
    surveyor.Type(kStation, station);
    surveyor.Type(kInstrumentHeight, height);
    surveyor.Next();
    script();
    surveyor.Cancel();
  });
  commands.Run(kStationSetup);
}

}  // namespace test
