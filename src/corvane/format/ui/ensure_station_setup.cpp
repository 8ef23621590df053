/*
 * Looks for a known backsight and otherwise runs the station setup, unless a dialog is modal.
 */
#include "corvane/format/ui/ensure_station_setup.h"

#include "corvane/document/job_document.h"
#include "corvane/document/station_setup_prompt.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/dialog.h"

namespace corvane {

bool EnsureStationSetup(bool stopAfterSetup) {
  if (GetJobDocument()->GetCurrentSetup().IsBacksightKnown()) return true;
  // stopAfterSetup is tested last, so the setup still runs and only the answer changes.
  return !CDialogCE::IsAnyDialogModal() && RunStationSetupIfNeeded(*GetJobDocument()) && !stopAfterSetup;
}

}  // namespace corvane
