#pragma once

#include <functional>

#include "corvane/gnss/survey/gnss_read_policy.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "framework/ui/precise_timer.h"
#include "rtk/records/input_data.h"
#include "rtk/rtk.h"

namespace corvane {

/// What the GNSS measuring screens and wizard pages share around the receiver: the 250 ms tick that drives their
/// position reads, the receiver's data collection with the monitor's occupation, and the ways they give up. The
/// monitor is the screen's, which outlives this.
class GnssMeasuringLink {
 public:
  static constexpr std::chrono::milliseconds kTick{250};
  /// The tick counter starts again before it could overflow the modulo tests, after about an hour.
  static constexpr int kMostTicks = 3599998;

  explicit GnssMeasuringLink(CGpsCriteriaMonitor& monitor) : m_monitor(monitor) {}

  /// Asks the receiver's update thread for positions and starts the tick, with one at once when asked. Nothing when
  /// the tick runs already, or the thread does not.
  [[nodiscard]] bool Start(MessageTarget& window, bool tickAtOnce);
  void Stop();
  [[nodiscard]] bool IsRunning() const { return m_timer.IsRunning(); }
  /// The screen goes: the tick and the position updates stop, and so does an occupation that nothing stopped.
  void Release();

  /// Counts one tick, and is done with it when it goes: the count starts again before it could overflow.
  class Tick {
   public:
    explicit Tick(GnssMeasuringLink& link);
    ~Tick();
    Tick(const Tick&) = delete;
    Tick& operator=(const Tick&) = delete;
    /// Whether the position read of the update interval is due.
    [[nodiscard]] bool IsDue(std::chrono::milliseconds interval) const;

   private:
    GnssMeasuringLink& m_link;
  };

  /// One tick of a screen: on a receiver with a level bubble the bubble and a read every tick, otherwise a read once
  /// each update interval while the updates are on. `poll` answers false to end the tick.
  void RunTick(std::chrono::milliseconds interval, bool withBubble, const std::function<void()>& drawBubble,
               const std::function<bool()>& poll);

  /// Holds the poll of a screen, so that a message loop inside one starts no other.
  class PollGuard {
   public:
    explicit PollGuard(GnssMeasuringLink& link) : m_link(link), m_taken(!std::exchange(link.m_polling, true)) {}
    ~PollGuard() {
      if (m_taken) m_link.m_polling = false;
    }
    PollGuard(const PollGuard&) = delete;
    PollGuard& operator=(const PollGuard&) = delete;
    /// False while another poll runs.
    [[nodiscard]] bool IsTaken() const { return m_taken; }

   private:
    GnssMeasuringLink& m_link;
    bool m_taken;
  };

  /// A good read: the failure counts start again, and a position at the origin counts as none. Whether it is a fix.
  [[nodiscard]] bool TakeFreshPosition(CRtkPositionOutputData& polled);
  /// The monitor's occupation has run its time and the position meets the criteria that accept by themselves.
  [[nodiscard]] bool IsAutoAcceptDue(bool requireLevel) const;

  /// Notes whether the job has a GNSS base, against which the connection is checked from then on.
  void NoteBase();
  /// The job's base has gone since then, or the receiver's port has closed.
  [[nodiscard]] bool IsConnectionLost() const;

  /// The receiver's collection, and the monitor's occupation unless the collection reserves none.
  [[nodiscard]] rtkReceiverError StartCollection(const CRtkInputData& input, bool occupyAlways);
  [[nodiscard]] rtkReceiverError StopCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position);

  /// What a screen does when a read fails, as the read policy decides.
  struct FailureActions {
    std::function<void()> showBusy;
    std::function<void()> showFailure;
    /// Too many failures in a row: the message, then the end.
    std::function<void(TextId)> giveUp;
    std::function<void()> receiverLost;
  };
  void ActOnFailure(rtkReceiverError code, const FailureActions& actions);
  void Succeeded() { m_readPolicy.Succeeded(); }
  /// The counts of the waiting state, with the failure just judged counted.
  [[nodiscard]] const GnssReadPolicy& GetReadPolicy() const { return m_readPolicy; }

  /// Whether the position updates are on; a screen that stops them keeps ticking for its level bubble.
  bool m_updating = true;
  int m_tickCount = 0;

 private:
  CGpsCriteriaMonitor& m_monitor;
  CPreciseTimer m_timer;
  GnssReadPolicy m_readPolicy;
  bool m_hadBase = false;
  bool m_polling = false;
};

/// A position at the origin of latitude and longitude, at no height, is none.
[[nodiscard]] bool IsAtOrigin(const CRtkPositionOutputData& position);

/// The active receiver; the GNSS screens always address it by an empty name.
[[nodiscard]] ReceiverHandle ActiveReceiver();
/// The collection goes on as it is in the operating modes of a total station.
[[nodiscard]] bool StopsCollectionOnCancel();

}  // namespace corvane
