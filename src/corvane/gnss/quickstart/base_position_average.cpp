#include "corvane/gnss/quickstart/base_position_average.h"

#include <cmath>

namespace corvane {
namespace {

// The sphere on which 10 m is turned into an angle, as the receiver's own averaging reckons it.
constexpr double kEarthRadiusMetres = 6378000.0;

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
  m_average = {mean(m_average.latitude, position.latitude), mean(m_average.longitude, position.longitude),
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
         std::abs(m_average.longitude - position.longitude) <= angle / std::cos(position.latitude) &&
         std::abs(m_average.height - position.height) <= kAgreementMetres;
}

}  // namespace corvane
