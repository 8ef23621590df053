// A progress scope held open for the whole of a fuzzer's process, for readers that show their progress.
#pragma once

#include <cstdlib>
#include <tuple>

#include <QString>

#include "corvane/format/progress_scope.h"

namespace corvane::fuzzing {

/// Every reading then shows its progress in one dialog, where it would otherwise make and close a window of its own
/// each time, which takes most of a run. For LLVMFuzzerInitialize, once the application is made.
inline void HoldProgressOpen() {
  static ProgressScope* const progress = new ProgressScope;
  progress->Show(QString());
}

/// For each run, after its reading: the dialog is closed at exit before what Qt set up when it was first shown.
inline void CloseProgressFirstAtExit() {
  static const bool isRegistered = std::atexit(ResetProgressScopes) == 0;
  std::ignore = isRegistered;
}

}  // namespace corvane::fuzzing
