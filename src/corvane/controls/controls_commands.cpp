#include "corvane/controls/controls_commands.h"

#include "corvane/controls/calculator/calculator.h"
#include "corvane/format/ui/arch_unit_conv.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kCalculator{32843};
constexpr ControlId kQuickPickCalculator{32944};
constexpr ControlId kFeetAndInches{33155};

}  // namespace

void RegisterControlCommands(CommandTable& commands) {
  commands.AddScreen<CCalculator>(kCalculator);
  commands.AddScreen<CCalculator>(kQuickPickCalculator);
  commands.AddScreen<CArchUnitConv>(kFeetAndInches);
  // TODO(controls): the instrument's hot keys.
}

}  // namespace corvane
