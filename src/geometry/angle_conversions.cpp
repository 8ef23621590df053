/*
 * Converts angles between decimal degrees, packed degrees-minutes-seconds, radians, grads and
 * mils, and between azimuths and directions. A few functions hold the arithmetic, and the rest
 * chain them with the framework's conversions and reductions. The signed variants work without
 * reducing a negative angle to a positive one.
 */
#include "geometry/angle_conversions.h"

#include <cmath>
#include <numbers>

#include "framework/angles.h"

namespace geometry {
namespace {

using std::numbers::pi;

constexpr double kPackedMinute = 0.01;
constexpr double kPackedSecond = 0.0001;
// Seconds from here up would show as 60.00 at two decimals, so hrToDms carries them into the
// minutes.
constexpr double kSecondsThatRoundTo60 = 59.995;

}  // namespace

double hrToRad(double degrees) {
  return degrees * (pi / 180);
}

double hrToRadAzimuth(double azimuth) {
  return radToRadAzimuth(hrToRad(azimuth));
}

double radToRadAzimuth(double angle) {
  // The subtraction is its own inverse, so it serves both ways: azimuth 90° gives direction 0, and
  // direction 0 gives azimuth 90°.
  return pi / 2 - angle;
}

double VerticalAngleFromZenith(double zenith) {
  return pi / 2 - zenith;
}

double hrToDms(double degrees) {
  double whole = 0;
  double minutes = 0;
  // Each modf splits off the whole part and passes on the fraction: 10.5125 gives 10, then 30.75
  // gives 30, then 0.75 gives 45 seconds, packed as 10.3045.
  double seconds = 60 * std::modf(60 * std::modf(mod360(degrees), &whole), &minutes);
  if (seconds >= kSecondsThatRoundTo60) {
    seconds = 0;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes = 0;
    ++whole;
  }
  // Reduced again because the carry can bring the degrees to 360: 359.999999 has 59.9964 seconds
  // and ends as 0.
  return mod360(whole) + minutes * kPackedMinute + seconds * kPackedSecond;
}

double dmsToHr(double packed) {
  return DmsToDegrees(packed);
}

double dmsToRad(double packed) {
  return hrToRad(dmsToHr(packed));
}

double radToDms(double radians) {
  return hrToDms(RadiansToDegrees(mod2PI(radians)));
}

double SignedHrToDms(double degrees) {
  // Converts the magnitude and restores the sign, since hrToDms would reduce a negative angle to a
  // positive one. The magnitude is still reduced, so -370 gives -10.
  return degrees < 0 ? -hrToDms(-degrees) : hrToDms(degrees);
}

double SignedDmsToHr(double packed) {
  return SignedDmsToDegrees(packed);
}

double SignedDmsToRad(double packed) {
  return hrToRad(SignedDmsToHr(packed));
}

double SignedRadToDms(double radians) {
  return SignedHrToDms(RadiansToDegrees(radians));
}

double gradToRad(double grads) {
  return mod2PI(radToRadAzimuth(grads * pi / 200));
}

double radToGrad(double radians) {
  return radToRadAzimuth(radians) * 200 / pi;
}

double MilToRad(double mils) {
  return MilsToRadians(mils);
}

double RobustAtan2(double y, double x) {
  return x == 0 && y == 0 ? 0 : ArcTangent2(y, x);
}

}  // namespace geometry
