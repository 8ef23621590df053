#include "corvane/setup/ui/setup_commands.h"

#include "corvane/format/point_naming.h"
#include "corvane/frame/command_table.h"
#include "corvane/setup/ui/station_setup_wizard.h"

namespace corvane {
namespace {

constexpr ControlId kStationSetup{33233};

}  // namespace

void RunStationSetupWizard() {
  CommandTable::RunReplacingScreen<CStationSetupWizard>(GetNextFreePointName({}), StationSetupMode::Full);
}

void RegisterSetupCommands(CommandTable& commands) {
  commands.Add(kStationSetup, RunStationSetupWizard);
}

}  // namespace corvane
