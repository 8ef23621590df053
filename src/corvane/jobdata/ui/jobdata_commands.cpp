/*
 * Ties two command numbers to the dialogs that they open, by registering each dialog class as a
 * screen in the command table.
 */
#include "corvane/jobdata/ui/jobdata_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/ui/job_info_dialog.h"
#include "corvane/jobdata/ui/layer_dialogs.h"

namespace corvane {
namespace {

constexpr ControlId kJobInformation{32853};
constexpr ControlId kLayers{32925};

}  // namespace

void RegisterJobDataCommands(CommandTable& commands) {
  commands.AddScreen<CJobInfoDlg>(kJobInformation);
  commands.AddScreen<CLayerManager>(kLayers);
}

}  // namespace corvane
