#pragma once

#include "framework/angles.h"
#include "rtk/namespace.h"

// Positions on GRS 80, the ellipsoid of every receiver position. Radians and metres.
namespace rtk {

struct LatLngHt {
  double latitude = kUnset;
  double longitude = kUnset;
  double height = kUnset;

  [[nodiscard]] bool IsValid() const { return IsSet(latitude) && IsSet(longitude) && IsSet(height); }
  bool operator==(const LatLngHt&) const = default;
};

/// No place on the earth's surface, nor in the air above it where a receiver works, lies farther from the ellipsoid.
inline constexpr double kFarthestFromTheEllipsoid = 1e5;
/// The geoid lies within 107 m of the ellipsoid (EGM96 runs from -107.0 m to +85.4 m), and a receiver's own geoid on
/// another datum's ellipsoid not kilometres from it: a geoid separation beyond this is damage.
inline constexpr double kFarthestGeoid = 1000;

/// Whether a position that a receiver reports, such as the base it hears, can be a place on the earth: latitude and
/// longitude within their ranges and the height within kFarthestFromTheEllipsoid of the ellipsoid.
[[nodiscard]] bool IsOnTheEarth(const LatLngHt& position);
/// The same for an earth-centred position; the centre of the earth, or a coordinate that is no number, is none.
[[nodiscard]] bool IsOnTheEarth(const Vector3& earthCentred);

[[nodiscard]] double PrimeVerticalRadius(double sinLatitude);
[[nodiscard]] Vector3 GeodeticToEcef(const LatLngHt& position);
/// One step of Bowring (1976), which is good to 0.1 mm within ten kilometres of the ellipsoid.
[[nodiscard]] LatLngHt EcefToGeodetic(const Vector3& earthCentred);

/// Rough distances on a sphere, for small differences; a difference of longitude across the 180th meridian is the
/// short way round.
[[nodiscard]] double NorthDistance(double latitudeDifference, double height);
[[nodiscard]] double EastDistance(double latitude, double longitudeDifference, double height);

}  // namespace rtk
