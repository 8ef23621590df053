/*
 * Declares the call that enters the surface commands in a command table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterSurfaceCommands(CommandTable& commands);

}  // namespace corvane
