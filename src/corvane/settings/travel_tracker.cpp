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
  double sumYY = 0;
  for (const TravelLocations& entry : m_track) {
    const double x = entry.location.x - oldest.location.x;
    const double y = entry.location.y - oldest.location.y;
    sumX += x;
    sumY += y;
    sumXY += x * y;
    sumXX += x * x;
    sumYY += y * y;
  }
  const auto count = static_cast<double>(m_track.size());
  const double spreadXY = count * sumXY - sumX * sumY;
  const double spreadXX = count * sumXX - sumX * sumX;
  const double spreadYY = count * sumYY - sumY * sumY;

  // The line of the positions is their principal axis, which turns with the track whatever the grid: a line of
  // northings fitted over eastings would take a walk along a meridian with a centimetre's wobble for one to the east.
  // Positions with no axis (as many across as along) are taken from the oldest to the newest.
  double direction = std::atan2(north, east);
  if (std::hypot(2 * spreadXY, spreadXX - spreadYY) > 0) {
    direction = 0.5 * std::atan2(2 * spreadXY, spreadXX - spreadYY);
    if (std::cos(direction) * east + std::sin(direction) * north < 0) direction += direction > 0 ? -kPi : kPi;
  }
  return Travel{mod2PI(kHalfPi - direction), direction, std::hypot(east, north)};
}

}  // namespace corvane
