/*
 * Tells a robotic screen whether its instrument's link is gone and gets the link back. Both
 * functions steer by the instrument's last error. A lost link is waited out behind a cancel
 * dialog; a closed port, found at once or left by the wait, gets one connection attempt.
 */
#include "corvane/robotic/ui/link_recovery.h"

#include "corvane/namespace.h"
#include "corvane/robotic/scan/surface_scan_worker.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr TextId kRadioWaitTitle{3790};
constexpr TextId kRadioWaitText{3791};
constexpr TextId kBluetoothWaitTitle{4725};
constexpr TextId kBluetoothWaitText{4726};

/// The link type whose waiting is described as that of a Bluetooth link.
constexpr int kBluetoothLink = 2;
constexpr int kRadioLink = 1;
constexpr int kProgressRange = 100;
constexpr auto kPoll = std::chrono::milliseconds(100);

/// False when the surveyor gave up the wait.
bool WaitForLink(InstrumentHandle instrument) {
  PlayFeedbackSound(FeedbackSound::Warning);
  // A missing link type counts as radio.
  const bool bluetooth = iGetQxLinkType(instrument).value_or(kRadioLink) == kBluetoothLink;
  CCancelDialog progress;
  progress.Create(LoadResourceString(bluetooth ? kBluetoothWaitTitle : kRadioWaitTitle),
                  LoadResourceString(bluetooth ? kBluetoothWaitText : kRadioWaitText), false, 0, kProgressRange);
  iRadioWait(instrument);
  for (;;) {
    // Checked before the operation's state, so a cancel wins even if the wait has just ended.
    if (progress.PumpAndCheckClosed()) {
      iCancelWait(instrument);
      return false;
    }
    if (!iWaitingForAsyncOp(instrument)) break;
    Clock::Sleep(kPoll);
  }
  progress.Close();
  PlayFeedbackSound(iGetLastError(instrument) == InstError::PortNotOpen ? FeedbackSound::Error
                                                                        : FeedbackSound::SecondError);
  // The wait has ended, but the link need not be back: the caller must read the last error again.
  return true;
}

}  // namespace

bool HasLostRoboticLink(InstrumentHandle instrument) {
  // The figure itself is dropped; the query must come first because the last error is read after
  // it.
  if (iGetCaps(instrument, InstCaps::LinkStatus) != 0) std::ignore = iGetLinkStatus(instrument);
  return IsLinkDown(iGetLastError(instrument));
}

bool ReconnectRoboticInstrument() {
  InstrumentHandle instrument = iGetInstrument();
  // PortNotOpen makes this false, so the wait is skipped and connecting is tried directly.
  const bool linkLost =
      iGetLastError(instrument) == InstError::LinkLost && iGetCaps(instrument, InstCaps::ReportsLostLink) != 0;
  if (linkLost && !WaitForLink(instrument)) return false;
  if (iGetLastError(instrument) != InstError::PortNotOpen) return true;
  // Disconnected: connect once more on the instrument's own port.
  iReSetFirmwareIncompatible(instrument, false);
  return iSmartConnect(instrument, true);
}

}  // namespace corvane
