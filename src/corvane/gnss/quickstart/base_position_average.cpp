#include "corvane/gnss/quickstart/base_position_average.h"

#include <cmath>
#include <numbers>

namespace corvane {
namespace {

// The sphere on which 10 m is turned into an angle, as the receiver's own averaging reckons it.
constexpr double kEarthRadiusMetres = 6378000.0;
constexpr double kFullTurn = 2 * std::numbers::pi;

/// How far east of `from` the longitude lies, the short way round: across the 180th meridian too.
double LongitudeEastOf(double longitude, double from) {
  return std::remainder(longitude - from, kFullTurn);
}

}  // namespace

BaseAverageStep BasePositionAverage::Add(bool valid, int satellitesUsed, const LatLngHt& position) {
  if (IsComplete()) return BaseAverageStep::Finished;
  if (!valid || !position.IsValid()) {
    Reset();
    return BaseAverageStep::NoPosition;
  }
  if (satellitesUsed < kLeastSatellites) {
    Reset();
    return BaseAverageStep::TooFewSatellites;
  }
  if (m_count == 0) {
    m_average = position;
    m_count = 1;
    return BaseAverageStep::Averaging;
  }
  if (m_count >= kEpochs) {
    m_count = kEpochs + 1;
    return BaseAverageStep::Complete;
  }
  if (!Agrees(position)) {
    Reset();
    return BaseAverageStep::Moved;
  }
  ++m_count;
  const auto mean = [this](double average, double value) { return ((m_count - 1) * average + value) / m_count; };
  // The mean of longitudes on both sides of the 180th meridian lies on it, not half a world away.
  const double longitude = m_average.longitude + LongitudeEastOf(position.longitude, m_average.longitude);
  m_average = {mean(m_average.latitude, position.latitude),
               std::remainder(mean(m_average.longitude, longitude), kFullTurn),
               mean(m_average.height, position.height)};
  return BaseAverageStep::Averaging;
}

void BasePositionAverage::Reset() {
  m_average = {};
  m_count = 0;
}

bool BasePositionAverage::Agrees(const LatLngHt& position) const {
  const double angle = kAgreementMetres / (position.height + kEarthRadiusMetres);
  return std::abs(m_average.latitude - position.latitude) <= angle &&
         std::abs(LongitudeEastOf(position.longitude, m_average.longitude)) <= angle / std::cos(position.latitude) &&
         std::abs(m_average.height - position.height) <= kAgreementMetres;
}

}  // namespace corvane
