/*
 * Declares the call that adds the curve commands to a command table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterCurveCommands(CommandTable& commands);

}  // namespace corvane
