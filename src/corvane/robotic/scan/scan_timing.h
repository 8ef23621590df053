#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include <QString>

#include "corvane/namespace.h"
#include "platform/system/clock.h"

namespace corvane {

/// How long turns, shots and stores took, over the whole run of the program, so that a second scan is estimated from
/// the first. An average is known from the second sample on. For any thread.
class ScanTimings {
 public:
  enum class Kind { Turn, Shot, Store };

  /// Ignored when the end lies before the start.
  void Record(Kind kind, platform::Clock::time_point start, platform::Clock::time_point end);
  /// In seconds; unset until there are two samples.
  [[nodiscard]] double Average(Kind kind) const;

  /// For each point: a shot, 4 s until known, a turn, 3 s, and, when points are stored, a store, 1 s. Whole seconds.
  [[nodiscard]] std::int64_t EstimateSeconds(int points, bool storing) const;

  /// The one of the program.
  [[nodiscard]] static ScanTimings& Program();

  struct Samples {
    std::uint32_t count = 0;
    std::uint32_t totalMs = 0;
  };

  [[nodiscard]] Samples Get(Kind kind) const;

 private:
  mutable std::mutex m_mutex;
  Samples m_samples[3];
};

/// "12 s", "3 min 4 s" or "1 h 2 min 3 s"; a negative time is past the estimate.
[[nodiscard]] QString FormatScanDuration(std::int64_t seconds);

}  // namespace corvane
