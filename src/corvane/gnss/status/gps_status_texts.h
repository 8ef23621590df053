#pragma once

#include <cstdint>

#include <QString>

#include "corvane/namespace.h"
#include "rtk/records/output_data.h"

// The wordings of the GNSS status screens: each value as the receiver reports it, put as the surveyor reads it.

namespace corvane {

/// How the receiver gets its corrections, from the status record's link type.
[[nodiscard]] QString GetLinkTypeText(int linkType);

/// The status record's link type: 1 rover, 2 base, 3 off, as `GetLinkTypeText` names them. A receiver that does not
/// tell its link works over the link of its mode, which every receiver reports.
[[nodiscard]] int GetLinkType(const CRtkStatusOutputData& status);
inline constexpr int kRoverLinkType = 1;
inline constexpr int kBaseLinkType = 2;

/// A logging interval in seconds: "n epochs per second" below one second, else "every n s" in whole seconds; "---" for
/// an interval the receiver does not give.
[[nodiscard]] QString FormatLoggingInterval(double seconds);

/// A battery level in percent, or the word for none when the receiver gives none.
[[nodiscard]] QString FormatBatteryLevel(int percent);

/// The receiver's free memory, or "---" when it does not tell (a negative count).
[[nodiscard]] QString FormatFreeMemory(std::int64_t bytes);

/// A baseline's length; on a float or fixed solution with the parts per million that its length adds to the
/// precision, one for each whole kilometre.
[[nodiscard]] QString FormatBaselineLength(double metres, SolutionType solution);

/// How a status page says that the receiver keeps it waiting, on the n-th refresh in a row (n from 0). The text changes
/// on each refresh, so that the surveyor sees the page still trying.
enum class StatusPageKind { Link, Logging, SatelliteView, SatelliteInfo };
[[nodiscard]] QString GetNoDataText(StatusPageKind page, int n);
[[nodiscard]] QString GetFailingText(StatusPageKind page, int n);

/// A speed in metres a second, in the display unit with one decimal; unset when it is below half a unit.
struct DisplaySpeed {
  double value = 0;
  QString text;
};
[[nodiscard]] DisplaySpeed FormatDisplaySpeed(double metresPerSecond);

/// How long the level bubble's calibration stays valid, or since when it has expired.
struct CalibrationAge {
  bool expired = false;
  QString text;
};
[[nodiscard]] CalibrationAge DescribeCalibrationAge(int ageLimitDays, int calibrationAgeMinutes);

}  // namespace corvane
