#include "corvane/cogo/ui/cogo_commands.h"

#include "corvane/cogo/ui/inverse_between_points.h"
#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/solution_dialog.h"

namespace corvane {
namespace {

constexpr ControlId kInverseBetweenPoints{32781};

}  // namespace

void RegisterCogoCommands(CommandTable& commands) {
  commands.Add(kInverseBetweenPoints, [] { RunSolutionPage(new CInverseBetweenPoints); });
}

}  // namespace corvane
