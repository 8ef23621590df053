#include "branding/branding_info.h"
#include "framework/system/main_window.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kPoll = 50ms;
constexpr auto kBetweenRounds = 10ms;
/// How long a reset connection is given to start watching again.
constexpr auto kLongestStartOfWatching = 1500ms;
/// An instrument that has not answered in this time is dropped and looked for afresh.
constexpr auto kLongestWaitForInstrument = 18'000ms;

}  // namespace

bool CCvMarlin::SmartConnect() {
  if (SmartDetect()) return true;
  WriteTrafficLog("CCvMarlin::SmartConnect: Starting....");
  // A box can be shown only on the user-interface thread; elsewhere only a cancel of the wait ends it.
  std::optional<CCancelDialog> progress;
  if (IsMainThread()) {
    progress.emplace();
    progress->Create(branding::CHvnBrandingInfo::Instance()->GetAppName(), {}, false);
  }
  const auto cancelled = [&] {
    if (IsWaitCancelled()) return true;
    if (!progress) return false;
    progress->SetStatusText("\n" + GetConnectionStatus());
    return progress->PumpAndCheckClosed();
  };
  const auto waitingForInstrument = [this] {
    return IsWaiting() || IsTemporarilyDisconnected() || IsInstrumentNotSupported();
  };

  while (!IsConnected()) {
    if (cancelled()) return false;
    if (m_ConnectionState == MarlinConnectionState::CVM_CON_UNKNOWN) {
      WriteTrafficLog("SmartConnect: Unknown connection state.");
      ResetConnection(MarlinConnectionState::CVM_CON_FAILED_TO_CONNECT);
      const Deadline startOfWatching(kLongestStartOfWatching);
      while (!IsWaiting() && !startOfWatching.HasPassed()) {
        if (cancelled()) return false;
        Clock::Sleep(kPoll);
      }
    }
    const Deadline instrumentDue(kLongestWaitForInstrument);
    while (waitingForInstrument()) {
      if (cancelled()) {
        WriteTrafficLog("SmartConnect: the user bailed out");
        return false;
      }
      Clock::Sleep(kPoll);
      if (instrumentDue.HasPassed()) {
        WriteTrafficLog("SmartConnect: time out waiting for a re-connection!");
        OnLyraDisconnected();
        break;
      }
    }
    if (!IsConnected()) Clock::Sleep(kBetweenRounds);
  }
  WriteTrafficLog("SmartConnect: Finished connecting. ( %s )", GetConnectionStatus());
  return true;
}

}  // namespace instruments
