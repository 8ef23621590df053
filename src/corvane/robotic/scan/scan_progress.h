#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "platform/system/clock.h"

namespace corvane {

class CSurfaceScanDataManager;

/// What the results show of a scan at one moment: its counts, where it is and how long it has run.
struct ScanProgress {
  bool running = false;
  /// Paused, or asking whether to stop: the time stands still from the moment of the interruption.
  bool interrupted = false;
  int measured = 0;
  int failed = 0;
  int stored = 0;
  int rejected = 0;
  int currentColumn = 0;
  int currentRow = 0;
  int columns = 0;
  int rows = 0;
  platform::Clock::duration elapsed{};  ///< Up to now, or up to the interruption.
  platform::Clock::duration sinceStart{};
  std::int64_t estimateSeconds = 0;  ///< For the whole grid.

  [[nodiscard]] static ScanProgress Read(const CSurfaceScanDataManager& state, std::int64_t estimateSeconds);
};

/// The texts of the results, in order: time taken, time left, where the scan is, failed points, share done, share
/// failed, points stored and points out of range. A stopped scan keeps the time taken that it last showed.
using ScanProgressTexts = std::array<QString, 8>;
[[nodiscard]] ScanProgressTexts FormatScanProgress(const ScanProgress& progress, const QString& lastTimeTaken);

}  // namespace corvane
