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

[[nodiscard]] double PrimeVerticalRadius(double sinLatitude);
[[nodiscard]] Vector3 GeodeticToEcef(const LatLngHt& position);
/// One step of Bowring (1976), which is good to 0.1 mm within ten kilometres of the ellipsoid.
[[nodiscard]] LatLngHt EcefToGeodetic(const Vector3& earthCentred);

/// Rough distances on a sphere, for small differences.
[[nodiscard]] double NorthDistance(double latitudeDifference, double height);
[[nodiscard]] double EastDistance(double latitude, double longitudeDifference, double height);

}  // namespace rtk
