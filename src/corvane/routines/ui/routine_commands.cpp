#include "corvane/routines/ui/routine_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/past_results_dialog.h"
#include "framework/ui/clipboard.h"

namespace corvane {
namespace {

constexpr ControlId kPastResults{32947};

void CopyPastResult() {
  CPastResultsDlg results(/*forClipboard=*/true);
  if (results.DoModal() == DialogResult::Ok) CopyTextToClipboard(results.GetValue());
}

}  // namespace

void RegisterRoutineCommands(CommandTable& commands) {
  commands.Add(kPastResults, CopyPastResult);
  // TODO(routines): the measuring routines and the computations.
}

}  // namespace corvane
