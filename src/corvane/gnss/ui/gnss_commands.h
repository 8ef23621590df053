/*
 * Declares the function that enters the GNSS commands into a command table.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterGnssCommands(CommandTable& commands);

}  // namespace corvane
