#include "corvane/cogo/offset_line.h"

#include "corvane/core/polylines/poly_record.h"

namespace corvane {

std::vector<double> OffsetLineStations(double startStation, double endStation, double interval) {
  std::vector<double> stations{startStation};
  if (IsSet(interval) && interval >= kLengthTolerance) {
    // Counted, not summed, so that a long line gathers no rounding.
    for (int step = 1; startStation + step * interval < endStation - kLengthTolerance; ++step)
      stations.push_back(startStation + step * interval);
  }
  if (endStation - startStation >= kLengthTolerance) stations.push_back(endStation);
  return stations;
}

std::optional<CLocation> OffsetFromLine(const CPolyRecord& line, double station, double offset, double rise) {
  const auto place = line.LocationAtStationOffset(station, offset, ZeroIfUnset(rise), /*mitre=*/true);
  if (!place) return std::nullopt;
  return place->offsetLocation;
}

}  // namespace corvane
