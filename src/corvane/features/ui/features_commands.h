/*
 * Declares the entry point that registers the feature commands in a command table.
 */
#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CommandTable;

void RegisterFeatureCommands(CommandTable& commands);

}  // namespace corvane
