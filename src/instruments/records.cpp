#include "instruments/records.h"

#include <algorithm>

#include "framework/angles.h"

namespace instruments {

bool CStakeoutData::OnlyHasHR() const {
  const std::array others{m_instrumentHeight, m_horizontalAngle, m_horizontalDistance, m_verticalDistance,
                          m_stationEasting,   m_stationNorthing, m_stationElevation};
  return IsSet(m_reflectorHeight) && std::ranges::none_of(others, IsSet);
}

bool CRawObservation::IsLeftOf(const CRawObservation& other) const {
  const double clockwiseTurn = mod2PI(other.m_horizontalAngle - m_horizontalAngle);
  return clockwiseTurn > 0 && clockwiseTurn < kPi;
}

}  // namespace instruments
