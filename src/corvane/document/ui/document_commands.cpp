/*
 * Ties the Save As control to its handler, so that the command table can run it.
 */
#include "corvane/document/ui/document_commands.h"

#include "corvane/document/ui/save_job_as.h"
#include "corvane/frame/command_table.h"

namespace corvane {
namespace {

constexpr ControlId kSaveAs{57604};

}  // namespace

void RegisterDocumentCommands(CommandTable& commands) {
  commands.Add(kSaveAs, OnFileSaveAs);
}

}  // namespace corvane
