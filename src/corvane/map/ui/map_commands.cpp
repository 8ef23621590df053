/*
 * Adds the commands that open the map screen and the compass view.
 */
#include "corvane/map/ui/map_commands.h"

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/map/ui/compass_view.h"
#include "corvane/map/ui/map_screen.h"

namespace corvane {
namespace {

constexpr ControlId kCompass{33388};

}  // namespace

void RegisterMapCommands(CommandTable& commands) {
  // The open job is looked up when the command runs, not at registration.
  commands.Add(commands::kMap, [] { RunMapScreen(JobHandle::OpenJob()); });
  commands.Add(kCompass, RunCompassView);
}

}  // namespace corvane
