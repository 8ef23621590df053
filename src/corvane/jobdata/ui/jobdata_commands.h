/*
 * Declares the function that enters the job data screens in a command table.
 */
#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CommandTable;

void RegisterJobDataCommands(CommandTable& commands);

}  // namespace corvane
