#pragma once

namespace corvane {

class CommandTable;

/// The program settings, whole from the main menu, and the instruments page from the mode menu.
void RegisterSettingsCommands(CommandTable& commands);

}  // namespace corvane
