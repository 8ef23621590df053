/*
 * Copies a scan's flags, counters and times into a plain snapshot, then formats that snapshot as
 * eight texts. Read does the only access to the scan's state and the clock, so the formatting
 * depends on nothing but its arguments and the string resource. The order of the texts is fixed by
 * their index.
 */
#include "corvane/robotic/scan/scan_progress.h"

#include "corvane/format/number_format.h"
#include "corvane/robotic/scan/scan_timing.h"
#include "corvane/robotic/scan/surface_scan_data_manager.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kPosition{5463};
constexpr auto kNoValue = "---";

std::int64_t Seconds(platform::Clock::duration time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time).count();
}

// The number of failures sets the precision argument: 3 of 200 is 1.5 and passes 0, while 1 of 400
// is 0.25 and passes 3, so that a small share does not vanish.
QString FormatFailedShare(int failed, int total) {
  const double share = total > 0 ? 100.0 * failed / total : 0.0;
  return FormatNumber(share, share > 1 ? 0 : 3);
}

}  // namespace

ScanProgress ScanProgress::Read(const CSurfaceScanDataManager& state, std::int64_t estimateSeconds) {
  using Event = CSurfaceScanDataManager::Event;
  // One clock reading serves both durations, so they agree exactly while the scan is not
  // interrupted.
  const platform::Clock::time_point now = platform::Clock::now();
  const platform::Clock::time_point start = state.m_startTime;
  ScanProgress progress{.running = !state.IsSet(Event::Stop),
                        .interrupted = state.IsSet(Event::Pause) || state.IsSet(Event::StopRequest),
                        .measured = state.m_measured,
                        .failed = state.m_failed,
                        .stored = state.m_stored,
                        .rejected = state.m_rejected,
                        .currentColumn = state.m_currentColumn,
                        .currentRow = state.m_currentRow,
                        .columns = state.m_columns,
                        .rows = state.m_rows,
                        .sinceStart = now - start,
                        .estimateSeconds = estimateSeconds};
  // During a pause or a stop request this stands still at the interruption, and with it the time
  // left, while sinceStart runs on.
  progress.elapsed = progress.interrupted ? platform::Clock::time_point(state.m_interruptionTime) - start : now - start;
  return progress;
}

ScanProgressTexts FormatScanProgress(const ScanProgress& progress, const QString& lastTimeTaken) {
  const int total = progress.columns * progress.rows;
  ScanProgressTexts texts;
  QString pointNumber;
  if (progress.running) {
    texts[0] = FormatScanDuration(Seconds(progress.sinceStart));
    const std::int64_t leftMs = progress.estimateSeconds * 1000 -
                                std::chrono::duration_cast<std::chrono::milliseconds>(progress.elapsed).count();
    // The sign is tested before dividing, because integer division drops it: 400 ms over the
    // estimate would give 0 instead of -1.
    texts[1] = FormatScanDuration(leftMs < 0 ? -1 : leftMs / 1000);
    // The node in hand follows those already finished: 5 measured and 1 failed give 7.
    pointNumber = QString::number(progress.measured + progress.failed + 1);
  } else {
    texts[0] = lastTimeTaken;
    texts[1] = FormatScanDuration(0);
    pointNumber = kNoValue;
  }
  texts[2] = platform::Format(LoadResourceString(kPosition), pointNumber, total, progress.currentRow + 1, progress.rows,
                              progress.currentColumn + 1, progress.columns);
  texts[3] = QString::number(progress.failed);
  // Integer division rounds down, so 199 of 200 nodes show 99, and 100 appears only once all are
  // done.
  texts[4] = QString::number(total > 0 ? (progress.measured + progress.failed) * 100 / total : 0);
  texts[5] = FormatFailedShare(progress.failed, total);
  texts[6] = progress.stored > 0 ? QString::number(progress.stored) : kNoValue;
  texts[7] = QString::number(progress.rejected);
  return texts;
}

}  // namespace corvane
