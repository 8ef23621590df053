#pragma once

#include <chrono>

#include <QString>

#include "corvane/namespace.h"
#include "rtk/records/output_data.h"

namespace corvane {

class CCorvaneDoc;

struct PostProcessSettings;

/// What the occupation screens remember for the next occupation of the run: the point and description last started.
struct PostProcessOccupationDefaults {
  QString lastPointName;
  QString lastDescription;
};

[[nodiscard]] PostProcessOccupationDefaults& GetPostProcessOccupationDefaults();

/// How the stop-and-go occupations of the run last: until Stop, or the minutes and seconds given.
struct StopGoOccupationDefaults {
  bool manual = true;
  int minutes = 0;
  int seconds = 0;
};

[[nodiscard]] const StopGoOccupationDefaults& GetStopGoOccupationDefaults();
void SetStopGoOccupationDefaults(const StopGoOccupationDefaults& defaults);

/// Below this many minutes a timed occupation has no length, and runs until stopped instead.
inline constexpr double kShortestTimedOccupation = 0.00001;

/// The epochs that a timed occupation of `minutes` logs at `interval` seconds, or at r a second for an interval -r;
/// 0 for an interval of 0.
[[nodiscard]] int TimedOccupationEpochs(double minutes, int interval);

/// The occupation may go ahead on this name: no point has it, or the point lies within 30 m of the position. A point of
/// the name that has no position of its own on the globe is refused.
[[nodiscard]] bool IsNameFreeOrNearby(const CCorvaneDoc& job, const QString& name, const LatLngHt& position);
inline constexpr double kOccupationNearby = 30.0;

/// What the receiver's logging falls short of in the thresholds of the post-processing settings, one line each; empty
/// when it meets them all or the thresholds are off.
[[nodiscard]] QString DescribeThresholdShortfalls(const CRtkStatusOutputData& status,
                                                  const PostProcessSettings& settings);

/// Shows a threshold warning at most once every 30 s, and never while the last one is still open.
class ThresholdWarningPacer {
 public:
  static constexpr std::chrono::milliseconds kWarnEvery{30000};

  /// `now` is a tick of the clock; `open` says whether the last warning is still shown. True when a warning with a
  /// shortfall is due now.
  [[nodiscard]] bool IsDue(std::chrono::milliseconds now, bool open, bool shortfall);

 private:
  std::chrono::milliseconds m_lastWarning{0};
};

/// How the status tick answers a read of the receiver's post-processing status.
enum class StatusReadVerdict {
  Fresh,
  /// The receiver is busy or did not answer: the screen waits, with the count of reads in a row.
  Waiting,
  /// The receiver was lost: the port closes and the screen ends at once.
  Lost,
  /// Busy on the eleventh tick in a row.
  TooBusy,
  /// No answer on the forty-sixth failed tick in a row.
  NoReply,
};

/// Counts the ticks whose read failed, busy apart from the rest. A busy answer does not reset the count of failures;
/// any other failure resets the count of busy answers.
class StatusReadWatch {
 public:
  static constexpr int kMostBusyTicks = 9;
  static constexpr int kMostFailedTicks = 44;

  [[nodiscard]] StatusReadVerdict Judge(bool accepted, rtkReceiverError code);
  /// The count that the waiting state shows, after `Judge` said Waiting.
  [[nodiscard]] int WaitingCount() const { return m_shown; }

 private:
  int m_busy = 0;
  int m_failed = 0;
  int m_shown = 0;
};

}  // namespace corvane
