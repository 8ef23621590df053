// Displayed stations with station-equation zones, and the road's internal (continuous) stations.

#include "corvane/core/station_equations.h"

#include <cmath>

#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

/// Displayed stations typed by the surveyor are matched to their zone this loosely.
constexpr double kZoneTolerance = 0.0005;

[[nodiscard]] bool Increases(const CSurveyFileLnxStationEquation& equation) {
  return equation.m_Direction != LnxStationDirection::Decreasing;
}

/// Whether d lies on or past `from` in the direction of the stations.
[[nodiscard]] bool IsOnOrPast(double d, double from, bool increasing) {
  return increasing ? d >= from - kZoneTolerance : d <= from + kZoneTolerance;
}

// The distance past the equation is taken without its sign, which serves both directions: with
// ahead station 500 at internal 1000, a decreasing 480 gives 1020.
[[nodiscard]] double FromAhead(const CSurveyFileLnxStationEquation& equation, double d) {
  return std::abs(d - equation.m_AheadStation) + equation.m_InternalStation;
}

}  // namespace

DisplayStation ToDisplayStation(const std::vector<CSurveyFileLnxStationEquation>& equations, double internalStation) {
  DisplayStation shown{.station = internalStation, .zone = 1};
  const CSurveyFileLnxStationEquation* last = nullptr;
  for (std::size_t index = 0; index < equations.size(); ++index) {
    const CSurveyFileLnxStationEquation& equation = equations[index];
    if (equation.m_InternalStation > internalStation + kRoadExactStation) continue;
    // Keeps the furthest equation reached, whatever the order of the list; of several at one
    // internal station the first is kept.
    if (last && equation.m_InternalStation <= last->m_InternalStation) continue;
    last = &equation;
    // Zone 1 precedes the equations, so the one at index 0 opens zone 2.
    shown.zone = static_cast<int>(index) + 2;
  }
  if (last) {
    const double along = internalStation - last->m_InternalStation;
    shown.station = Increases(*last) ? last->m_AheadStation + along : last->m_AheadStation - along;
  }
  return shown;
}

double ToInternalStation(const std::vector<CSurveyFileLnxStationEquation>& equations, double d, int zone) {
  if (!IsSet(d)) return kUnset;
  if (equations.empty()) return d;
  const std::size_t count = equations.size();
  const auto beforeFirst = [&] { return d <= equations.front().m_BackStation + kZoneTolerance; };
  if (zone <= 0) {
    // Where displayed stations repeat, the earliest match wins: with back station 1000 and ahead
    // station 900, 950 is read as lying before the equation.
    if (beforeFirst()) return d;
    for (std::size_t index = 0; index < count; ++index) {
      const CSurveyFileLnxStationEquation& equation = equations[index];
      const bool increasing = Increases(equation);
      const bool pastAhead = IsOnOrPast(d, equation.m_AheadStation, increasing);
      // The zone ends at the next equation's back station, tested in this zone's own direction;
      // the last zone has no end.
      const bool beforeNext = index + 1 == count || IsOnOrPast(equations[index + 1].m_BackStation, d, increasing);
      if (pastAhead && beforeNext) return FromAhead(equation, d);
    }
    // Increasing stations that an equation skips, such as 1100 between back 1000 and ahead 1200,
    // have no internal station.
    return kUnset;
  }
  if (zone == 1) return beforeFirst() ? d : kUnset;
  // Zones of 0 or less and zone 1 have returned by now, so the subtraction cannot go negative.
  const auto opening = static_cast<std::size_t>(zone - 2);
  if (opening >= count) return kUnset;
  const CSurveyFileLnxStationEquation& equation = equations[opening];
  const bool increasing = Increases(equation);
  if (!IsOnOrPast(d, equation.m_AheadStation, increasing)) return kUnset;
  if (opening + 1 < count && !IsOnOrPast(equations[opening + 1].m_BackStation, d, increasing)) return kUnset;
  return FromAhead(equation, d);
}

}  // namespace corvane
