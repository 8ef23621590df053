/*
 * Yields positive values above the design and negative ones below: 10.25 over 10.00 gives 0.25,
 * 10.0004 gives 0, as does a missing surface.
 */
#include "corvane/stakeout/surface/stake_surface_network.h"

#include <cmath>

#include "corvane/core/location.h"
#include "corvane/surfaces/dtm.h"

namespace corvane {

double CCorvaneStakeDTMTin::GetVertexValue(const CLocation& location) const {
  double design = 0.0;
  if (m_designSurface == nullptr || !m_designSurface->GetElevation(location, &design)) return 0.0;
  const double difference = location.z - design;
  return std::abs(difference) < kLeastDifference ? 0.0 : difference;
}

}  // namespace corvane
