#pragma once

// Station equations: the stations that a road displays, each in the zone of the equation that it lies after, and
// the continuous internal stations behind them. Stations are metres.

#include <vector>

#include "corvane/namespace.h"
#include "platform/unset.h"

namespace jobfile {
struct CSurveyFileLnxStationEquation;
}  // namespace jobfile

namespace corvane {

/// A template or station equation lies exactly at a station when it is closer than this.
inline constexpr double kRoadExactStation = 0.0001;

/// A displayed station and the station-equation zone it lies in; zone 1 lies before the first equation.
struct DisplayStation {
  double station = platform::kUnset;
  int zone = 1;
};

[[nodiscard]] DisplayStation ToDisplayStation(const std::vector<CSurveyFileLnxStationEquation>& equations,
                                              double internalStation);
/// Unset when the station does not lie in the zone. A zone of 0 or less lets the station choose its zone.
[[nodiscard]] double ToInternalStation(const std::vector<CSurveyFileLnxStationEquation>& equations,
                                       double displayedStation, int zone);

}  // namespace corvane
