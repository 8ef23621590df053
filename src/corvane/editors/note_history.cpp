/*
 * Registers a factory that gives a document its note history, and finds that history again by its
 * type.
 */
#include "corvane/editors/note_history.h"

#include <cassert>

#include "corvane/document/job_document.h"

namespace corvane {

void JobNoteHistory::Register() {
  RegisterJobCompanion("note history", [](CCorvaneDoc&) { return std::make_unique<JobNoteHistory>(); });
}

CNoteRecords& GetNoteHistory(const CCorvaneDoc& job) {
  // Register must have run, as the lookup relies on the companion that its factory makes.
  JobNoteHistory* history = job.FindCompanion<JobNoteHistory>();
  assert(history && "the editors register their companion with the other areas'");
  return history->History();
}

}  // namespace corvane
