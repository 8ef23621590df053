/*
 * Declares the call that enters the road commands in a table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterRoadCommands(CommandTable& commands);

}  // namespace corvane
