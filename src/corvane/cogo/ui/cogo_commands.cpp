#include "corvane/cogo/ui/cogo_commands.h"

#include "corvane/cogo/ui/corner_angle.h"
#include "corvane/cogo/ui/inverse_between_points.h"
#include "corvane/cogo/ui/inverse_by_line.h"
#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/solution_dialog.h"

namespace corvane {
namespace {

constexpr ControlId kInverseBetweenPoints{32781};
constexpr ControlId kInverseByLine{32787};
constexpr ControlId kCornerAngle{32792};

}  // namespace

void RegisterCogoCommands(CommandTable& commands) {
  commands.Add(kInverseBetweenPoints, [] { RunSolutionPage(new CInverseBetweenPoints); });
  commands.Add(kInverseByLine, [] { RunSolutionPage(new CInverseByLine); });
  commands.Add(kCornerAngle, [] { RunSolutionPage(new CCornerAngle); });
}

}  // namespace corvane
