/*
 * Declares the function that registers the control commands with a command table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterControlCommands(CommandTable& commands);

}  // namespace corvane
