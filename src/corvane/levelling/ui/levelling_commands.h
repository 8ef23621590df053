/*
 * Declares the function that adds the levelling commands to a command table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterLevellingCommands(CommandTable& commands);

}  // namespace corvane
