#include "framework/angles.h"

#include <cmath>

namespace framework {
namespace {

constexpr double kDegreesPerTurn = 360;
constexpr double kGradsPerTurn = 400;
constexpr double kMilsPerTurn = 6400;
constexpr double kMinutesPerDegree = 60;

constexpr double kPackedFieldScale = 100;
constexpr double kPackedSecondsPerMinute = 0.006;
constexpr double kPackedSecondsPerDegree = 36;

// 10.30 is held as 10.2999…; the nudge makes it read as 30 whole minutes, and is then taken out of the seconds.
constexpr double kDegreeNudge = 5e-14;
constexpr double kMinuteNudge = 5e-12;

double Reduce(double angle, double period) {
  const double remainder = std::fmod(angle, period);
  return remainder < 0 ? remainder + period : remainder;
}

double UnpackMagnitude(double packed) {
  if (packed == 0) return 0;
  double degrees = 0;
  double minutes = 0;
  const double fraction = std::modf(packed, &degrees) + kDegreeNudge;
  const double seconds = std::modf(fraction * kPackedFieldScale, &minutes) - kMinuteNudge;
  return minutes / kMinutesPerDegree + degrees + seconds / kPackedSecondsPerDegree;
}

double WithSignOf(double original, double magnitude) {
  return original < 0 && magnitude != 0 ? -magnitude : magnitude;
}

}  // namespace

double modPI(double radians) {
  return Reduce(radians, kPi);
}
double mod2PI(double radians) {
  return Reduce(radians, kTwoPi);
}
double mod360(double degrees) {
  return Reduce(degrees, kDegreesPerTurn);
}
double mod400(double grads) {
  return Reduce(grads, kGradsPerTurn);
}
double mod6400(double mils) {
  return Reduce(mils, kMilsPerTurn);
}

void AlignAnglePair(double& first, double& second) {
  first = mod2PI(first);
  second = mod2PI(second);
  if (std::abs(first - second) > kPi) (second >= first ? first : second) += kTwoPi;
}

double ZenithFromVerticalAngle(double verticalAngle) {
  return kHalfPi - verticalAngle;
}

double VerticalAngleFromZenithFolded(double zenith) {
  return kHalfPi - (zenith > kPi ? mod2PI(kTwoPi - zenith) : zenith);
}

double Hypotenuse(double a, double b) {
  return std::hypot(a, b);
}

double ArcTangent2(double y, double x) {
  if (x == 0 && y == 0) return kUnset;
  if (x == 0) return y > 0 ? kHalfPi : -kHalfPi;
  const double acute = std::abs(std::atan(y / x));
  if (y > 0) return x > 0 ? acute : kPi - acute;
  return x > 0 ? -acute : acute - kPi;
}

double RadiansToDegrees(double radians) {
  return radians * 180 / kPi;
}
double DegreesToRadians(double degrees) {
  return mod2PI(degrees * kRadiansPerDegree);
}
double AzimuthDegreesToRadians(double azimuthDegrees) {
  return mod2PI(kHalfPi - azimuthDegrees * kRadiansPerDegree);
}
double GradsToRadians(double grads) {
  return mod2PI(grads * kTwoPi / kGradsPerTurn);
}
double RadiansToGrads(double radians) {
  return mod400(radians * kGradsPerTurn / kTwoPi);
}
double MilsToRadians(double mils) {
  return mod2PI(mils * kTwoPi / kMilsPerTurn);
}
double RadiansToMils(double radians) {
  return mod6400(radians * kMilsPerTurn / kTwoPi);
}

double DegreesToDmsUnreduced(double degrees) {
  double wholeDegrees = 0;
  double wholeMinutes = 0;
  const double minutes = std::modf(degrees, &wholeDegrees) * kMinutesPerDegree;
  const double seconds = std::modf(minutes, &wholeMinutes) * kPackedSecondsPerMinute;
  const double packed = wholeMinutes / kPackedFieldScale + wholeDegrees + seconds;
  return packed == kDegreesPerTurn ? 0 : packed;
}

double DegreesToDms(double degrees) {
  return DegreesToDmsUnreduced(mod360(degrees));
}
double SignedDegreesToDms(double degrees) {
  return WithSignOf(degrees, DegreesToDms(std::abs(degrees)));
}

double SignedDegreesToDmsUnreduced(double degrees) {
  return WithSignOf(degrees, DegreesToDmsUnreduced(std::abs(degrees)));
}

double RadiansToSignedDms(double radians) {
  return SignedDegreesToDms(RadiansToDegrees(radians));
}
double RadiansToDmsUnreduced(double radians) {
  return DegreesToDmsUnreduced(RadiansToDegrees(radians));
}

double SignedDmsToDegrees(double packed) {
  return WithSignOf(packed, UnpackMagnitude(mod360(std::abs(packed))));
}
double DmsToDegrees(double packed) {
  return mod360(SignedDmsToDegrees(packed));
}
double DmsToDegreesUnreduced(double packed) {
  return WithSignOf(packed, UnpackMagnitude(std::abs(packed)));
}
double DmsToRadians(double packed) {
  return mod2PI(SignedDmsToDegrees(packed) * kPi / 180);
}
double DmsToRadiansUnreduced(double packed) {
  return DmsToDegreesUnreduced(packed) * kPi / 180;
}

double NmeaToRadians(double degreesAndMinutes) {
  double degrees = 0;
  const double minutes = std::modf(degreesAndMinutes / kPackedFieldScale, &degrees) * kPackedFieldScale;
  return (degrees + minutes / kMinutesPerDegree) * kPi / 180;
}

double RadiansToNmea(double radians) {
  double degrees = 0;
  const double fraction = std::modf(RadiansToDegrees(radians), &degrees);
  return degrees * kPackedFieldScale + fraction * kMinutesPerDegree;
}

Vector3 EarthCentredToLocal(const Vector3& difference, double latitude, double longitude) {
  const double outward = std::cos(longitude) * difference.x + std::sin(longitude) * difference.y;
  return {.x = std::cos(longitude) * difference.y - std::sin(longitude) * difference.x,
          .y = std::cos(latitude) * difference.z - std::sin(latitude) * outward,
          .z = std::cos(latitude) * outward + std::sin(latitude) * difference.z};
}

}  // namespace framework
