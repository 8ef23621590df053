#pragma once

#include "corvane/namespace.h"
#include "rtk/receiver_error.h"

namespace corvane {

/// What every GNSS read loop makes of a failed read: a few in a row only show a waiting state, the next one gives up,
/// and a lost receiver ends the loop at once. A good read starts the counts again.
class GnssReadPolicy {
 public:
  static constexpr int kMostBusyAnswers = 10;
  static constexpr int kMostFailedReads = 45;

  enum class Step {
    ShowBusy,        ///< the receiver is busy: wait
    ShowFailure,     ///< no position this time: wait
    GiveUpBusy,      ///< busy for too long
    GiveUpFailures,  ///< too many reads in a row without a position
    ReceiverLost,    ///< the receiver has gone; nothing is said
  };

  /// The count of the waiting state, before this failure is counted.
  [[nodiscard]] int BusyCount() const { return m_busy; }
  [[nodiscard]] int FailureCount() const { return m_failures; }

  [[nodiscard]] Step JudgeFailure(rtkReceiverError code);
  void Succeeded() { m_busy = m_failures = 0; }

 private:
  int m_busy = 0;
  int m_failures = 0;
};

}  // namespace corvane
