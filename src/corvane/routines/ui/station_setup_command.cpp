/*
 * Opens the station setup wizard modally, in a mode that depends on whether the backsight is
 * known.
 */
#include "corvane/routines/ui/station_setup_command.h"

#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/station_setup_wizard.h"

namespace corvane {

void RunStationSetupFromRoutine(const JobHandle& job) {
  const bool hasBacksight = job.Setup().IsBacksightKnown();
  auto* wizard = new CStationSetupWizard(job, job.Document().GetNextPointName({}),
                                         hasBacksight ? StationSetupMode::SetupExists : StationSetupMode::Full);
  // The wizard is gone once `DoModal` returns, so its pointer must not be used afterwards.
  wizard->SetAutoDelete();
  wizard->DoModal();
}

}  // namespace corvane
