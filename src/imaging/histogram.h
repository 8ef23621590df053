#pragma once

#include <cstdint>
#include <vector>

#include "imaging/namespace.h"

namespace imaging {

/// Counts of values in bins of equal width over a range, with the smallest, largest and most frequent value once the
/// statistics are computed. The images count their 8-bit grey levels in one for the automatic contrast stretch.
class CHistogram {
 public:
  /// Empties the counts and makes (larger − smaller) ÷ step + 1 bins.
  void SetRange(int first, int second, int step);
  /// False for a value outside the range.
  bool Update(int value);
  bool GetItem(int value, std::uint32_t& count) const;
  /// False when no bin has a count.
  bool ComputeStatistics();

  // Each false until a value has been counted; the statistics are computed first when they are not yet.
  bool GetMin(int& value);
  bool GetMax(int& value);
  bool GetMode(int& value);
  bool GetMaxCount(int& value);

  bool IsValid() const { return m_valid; }
  std::uint32_t GetNumItems() const { return m_numItems; }
  int GetRangeMinValue() const { return m_rangeMin; }
  int GetRangeMaxValue() const { return m_rangeMax; }
  int GetRangeNumValues() const { return m_numBins; }
  bool HasStatistics() const { return m_statisticsComputed; }

 private:
  /// The bin of a value, or -1.
  int BinOf(int value) const;
  bool EnsureStatistics();
  bool GetStatistic(int CHistogram::*statistic, int& value);

  std::vector<std::uint32_t> m_counts;
  int m_rangeMin = 0;
  int m_rangeMax = 0;
  int m_numBins = 0;
  int m_binWidth = 1;
  std::uint32_t m_numItems = 0;
  bool m_valid = false;
  int m_min = -1;
  int m_max = -1;
  int m_maxCount = -1;
  int m_mode = -1;
  bool m_statisticsComputed = false;
};

}  // namespace imaging
