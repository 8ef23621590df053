#pragma once

#include <optional>

#include <QDateTime>

#include "diagreport/namespace.h"

// File times shown in local time under the rules of the computer's time zone for that date's year.
namespace diagreport {

/// The day on which standard or daylight time begins, and the time of day at which it does. With a year, an absolute
/// date; without, the `occurrence`-th (1 to 5, 5 being the last) `weekday` (0 = Sunday) of the month.
struct ZoneRuleDate {
  int year = 0;
  int month = 0;  // 1 to 12; 0 in the daylight date means the zone has no daylight time
  int weekday = 0;
  int day = 0;  // the day of the month, or the occurrence
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

/// Biases in minutes, positive west of UTC: local time = UTC - bias - (daylight or standard bias).
struct TimeZoneRules {
  int bias = 0;
  int standardBias = 0;
  int daylightBias = 0;
  ZoneRuleDate standardDate;
  ZoneRuleDate daylightDate;
};

/// The rules of the computer's zone for the present year; nothing when they cannot be read.
[[nodiscard]] std::optional<TimeZoneRules> SystemTimeZoneRules();

/// The local calendar time of a UTC time, without a zone of its own.
[[nodiscard]] std::optional<QDateTime> UtcFileTimeToLocalSystemTime(const QDateTime& utc,
                                                                    const std::optional<TimeZoneRules>& rules);
[[nodiscard]] std::optional<QDateTime> UtcFileTimeToLocalSystemTime(const QDateTime& utc);

}  // namespace diagreport
