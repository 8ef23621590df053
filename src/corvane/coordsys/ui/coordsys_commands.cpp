/*
 * Binds two command numbers to the screens they open, both marked with ChecksMode, in the table
 * the caller passes. Nothing is kept here once the function returns.
 */
#include "corvane/coordsys/ui/coordsys_commands.h"

#include "corvane/coordsys/ui/projection_calculator_wizard.h"
#include "corvane/coordsys/ui/projection_dialog.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kProjectionCalculator{32871};
constexpr ControlId kProjectionAndCalibration{32831};

}  // namespace

void RegisterCoordinateSystemCommands(CommandTable& commands) {
  commands.AddScreen<CProjectionCalculatorWizard>(kProjectionCalculator).ChecksMode();
  commands.AddScreen<CProjectionDlg>(kProjectionAndCalibration).ChecksMode();
}

}  // namespace corvane
