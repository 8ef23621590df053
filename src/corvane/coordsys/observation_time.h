#pragma once

#include <cstdint>

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// The time stamp of a sun shot: local clock time, as taken or keyed in, laid out as the platform's system time. The
/// whole-hour offset of the shot screen and the clock's correction in seconds (-1 to 1) turn it into the time that the
/// solar computation works with. A new stamp is all zeros.
struct CObservationTime {
  /// The sum, in this order, of hour + offset, minutes, seconds, correction and milliseconds; not wrapped into a day.
  [[nodiscard]] double GetCorrectedHours(int hourOffset, double correctionSeconds) const;
  void GetDateParts(double& year, double& month, double& day) const;
  /// Moves the stamp by whole minutes through the local calendar, to the start of that minute.
  CObservationTime& AddMinutes(int minutes);
  /// The corrected time of day, to the millisecond, with its hour shifted by the offset; the stamp is left alone.
  [[nodiscard]] QString FormatCorrectedTime(int hourOffset, double correctionSeconds) const;

  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t dayOfWeek = 0;  ///< 0 is Sunday.
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t millisecond = 0;
};

}  // namespace corvane
