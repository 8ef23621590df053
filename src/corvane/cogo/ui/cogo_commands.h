/*
 * Declares the one function that takes a CommandTable for these commands.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterCogoCommands(CommandTable& commands);

}  // namespace corvane
