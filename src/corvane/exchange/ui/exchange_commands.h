#pragma once

namespace corvane {

class CommandTable;

/// The import, export and backup commands of the main menu.
void RegisterExchangeCommands(CommandTable& commands);

}  // namespace corvane
