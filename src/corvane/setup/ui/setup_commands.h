#pragma once

namespace corvane {

class CommandTable;
class JobHandle;

void RegisterSetupCommands(CommandTable& commands);

/// The station setup of the main menu: from the choice of how the station is known.
void RunStationSetupWizard(const JobHandle& job);

}  // namespace corvane
