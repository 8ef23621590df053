#include "corvane/cogo/offset_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

std::vector<double> OffsetLineStations(double startStation, double endStation, double interval,
                                       std::span<const double> corners) {
  std::vector<double> stations{startStation, endStation};
  if (IsSet(interval) && interval >= kLengthTolerance) {
    // Counted, not summed, so that a long line gathers no rounding.
    // The count is wide: a long line at a millimetre can hold more stations than an int counts.
    for (std::int64_t step = 1; startStation + static_cast<double>(step) * interval < endStation; ++step)
      stations.push_back(startStation + static_cast<double>(step) * interval);
  }
  for (const double corner : corners) {
    if (corner > startStation && corner < endStation) stations.push_back(corner);
  }
  std::ranges::sort(stations);
  const auto repeated = std::ranges::unique(
      stations, [](double first, double second) { return std::abs(second - first) < kLengthTolerance; });
  stations.erase(repeated.begin(), repeated.end());
  return stations;
}

std::vector<double> CornerStations(const CPolyRecord& line) {
  std::vector<double> corners;
  for (const auto& segment : line.HorizontalSegments()) corners.push_back(segment->GetStartStation());
  return corners;
}

std::optional<CLocation> OffsetFromLine(const CPolyRecord& line, double station, double offset, double rise) {
  const auto place = line.LocationAtStationOffset(station, offset, ZeroIfUnset(rise), /*mitre=*/true);
  if (!place) return std::nullopt;
  return place->offsetLocation;
}

}  // namespace corvane
