#include "corvane/setup/projection_grid_scaling.h"

#include "corvane/coordsys/projection_engine.h"

namespace corvane {

double ProjectionGridScaling::GetScaleFactorAt(const CLocation& station) const {
  return m_engine.GetScaleFactor(station).value_or(kUnset);
}

std::optional<double> ProjectionGridScaling::GetReductionHeight(const CLocation& station) const {
  if (!m_engine.AppliesElevationFactor()) return kUnset;
  return m_engine.GetReductionHeight(station);
}

std::optional<double> ProjectionGridScaling::GridToGroundDistance(const CLocation& station, double gridDistance,
                                                                  double heightDifference) const {
  double distance = gridDistance;
  if (!m_engine.GridToGroundDistance(distance, station, heightDifference)) return std::nullopt;
  return distance;
}

}  // namespace corvane
