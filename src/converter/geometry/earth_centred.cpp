#include "converter/geometry/earth_centred.h"

#include <cmath>

namespace converter {
namespace {

constexpr double kSemiMajorAxis = 6378137;
constexpr double kFlattening = 1 / 298.257223563;
// WGS 84's own e² = f (2 − f). GRS 80's 0.006694380022900787, close as it is, moves the pole by 0.1 mm.
constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);

}  // namespace

double PrimeVerticalRadius(double sinLatitude) {
  return kSemiMajorAxis / std::sqrt(1 - kEccentricitySquared * sinLatitude * sinLatitude);
}

CartesianPosition GeodeticToCartesian(double latitude, double longitude, double height) {
  const double sinLatitude = std::sin(latitude);
  const double n = PrimeVerticalRadius(sinLatitude);
  const double r = (n + height) * std::cos(latitude);
  return {r * std::cos(longitude), r * std::sin(longitude), (n * (1 - kEccentricitySquared) + height) * sinLatitude};
}

}  // namespace converter
