/*
 * Registers the robotic screens and actions in a command table, with the preconditions some need.
 */
#pragma once

namespace corvane {

class CommandTable;

void RegisterRoboticCommands(CommandTable& commands);

}  // namespace corvane
