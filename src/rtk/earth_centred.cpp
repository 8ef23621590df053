#include "rtk/earth_centred.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rtk {
namespace {

constexpr double kSemiMajorAxis = 6378137;
constexpr double kSemiMinorAxis = 6356752.314140356;
constexpr double kEccentricitySquared = 0.006694380022900787;
constexpr double kSecondEccentricitySquared = kEccentricitySquared / (1 - kEccentricitySquared);
constexpr double kRoughEarthRadius = 6'378'000;

double Cubed(double value) {
  return value * value * value;
}

}  // namespace

bool IsOnTheEarth(const LatLngHt& position) {
  constexpr double kQuarterTurn = std::numbers::pi / 2;
  // A longitude may be given east from 0 to a whole turn as well as either way from the prime meridian.
  constexpr double kWholeTurn = 2 * std::numbers::pi;
  // Written so that a coordinate that is no number fails each comparison.
  return std::abs(position.latitude) <= kQuarterTurn && std::abs(position.longitude) <= kWholeTurn &&
         std::abs(position.height) <= kFarthestFromTheEllipsoid;
}

bool IsOnTheEarth(const Vector3& earthCentred) {
  const bool finite = std::isfinite(earthCentred.x) && std::isfinite(earthCentred.y) && std::isfinite(earthCentred.z);
  return finite && IsOnTheEarth(EcefToGeodetic(earthCentred));
}

double PrimeVerticalRadius(double sinLatitude) {
  return kSemiMajorAxis / std::sqrt(1 - kEccentricitySquared * sinLatitude * sinLatitude);
}

Vector3 GeodeticToEcef(const LatLngHt& position) {
  const double sinLatitude = std::sin(position.latitude);
  const double radius = PrimeVerticalRadius(sinLatitude);
  const double fromAxis = (radius + position.height) * std::cos(position.latitude);
  return {.x = fromAxis * std::cos(position.longitude),
          .y = fromAxis * std::sin(position.longitude),
          .z = (radius * (1 - kEccentricitySquared) + position.height) * sinLatitude};
}

LatLngHt EcefToGeodetic(const Vector3& earthCentred) {
  const auto [x, y, z] = earthCentred;
  const double fromAxis = std::hypot(x, y);
  const double parametric = std::atan2(z * kSemiMajorAxis, fromAxis * kSemiMinorAxis);
  const double rise = z + kSecondEccentricitySquared * kSemiMinorAxis * Cubed(std::sin(parametric));
  const double run = fromAxis - kEccentricitySquared * kSemiMajorAxis * Cubed(std::cos(parametric));
  const double latitude = std::atan2(rise, std::max(run, 0.0));

  // This form of the height (Bowring 1985) holds at the poles as well.
  const double sinLatitude = std::sin(latitude);
  const double surface = kSemiMajorAxis * kSemiMajorAxis / PrimeVerticalRadius(sinLatitude);
  return {.latitude = latitude,
          .longitude = std::atan2(y, x),
          .height = fromAxis * std::cos(latitude) + z * sinLatitude - surface};
}

double NorthDistance(double latitudeDifference, double height) {
  return (height + kRoughEarthRadius) * latitudeDifference;
}

double EastDistance(double latitude, double longitudeDifference, double height) {
  // Two places on either side of the 180th meridian differ in longitude by nearly a whole turn, and lie as close as
  // the rest of it says.
  constexpr double kFullTurn = 2 * std::numbers::pi;
  return std::cos(latitude) * (height + kRoughEarthRadius) * std::remainder(longitudeDifference, kFullTurn);
}

}  // namespace rtk
