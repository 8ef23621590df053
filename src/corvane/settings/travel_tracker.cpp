#include "corvane/settings/travel_tracker.h"

#include <algorithm>
#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

constexpr size_t kMaxLocations = 3;
constexpr double kSmallestMoveMetres = 0.001;

}  // namespace

void TravelLocationsObject::AddLocation(const CLocation& location, std::uint32_t stamp) {
  if (m_track.size() < kMaxLocations) {
    m_track.push_back({stamp, location});
  } else {
    *std::ranges::min_element(m_track, {}, &TravelLocations::stamp) = {stamp, location};
  }
}

std::optional<TravelLocationsObject::Travel> TravelLocationsObject::ComputeTravelDirection() const {
  if (m_track.empty()) return {};
  const auto [oldest, newest] = std::ranges::minmax(m_track, {}, &TravelLocations::stamp);
  const double east = newest.location.x - oldest.location.x;
  const double north = newest.location.y - oldest.location.y;
  if (std::abs(east) < kSmallestMoveMetres && std::abs(north) < kSmallestMoveMetres) return {};

  // Summed about the oldest position: the squares of grid coordinates would swamp steps of a decimetre.
  double sumX = 0;
  double sumY = 0;
  double sumXY = 0;
  double sumXX = 0;
  for (const TravelLocations& entry : m_track) {
    const double x = entry.location.x - oldest.location.x;
    const double y = entry.location.y - oldest.location.y;
    sumX += x;
    sumY += y;
    sumXY += x * y;
    sumXX += x * x;
  }
  const auto count = static_cast<double>(m_track.size());
  const double rise = count * sumXY - sumX * sumY;
  const double run = count * sumXX - sumX * sumX;

  // A track along a grid meridian has no such line.
  const double direction =
      run > 0 ? std::atan2(std::copysign(rise, north), std::copysign(run, east)) : std::copysign(kHalfPi, north);
  return Travel{mod2PI(kHalfPi - direction), direction, std::hypot(east, north)};
}

}  // namespace corvane
