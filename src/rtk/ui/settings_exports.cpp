/*
 * Runs the receiver's radio, anti-theft and user settings dialogs modally and turns how each ended
 * into an rtkReceiverError. The entry points that take a handle answer a null one with NoReceiver
 * before it is cast.
 */
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"
#include "rtk/ui/anti_theft.h"
#include "rtk/ui/radio/modem_settings_dialog.h"
#include "rtk/ui/settings_dialog.h"

// The exported functions that open the receiver library's own settings screens.
namespace rtk {
namespace {

constexpr TextId kRadioNotSetUp{1324};

// Does not check for null; callers test the handle first.
CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

}  // namespace

rtkReceiverError CRtkReceiver::ShowRadioSettings(bool ask) {
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  {
    // The inner block ends the wait cursor before the dialog opens.
    const CWaitCursor wait;
    if (const rtkReceiverError begun = BeginRadioConfiguration(ask); begun != rtkReceiverError::Ok) {
      if (begun != rtkReceiverError::AlreadyReported) framework::MessageBoxById(kRadioNotSetUp);
      return begun;
    }
  }
  CBaseclassModemSettingsDlg dialog(this, true);
  const DialogResult result = dialog.DoModal();
  // Runs after OK and Cancel alike, to close what BeginRadioConfiguration began. Its error
  // outranks the dialog's result, so a cancelled dialog whose ending fails returns that error and
  // not DialogCancelled.
  if (const rtkReceiverError ended = EndRadioConfiguration(); ended != rtkReceiverError::Ok) return ended;
  return result == DialogResult::Ok ? rtkReceiverError::Ok : rtkReceiverError::DialogCancelled;
}

rtkReceiverError rtkShowRadioSettings(ReceiverHandle handle, bool ask) {
  return handle ? Receiver(handle)->ShowRadioSettings(ask) : rtkReceiverError::NoReceiver;
}

namespace {

rtkReceiverError RunAntiTheftDialog(CAntiTheftDialog::Mode mode) {
  CAntiTheftDialog dialog(mode, false);
  return dialog.DoModal() == DialogResult::Yes ? rtkReceiverError::Ok : rtkReceiverError::Cancelled;
}

}  // namespace

rtkReceiverError rtkEnableAntiTheft() {
  return RunAntiTheftDialog(CAntiTheftDialog::Mode::SwitchOn);
}

rtkReceiverError rtkDisableAntiTheft() {
  return RunAntiTheftDialog(CAntiTheftDialog::Mode::SwitchOff);
}

rtkReceiverError rtkShowUserSettings(ReceiverHandle handle, bool wizard, UserSettingsPage page, bool& changed) {
  // Set before the handle is tested, so that the caller reads false even with NoReceiver.
  changed = false;
  if (!handle) return rtkReceiverError::NoReceiver;
  CSettingsDlg dialog(Receiver(handle)->GetUserAssignedName(), wizard, page);
  const DialogResult result = dialog.DoModal();
  // Independent of the result: turning the receiver off and then cancelling gives Failed with
  // changed true.
  changed = dialog.HasChanged();
  return result == DialogResult::Ok ? rtkReceiverError::Ok : rtkReceiverError::Failed;
}

}  // namespace rtk
