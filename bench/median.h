#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

/// The middle of the values, the upper one of an even count; 0 for none. A benchmark on a shared machine is judged by
/// the median of its runs, which a burst of other work during one of them does not move.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::ranges::nth_element(values, middle);
  return *middle;
}

}  // namespace bench
