#include "corvane/surfaces/ui/surface_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/surfaces/ui/surface_list_dialog.h"

namespace corvane {
namespace {

constexpr ControlId kManageSurfaces{33394};

}  // namespace

void RegisterSurfaceCommands(CommandTable& commands) {
  commands.AddScreen<CDtmListDlg>(kManageSurfaces);
}

}  // namespace corvane
