/*
 * Polls the receiver until it gives a usable position or the surveyor closes the dialog. For the
 * length of the wait the receiver's updates are switched to positions, and leaving the function by
 * any return restores the previous mask. The caller's record is handed to each poll, so after a
 * false result it may hold a position that is not usable.
 */
#include "corvane/format/ui/gnss_position_wait.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "platform/system/clock.h"
#include "rtk/records/output_data.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kWaitTitle{2560};
constexpr TextId kWaitingForPosition{6569};

constexpr auto kPollInterval = std::chrono::milliseconds(100);
/// A position that comes at once should not flash a dialog.
constexpr auto kDialogDelay = std::chrono::milliseconds(1000);
/// Fewer satellites give no position worth measuring from.
constexpr int kFewestSatellites = 4;

bool IsUsable(const CRtkPositionOutputData& position) {
  return position.m_satellitesUsed >= kFewestSatellites && position.HasValidPosition();
}

/// Asks the receiver for positions while it lives, and then for what it was updating before.
class PositionUpdates {
 public:
  explicit PositionUpdates(ReceiverHandle receiver) : m_receiver(receiver) {
    // The old mask is read before the new one is set. If that read fails, nothing is restored,
    // since m_mask is no known mode then.
    m_restore = rtkGetAsyncUpdateMode(receiver, m_mask) == rtkReceiverError::Ok;
    rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(UpdateMask::Position));
  }
  ~PositionUpdates() {
    if (m_restore) rtkChangeAsyncUpdateDataToUpdate(m_receiver, m_mask);
  }
  PositionUpdates(const PositionUpdates&) = delete;
  PositionUpdates& operator=(const PositionUpdates&) = delete;

 private:
  ReceiverHandle m_receiver;
  unsigned m_mask = 0;
  bool m_restore = false;
};

}  // namespace

bool WaitForGnssPosition(CRtkPositionOutputData& position) {
  const ReceiverHandle receiver = rtkGetInstrument({});
  // Tested before PositionUpdates is made, so a refusal leaves the receiver's update mode alone.
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return false;
  const PositionUpdates updates(receiver);

  CCancelDialog dialog;
  const Stopwatch waited;
  bool found = false;
  while (!found) {
    // Sleeping first means that even a position already at hand costs one interval of 100 ms.
    Clock::Sleep(kPollInterval);
    if (!dialog.IsWindow() && waited.Elapsed() > kDialogDelay) {
      dialog.Create(LoadResourceString(kWaitTitle), LoadResourceString(kWaitingForPosition), /*showProgress=*/false);
    }
    // A cancel is looked for before the position, so it wins when both come in the same round.
    if (dialog.IsWindow() && dialog.PumpAndCheckClosed()) break;
    found = rtkReturnGpsPosition(receiver, position) == rtkReceiverError::Ok && IsUsable(position);
  }
  if (dialog.IsWindow()) dialog.DestroyWindow();
  return found;
}

}  // namespace corvane
