// The Q-Series driver's wait for a connection, with the progress box on the user-interface thread.

#include "branding/branding_info.h"
#include "framework/system/main_window.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using enum QSeriesConnectionState;

constexpr auto kPoll = 50ms;

/// Waits for the condition to go false, polling; false when the wait was given up.
template <class Condition, class GivenUp>
bool WaitWhile(Condition condition, GivenUp givenUp) {
  while (condition()) {
    if (givenUp()) return false;
    Clock::Sleep(kPoll);
  }
  return !givenUp();
}

}  // namespace

bool CMorwickQx::SmartConnect() {
  if (SmartDetect()) return true;
  // Without the packet-link server nothing could ever connect, so there is nothing to wait for.
  if (!Server() && !Initialize()) return false;
  WriteTrafficLog("SmartConnect: Starting.");
  // A worker thread shows no box; it waits until the connection is made or its command is cancelled.
  std::optional<CCancelDialog> progress;
  if (IsMainThread()) {
    progress.emplace();
    progress->Create(branding::CHvnBrandingInfo::Instance()->GetAppName(), {});
  }
  const auto showStatus = [&] {
    if (progress) progress->SetStatusText("\n" + GetConnectionStatus());
  };
  const auto cancelled = [&] { return progress ? progress->PumpAndCheckClosed() : IsCancelled(); };

  while (true) {
    showStatus();
    if (m_ConnectionState == MQX_CON_UNKNOWN) {
      WriteTrafficLog("SmartConnect: Unknown connection state.");
      m_activeNode.Set({});
      ResetConnection(MQX_CON_UNKNOWN);
      if (!WaitWhile([this] { return !IsWaiting(); }, cancelled)) return false;
    }
    if (m_ConnectionState == MQX_CON_FAILED_TO_CONNECT) {
      WriteTrafficLog("SmartConnect: Failed to connect the last time, so we're trying again.");
      if (!WaitWhile([this] { return !IsWaiting(); }, cancelled)) return false;
    }
    WriteTrafficLog("SmartConnect: Waiting for a connection...");
    showStatus();
    if (!WaitWhile([this] { return IsWaiting() || IsTemporarilyDisconnected() || IsInstrumentNotSupported(); },
                   cancelled)) {
      return false;
    }
    showStatus();
    WriteTrafficLog("SmartConnect: Connecting. ( %s )", GetConnectionStatus());
    if (!WaitWhile([this] { return IsConnecting() || IsInstrumentNotSupported(); }, cancelled)) return false;
    if (IsConnected()) break;
    WriteTrafficLog("SmartConnect: Failed to connect! ( %s )", GetConnectionStatus());
  }
  WriteTrafficLog("SmartConnect: Finished connecting. ( %s )", GetConnectionStatus());
  return true;
}

}  // namespace instruments
