/*
 * Adds the coordinate-system screens to a command table, only forward declared here.
 */
#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CommandTable;

void RegisterCoordinateSystemCommands(CommandTable& commands);

}  // namespace corvane
