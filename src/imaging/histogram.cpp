/*
 * Counts integer values in bins of equal width and reports the lowest, highest and fullest bin.
 * SetRange lays out the bins and drops earlier counts; Update and GetItem both find their bin
 * through BinOf; the four statistic getters share GetStatistic, which refuses until a value has
 * been counted.
 */
#include "imaging/histogram.h"

#include <algorithm>
#include <utility>

namespace imaging {

void CHistogram::SetRange(int first, int second, int step) {
  m_rangeMin = std::min(first, second);
  m_rangeMax = std::max(first, second);
  m_binWidth = step;
  // Both ends belong to the range: 0 to 255 in steps of 10 makes 26 bins, the last holding 250 to
  // 255. A step of 0 or less leaves none.
  m_numBins = step > 0 ? (m_rangeMax - m_rangeMin) / step + 1 : 0;
  m_numItems = 0;
  m_counts.assign(m_numBins, 0);
  m_valid = false;
  m_statisticsComputed = false;
}

int CHistogram::BinOf(int value) const {
  if (m_binWidth == 0 || m_counts.empty() || value < m_rangeMin || value > m_rangeMax) return -1;
  return (value - m_rangeMin) / m_binWidth;
}

bool CHistogram::Update(int value) {
  const int bin = BinOf(value);
  if (bin < 0) return false;
  ++m_counts[bin];
  m_valid = true;
  ++m_numItems;
  return true;
}

bool CHistogram::GetItem(int value, std::uint32_t& count) const {
  const int bin = BinOf(value);
  if (bin < 0) return false;
  count = m_counts[bin];
  return true;
}

bool CHistogram::ComputeStatistics() {
  const auto counted = [](std::uint32_t count) { return count > 0; };
  const auto first = std::ranges::find_if(m_counts, counted);
  if (first == m_counts.end()) return false;
  const auto last = std::ranges::find_if(m_counts.rbegin(), m_counts.rend(), counted);
  const auto mode = std::ranges::max_element(m_counts);  // the first of equal counts
  // A bin is reported by its lowest value: with width 10 from 0, bin 3 gives 30.
  const auto valueOf = [this](auto bin) { return static_cast<int>(bin) * m_binWidth + m_rangeMin; };
  m_min = valueOf(first - m_counts.begin());
  // The distance to the reverse end is one more than the index: of 4 bins with the last count in
  // bin 2, it is 3.
  m_max = valueOf(m_counts.rend() - last - 1);
  m_mode = valueOf(mode - m_counts.begin());
  m_maxCount = static_cast<int>(*mode);
  m_statisticsComputed = true;
  return true;
}

bool CHistogram::EnsureStatistics() {
  return m_valid && (m_statisticsComputed || ComputeStatistics());
}

bool CHistogram::GetStatistic(int CHistogram::*statistic, int& value) {
  if (!EnsureStatistics()) return false;
  value = this->*statistic;
  return true;
}

bool CHistogram::GetMin(int& value) {
  return GetStatistic(&CHistogram::m_min, value);
}

bool CHistogram::GetMax(int& value) {
  return GetStatistic(&CHistogram::m_max, value);
}

bool CHistogram::GetMode(int& value) {
  return GetStatistic(&CHistogram::m_mode, value);
}

bool CHistogram::GetMaxCount(int& value) {
  return GetStatistic(&CHistogram::m_maxCount, value);
}

}  // namespace imaging
