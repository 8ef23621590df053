#include "corvane/jobdata/ui/jobdata_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/ui/job_info_dialog.h"

namespace corvane {
namespace {

constexpr ControlId kJobInformation{32853};

}  // namespace

void RegisterJobDataCommands(CommandTable& commands) {
  commands.AddScreen<CJobInfoDlg>(kJobInformation);
}

}  // namespace corvane
