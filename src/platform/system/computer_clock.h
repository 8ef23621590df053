#pragma once

#include <QDateTime>

namespace platform {

/// The computer's calendar clock, which the surveyor may set from the program. Tests put a stand-in in its place, so
/// that they never touch the real one. Used on the UI thread.
class ComputerClock {
 public:
  virtual ~ComputerClock() = default;

  /// The present moment in UTC, to the millisecond.
  [[nodiscard]] virtual QDateTime Now() const;
  /// Sets the clock to the moment, given in any time spec. False when the system refuses it, as it does to a user
  /// without the right to set the time.
  [[nodiscard]] virtual bool Set(const QDateTime& moment);
};

[[nodiscard]] ComputerClock& GetComputerClock();
/// Borrowed; null puts the system's clock back.
void SetComputerClock(ComputerClock* clock);

}  // namespace platform
