/*
 * Runs the coordinate system command on a command table of its own and answers the two nested
 * screens. Each expectation is set before the step that opens its screen, and the inner one must
 * close before Cancel leaves the outer.
 */
#include "support/program/coordinate_system_screen.h"

#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/frame/command_table.h"

namespace test {

void OpenFromTheCoordinateSystemScreen(Surveyor& surveyor, const ControlPath& button, platform::DialogId opened,
                                       const Surveyor::Script& script) {
  constexpr platform::ControlId kCoordinateSystemCommand{32831};
  constexpr platform::DialogId kCoordinateSystemScreen{1921};
  corvane::CommandTable commands;
  corvane::RegisterCoordinateSystemCommands(commands);
  surveyor.Expect(kCoordinateSystemScreen, [&] {
    surveyor.Expect(opened, script);
    surveyor.Click(button);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kCoordinateSystemCommand));
}

}  // namespace test
