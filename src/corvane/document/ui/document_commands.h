#pragma once

namespace corvane {

class CommandTable;

/// The job document's own commands of the main menu: saving the job under another name.
void RegisterDocumentCommands(CommandTable& commands);

}  // namespace corvane
