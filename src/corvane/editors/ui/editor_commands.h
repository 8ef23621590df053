#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CommandTable;

void RegisterEditorCommands(CommandTable& commands);

}  // namespace corvane
