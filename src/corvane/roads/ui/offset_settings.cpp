/*
 * Brackets the modal settings dialog with messages to the page beneath it; a null page gets none
 * and the dialog still runs.
 */
#include "corvane/roads/ui/offset_settings.h"

#include "corvane/settings/ui/program_settings.h"
#include "framework/ui/dialog_messages.h"

namespace corvane {

bool RunSettingsOverMeasuringPage(const JobHandle& job, std::uint32_t pages, framework::CWizardCEPage* page,
                                  bool tellConfirmed) {
  if (page) page->SendMessage(framework::kMsgMayCover);
  const bool confirmed = CProgramSettings(job, pages).DoModal() == DialogResult::Ok;
  // Sent before kMsgUncovered, so the page has heard of the change when it is uncovered.
  if (page && confirmed && tellConfirmed) page->SendMessage(kMsgOffsetSettingsChanged);
  if (page) page->SendMessage(framework::kMsgUncovered);
  return confirmed;
}

}  // namespace corvane
