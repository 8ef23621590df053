#include "corvane/map/ui/map_commands.h"

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/map/ui/map_screen.h"

namespace corvane {

void RegisterMapCommands(CommandTable& commands) {
  commands.Add(commands::kMap, RunMapScreen);
}

}  // namespace corvane
