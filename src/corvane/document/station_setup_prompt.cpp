/*
 * Offers the station setup wizard when the backsight is not known, and answers by the setup
 * itself.
 */
#include "corvane/document/station_setup_prompt.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kNoStationSetup{3261};
constexpr TextId kSetUpNow{1150};
constexpr TextId kNotNow{3080};

}  // namespace

bool RunStationSetupIfNeeded(CCorvaneDoc& document) {
  const CurrentSetup& setup = document.GetCurrentSetup();
  if (setup.IsBacksightKnown()) return true;
  if (AskYesNo(LoadResourceString(kNoStationSetup), LoadResourceString(kSetUpNow), LoadResourceString(kNotNow)))
    document.GetScreens().RunStationSetupWizard();
  // Asked again of the setup, because neither a declined question nor the end of the wizard proves
  // that there is a backsight now.
  return setup.IsBacksightKnown();
}

}  // namespace corvane
