#include "corvane/surfaces/ui/surface_commands.h"

#include "corvane/frame/command_table.h"

namespace corvane {

void RegisterSurfaceCommands(CommandTable& commands) {
  // The area's screens add their commands here as they are built.
  static_cast<void>(commands);
}

}  // namespace corvane
