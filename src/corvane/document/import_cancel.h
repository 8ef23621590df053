#pragma once

#include "corvane/namespace.h"

// Whether the surveyor stopped an import: a cancel is no failure, and the import's caller has nothing more to say of
// it. Imports run one at a time, on the program's thread.

namespace corvane {

/// At the start of each import into the job.
void ForgetImportCancel();
/// Where the surveyor cancels one of the import's questions, or its conversion.
void NoteImportCancelled();
/// Whether the surveyor stopped the import last begun.
[[nodiscard]] bool WasImportCancelled();

}  // namespace corvane
