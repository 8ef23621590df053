/*
 * Holds one flag for the whole program, which starting an import clears and a cancel sets.
 */
#include "corvane/document/import_cancel.h"

namespace corvane {
namespace {

bool importCancelled = false;

}  // namespace

void ForgetImportCancel() {
  importCancelled = false;
}

void NoteImportCancelled() {
  importCancelled = true;
}

bool WasImportCancelled() {
  return importCancelled;
}

}  // namespace corvane
