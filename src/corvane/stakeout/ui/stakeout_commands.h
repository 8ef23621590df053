/*
 * Declares the one function that adds stakeout commands to a command table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterStakeoutCommands(CommandTable& commands);

}  // namespace corvane
