#pragma once

#include <memory>

#include "corvane/controls/rows/live_fields.h"
#include "corvane/document/job_screens.h"
#include "framework/ui/dialog_hooks.h"

// The frame's side of the interfaces through which the document and the dialog bases reach the rest of the program.
namespace corvane {

class CCorvaneApp;

[[nodiscard]] std::unique_ptr<JobScreens> MakeJobScreens(CCorvaneApp& app);
[[nodiscard]] std::unique_ptr<DialogHooks> MakeDialogHooks();
[[nodiscard]] std::unique_ptr<LiveMeasuring> MakeLiveMeasuring();

}  // namespace corvane
