#include "corvane/controls/controls_commands.h"

#include "corvane/controls/calculator/calculator.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kCalculator{32843};
constexpr ControlId kQuickPickCalculator{32944};

}  // namespace

void RegisterControlCommands(CommandTable& commands) {
  commands.AddScreen<CCalculator>(kCalculator);
  commands.AddScreen<CCalculator>(kQuickPickCalculator);
  // TODO(controls): the instrument's hot keys.
}

}  // namespace corvane
