#pragma once

#include <cstdint>

#include <QDate>
#include <QString>

#include "rtk/namespace.h"

namespace rtk {

inline constexpr int kSecondsPerWeek = 604'800;
/// GPS time less UTC, assumed whatever the date. The receivers' boards are handled with the same number.
inline constexpr std::uint16_t kLeapSeconds = 17;

/// A GPS week and whole seconds of that week, which remembers when it was set.
class CGpsTime {
 public:
  CGpsTime() : CGpsTime(0, 0) {}
  CGpsTime(std::uint16_t week, std::uint32_t seconds, std::uint16_t leapSeconds = kLeapSeconds);

  void SetTime(std::uint16_t week, std::uint32_t seconds, std::uint16_t leapSeconds);
  [[nodiscard]] std::uint16_t GetWeek() const { return m_week; }
  [[nodiscard]] std::uint32_t GetSeconds() const { return m_seconds; }
  [[nodiscard]] std::uint16_t GetOffsetToUtc() const { return m_leapSeconds; }

  /// As seconds since 1970 in UTC.
  [[nodiscard]] std::int64_t GetMSTime() const;
  /// A time before the GPS epoch gives the epoch.
  void SetGpsTimeFromMSTime(std::int64_t secondsSince1970);

  [[nodiscard]] std::uint32_t GetMilisecondsSinceTimeRecordSet() const;
  /// Seconds since an earlier time.
  [[nodiscard]] std::uint32_t GetElapsedTime(const CGpsTime& earlier) const;

 private:
  [[nodiscard]] std::int64_t SecondsSinceEpoch() const;

  std::uint16_t m_week;
  std::uint32_t m_seconds;
  std::uint16_t m_leapSeconds;
  std::uint32_t m_tickWhenSet;
};

/// The calendar date in GPS time. A week below 1024 is taken to have rolled over once.
[[nodiscard]] QDate GpsTimeToDate(int week, double secondsOfWeek);

/// Of a time in seconds since 1970, read as local time; 0 when it is no valid time.
[[nodiscard]] int GetDayOfYear(std::int64_t time);
[[nodiscard]] int GetYear(std::int64_t time);

/// A duration as "2:05", rounded to the second.
[[nodiscard]] QString FormatSecondsAsMinutes(double seconds);

}  // namespace rtk
