#pragma once

#include <QString>

#include "converter/cvqwf.h"
#include "converter/namespace.h"
#include "platform/system/clock.h"

namespace converter {

/// Hands progress to the caller's callback, at most every 200 ms unless a report is forced. Without a callback it
/// reports nothing and never cancels.
class ProgressReport {
 public:
  static constexpr Clock::duration kInterval{200};

  explicit ProgressReport(ConvertProgressCallback callback) : m_callback(callback) {}

  /// Starts the interval again, as at the beginning of a step.
  void Restart() { m_last = Clock::now(); }
  /// Whether Report() would call the callback now: a caller can then spare itself making the text. The clock is read
  /// only every so many asks, as a step may be asked about for each of a hundred thousand points.
  [[nodiscard]] bool IsDue() {
    if (!m_callback || ++m_asked % kAsksPerLook != 0) return false;
    return Clock::now() - m_last > kInterval;
  }
  /// False when the caller cancels.
  [[nodiscard]] bool Report(int stage, int percent, const QString& text, bool force = false);

 private:
  static constexpr unsigned kAsksPerLook = 64;

  ConvertProgressCallback m_callback;
  unsigned m_asked = 0;
  Clock::time_point m_last = Clock::now();
};

}  // namespace converter
