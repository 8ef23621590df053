/*
 * Holds the rules behind the occupation screens: the length of a timed occupation in epochs, the
 * use of a point name, the thresholds missed, and the pacing of warnings and failed status reads.
 * The pacer and the read watch keep state between ticks, so each needs one object that lasts
 * across them.
 */
#include "corvane/gnss/postprocess/post_process_occupation.h"

#include "corvane/core/location.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings_groups.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kFewSatellites{1471};
constexpr TextId kHighHdop{1988};
constexpr TextId kLowMemory{3036};

constexpr std::int64_t kBytesPerKilobyte = 1024;

/// A receiver that does not tell its free memory reports all bits set.
bool IsMemoryKnown(std::int64_t freeBytes) {
  // Without this test -1 / 1024 would give 0 and fall below any positive threshold, warning of low
  // memory with no reading to support it.
  return freeBytes != -1;
}

StopGoOccupationDefaults& StopGoDefaults() {
  static StopGoOccupationDefaults defaults;
  return defaults;
}

}  // namespace

PostProcessOccupationDefaults& GetPostProcessOccupationDefaults() {
  static PostProcessOccupationDefaults defaults;
  return defaults;
}

const StopGoOccupationDefaults& GetStopGoOccupationDefaults() {
  return StopGoDefaults();
}

void SetStopGoOccupationDefaults(const StopGoOccupationDefaults& defaults) {
  StopGoDefaults() = defaults;
}

// Fractions of an epoch are dropped: 1 minute at 7 s gives 60 / 7 = 8.57, so 8. A negative
// interval multiplies instead: 2 minutes at -5 gives 120 * 5 = 600.
int TimedOccupationEpochs(double minutes, int interval) {
  const double seconds = minutes * 60.0;
  if (interval > 0) return static_cast<int>(seconds / interval);
  if (interval < 0) return static_cast<int>(seconds * -interval);
  return 0;
}

bool IsNameFreeOrNearby(const CCorvaneDoc& job, const QString& name, const LatLngHt& position) {
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(name, true);
  if (!point) return true;
  const CLocation existing = point->GetGeodeticPosition();
  if (!existing.HasGeodeticPosition() || !existing.HasElevation()) return false;
  return existing.IsWithinTolerance({position.latitude, position.longitude, position.height}, kOccupationNearby);
}

QString DescribeThresholdShortfalls(const CRtkStatusOutputData& status, const PostProcessSettings& settings) {
  QString text;
  if (!settings.useThresholds) return text;
  if (status.m_satellitesUsed < settings.satelliteThreshold) text += LoadResourceString(kFewSatellites);
  if (settings.hdopThreshold < status.m_hdop) text += LoadResourceString(kHighHdop);
  if (IsMemoryKnown(status.m_freeMemoryBytes) &&
      status.m_freeMemoryBytes / kBytesPerKilobyte < settings.memoryThreshold)
    text += LoadResourceString(kLowMemory);
  return text;
}

bool ThresholdWarningPacer::IsDue(std::chrono::milliseconds now, bool open, bool shortfall) {
  // An open warning restarts the interval on each tick, so the 30 s run from the last tick that
  // saw it open: last open at 52000, next possible after 82000, as exactly 30000 is not enough.
  if (open) {
    m_lastWarning = now;
    return false;
  }
  if (!shortfall || now - m_lastWarning <= kWarnEvery) return false;
  m_lastWarning = now;
  return true;
}

StatusReadVerdict StatusReadWatch::Judge(bool accepted, rtkReceiverError code) {
  if (accepted) {
    m_busy = 0;
    m_failed = 0;
    return StatusReadVerdict::Fresh;
  }
  if (code == rtkReceiverError::Cancelled) return StatusReadVerdict::Lost;
  if (code == rtkReceiverError::Busy) {
    if (m_busy > kMostBusyTicks) return StatusReadVerdict::TooBusy;
    // Shows the count before adding: ten busy ticks wait, showing 0 to 9, and the eleventh finds
    // 10 > 9 and gives up.
    m_shown = m_busy++;
    return StatusReadVerdict::Waiting;
  }
  if (m_failed > kMostFailedTicks) return StatusReadVerdict::NoReply;
  m_busy = 0;
  m_shown = m_failed++;
  return StatusReadVerdict::Waiting;
}

}  // namespace corvane
