#include "corvane/setup/projection_grid_scaling.h"

#include "corvane/coordsys/projection_engine.h"

namespace corvane {

std::optional<double> ProjectionGridScaling::GetGroundToGridFactor(const CLocation& station, double direction,
                                                                   double groundDistance,
                                                                   double heightDifference) const {
  // A projection's scale reduces to the ellipsoid of a map projection only; a localization has none to reduce to.
  if (m_engine.AppliesElevationFactor() && !m_engine.GetReductionHeight(station)) return std::nullopt;
  return m_engine.GetMeasuredLineScaleFactor(station, direction, groundDistance, heightDifference);
}

std::optional<double> ProjectionGridScaling::GridToGroundDistance(const CLocation& station, double gridDistance,
                                                                  double heightDifference) const {
  double distance = gridDistance;
  if (!m_engine.GridToGroundDistance(distance, station, heightDifference)) return std::nullopt;
  return distance;
}

}  // namespace corvane
