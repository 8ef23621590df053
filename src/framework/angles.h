#pragma once

#include <numbers>

#include "framework/namespace.h"
#include "platform/unset.h"

// Angle reductions and conversions. Angles are radians unless a name says otherwise, and directions run
// counter-clockwise from east. "Dms" is the packed form D.MMSSsss: 10.3015 is 10° 30' 15".
namespace framework {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kRadiansPerDegree = kPi / 180;

/// Reductions into [0, period). A negative angle too small to change the period gives the period itself.
[[nodiscard]] double modPI(double radians);
[[nodiscard]] double mod2PI(double radians);
[[nodiscard]] double mod360(double degrees);
[[nodiscard]] double mod400(double grads);
[[nodiscard]] double mod6400(double mils);

/// Reduces both angles and lifts one by a full turn if need be, so that they differ by at most π and can be averaged.
void AlignAnglePair(double& first, double& second);

[[nodiscard]] double ZenithFromVerticalAngle(double verticalAngle);
/// The elevation above the horizon of a zenith angle read in either face.
[[nodiscard]] double VerticalAngleFromZenithFolded(double zenith);

[[nodiscard]] double Hypotenuse(double a, double b);
/// The direction of the vector (x, y) in [-π, π), or kUnset for the zero vector.
[[nodiscard]] double ArcTangent2(double y, double x);

/// Not reduced, unlike the conversions below it, whose results lie within one turn.
[[nodiscard]] double RadiansToDegrees(double radians);
[[nodiscard]] double DegreesToRadians(double degrees);
/// An azimuth (clockwise from north) as a direction.
[[nodiscard]] double AzimuthDegreesToRadians(double azimuthDegrees);
[[nodiscard]] double GradsToRadians(double grads);
[[nodiscard]] double RadiansToGrads(double radians);
[[nodiscard]] double MilsToRadians(double mils);
[[nodiscard]] double RadiansToMils(double radians);

/// Packing never carries: 10.1° gives 10.05599…, which rounds to 60 seconds. Whoever rounds the result must carry.
/// The plain form reduces to [0, 360), the signed forms keep the sign, the unreduced forms keep whole turns.
[[nodiscard]] double DegreesToDms(double degrees);
[[nodiscard]] double DegreesToDmsUnreduced(double degrees);
[[nodiscard]] double SignedDegreesToDms(double degrees);
[[nodiscard]] double SignedDegreesToDmsUnreduced(double degrees);
[[nodiscard]] double RadiansToSignedDms(double radians);
[[nodiscard]] double RadiansToDmsUnreduced(double radians);

/// Minutes and seconds are not checked: 10.75 reads as 11.25°.
[[nodiscard]] double DmsToDegrees(double packed);
[[nodiscard]] double SignedDmsToDegrees(double packed);
[[nodiscard]] double DmsToDegreesUnreduced(double packed);
[[nodiscard]] double DmsToRadians(double packed);
[[nodiscard]] double DmsToRadiansUnreduced(double packed);

/// NMEA's DDDMM.mmmm, signed as a whole.
[[nodiscard]] double NmeaToRadians(double degreesAndMinutes);
[[nodiscard]] double RadiansToNmea(double radians);

struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

/// Turns an earth-centred difference into east (x), north (y) and up (z) at the given place.
[[nodiscard]] Vector3 EarthCentredToLocal(const Vector3& difference, double latitude, double longitude);

}  // namespace framework
