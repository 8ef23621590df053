/*
 * Declares the function that adds the map commands to a table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterMapCommands(CommandTable& commands);

}  // namespace corvane
