/*
 * Declares the one call that adds the routines' commands to a command table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterRoutineCommands(CommandTable& commands);

}  // namespace corvane
