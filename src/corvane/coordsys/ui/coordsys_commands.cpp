#include "corvane/coordsys/ui/coordsys_commands.h"

#include "corvane/coordsys/ui/projection_calculator_wizard.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kProjectionCalculator{32871};

}  // namespace

void RegisterCoordinateSystemCommands(CommandTable& commands) {
  commands.AddScreen<CProjectionCalculatorWizard>(kProjectionCalculator).ChecksMode();
}

}  // namespace corvane
