/*
 * Serves the setup button and the antenna check of the stake pages, switching on the operating
 * mode: a total station gets the station setup, a GNSS receiver the dialog for its antenna. The
 * antenna is read from the receiver before the dialog and again after an OK. A receiver that does
 * not answer ends the page's wizard through one helper, whose false the callers pass on.
 */
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"

#include "corvane/document/job_handle.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "framework/ui/wizard.h"
#include "platform/resources.h"
#include "platform/ui/window.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

bool IsGnssMode() {
  return GetSettings().m_general.operatingMode == OperatingMode::Gnss;
}

bool ReadReceiverAntenna(CAntenna& antenna) {
  return rtkGetReceiverAntenna(ActiveReceiver(), antenna) == rtkReceiverError::Ok;
}

bool CancelWizard(CWizardCEPage& page) {
  // A page without a wizard has nothing to close; the answer is false all the same.
  if (CWizardCE* wizard = page.GetWizard()) wizard->CloseDialog(DialogResult::Cancel);
  return false;
}

}  // namespace

bool RunStakeSetupButton(const JobHandle& job, CWizardCEPage& page) {
  if (GetSettings().IsConventionalMode()) {
    RunStationSetupFromRoutine(job);
    return true;
  }
  if (!IsGnssMode()) return true;
  CAntenna antenna;
  if (!ReadReceiverAntenna(antenna)) return CancelWizard(page);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, &page);
  dialog.SetAntenna(antenna);
  // Leaving the dialog without OK still counts as true, since the antenna was read before it
  // opened.
  if (dialog.DoModal() != DialogResult::Ok) return true;
  // The dialog hands a changed antenna to the receiver; what the receiver then reports is what is measured with.
  return ReadReceiverAntenna(antenna) || CancelWizard(page);
}

bool CheckStakeReceiverAntenna(CWizardCEPage& page) {
  if (!IsGnssMode() || ReceiverMatchesAntenna()) return true;
  return CancelWizard(page);
}

void NameSetupButtonForTheAntenna(platform::Window& page, platform::ControlId button, platform::TextId caption) {
  platform::Window* item = page.GetDlgItem(button);
  // A layout without the button is left alone.
  if (!item) return;
  const QString text = platform::LoadResource(caption);
  item->SetWindowText(text);
  item->Widget().setToolTip(text);
}

}  // namespace corvane
