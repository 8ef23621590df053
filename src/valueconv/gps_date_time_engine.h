#pragma once

#include <cstdint>

#include "valueconv/converter_engine.h"

namespace valueconv {

/// GPS time as a week and the seconds into it, counted from 6 January 1980, and dates. Week numbers repeat every
/// 1024 weeks: a date is moved on by whole cycles until it falls on or after the start date.
class CGpsDateTimeEngine : public CConverterEngine {
 public:
  /// False, with the unmoved date, for a week outside 0 to 10239 once the seconds are folded into it.
  bool ConvertGPSToDate(std::int32_t weeks, double seconds, double& date) const;
  /// False, with week 0 and 0 seconds, for a date outside the 10240 weeks from the start date.
  bool ConvertDateToGPS(double date, std::int32_t& weeks, double& seconds) const;

  [[nodiscard]] double StartDate() const { return m_startDate; }
  void SetStartDate(double date) { m_startDate = date; }

 private:
  double m_startDate = 0;
};

}  // namespace valueconv
