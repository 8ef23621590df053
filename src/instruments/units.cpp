/*
 * Converts angles and distances between radians or metres and the units in the library settings,
 * and refuses circle readings that cannot be valid. Readings go through WithinTurn before they are
 * converted, and packed degrees have their minutes and seconds checked as well; AngleToRadians on
 * its own checks nothing. The settings are asked for at each call, so a value must be converted
 * back under the same unit that it was converted with.
 */
#include "instruments/units.h"

#include <cmath>
#include <cstdint>

#include "framework/angles.h"
#include "framework/lengths.h"
#include "framework/packed_angles.h"
#include "instruments/library_settings.h"

namespace instruments {
namespace {

constexpr double kFeetPerYard = 3;
constexpr double kStepsPerUnit = 10'000;
constexpr double kGonsPerTurn = 400;

// One factor serves both directions: DistanceToMetres multiplies by it and MetresToDistanceUnit
// divides by it.
double MetresPerDistanceUnit() {
  switch (GetLibrarySettings().m_distanceUnit) {
    case DistanceUnit::InternationalFeet:
      return kMetresPerInternationalFoot;
    case DistanceUnit::UsSurveyFeet:
      return kMetresPerUsSurveyFoot;
    default:
      return 1;
  }
}

constexpr double kDegreesPerTurn = 360;
constexpr double kMilsPerTurn = 6400;
constexpr double kPackedSecondSteps = 10'000;  // DDD.MMSS
constexpr std::int64_t kSixty = 60;
constexpr std::int64_t kHundred = 100;

/// The value of the steps when it lies from 0 up to a whole turn, the turn itself excluded.
std::optional<double> WithinTurn(double steps, double stepsPerUnit, double unitsPerTurn) {
  const double value = steps / stepsPerUnit;
  // NaN fails both comparisons, so without the finite test it would pass as a reading. That test
  // also catches a division by zero steps.
  if (!std::isfinite(value) || value < 0 || value >= unitsPerTurn) return {};
  return value;
}

}  // namespace

std::optional<double> PackedDmsStepsToRadians(double steps, double stepsPerUnit) {
  // A fraction of a step is refused here, because the integer split below would drop it unnoticed.
  if (!WithinTurn(steps, stepsPerUnit, kDegreesPerTurn) || steps != std::trunc(steps)) return {};
  const auto whole = static_cast<std::int64_t>(steps);
  // The steps in one second: 100,000 steps per degree give 10. With only 1,000 the result is 0,
  // which has to be refused before it becomes a divisor.
  const auto secondSteps = static_cast<std::int64_t>(std::llround(stepsPerUnit / kPackedSecondSteps));
  if (secondSteps < 1) return {};
  // With 100,000 steps per degree, 12345305 splits into 305 steps of seconds, which is 30.5", and
  // 12345 % 100 = 45 minutes. The limit for the seconds is then 600 steps.
  const std::int64_t seconds = whole % (kHundred * secondSteps);
  const std::int64_t minutes = whole / (kHundred * secondSteps) % kHundred;
  if (seconds >= kSixty * secondSteps || minutes >= kSixty) return {};
  return DmsToRadians(steps / stepsPerUnit);
}

std::optional<double> GonStepsToRadians(double steps, double stepsPerUnit) {
  const std::optional<double> gons = WithinTurn(steps, stepsPerUnit, kGonsPerTurn);
  return gons ? std::optional(GradsToRadians(*gons)) : std::nullopt;
}

std::optional<double> DegreeStepsToRadians(double steps, double stepsPerUnit) {
  const std::optional<double> degrees = WithinTurn(steps, stepsPerUnit, kDegreesPerTurn);
  return degrees ? std::optional(DegreesToRadians(*degrees)) : std::nullopt;
}

std::optional<double> MilStepsToRadians(double steps, double stepsPerUnit) {
  const std::optional<double> mils = WithinTurn(steps, stepsPerUnit, kMilsPerTurn);
  return mils ? std::optional(MilsToRadians(*mils)) : std::nullopt;
}

std::optional<double> AngleStepsToRadians(double steps, double stepsPerUnit) {
  return UsesGons() ? GonStepsToRadians(steps, stepsPerUnit) : PackedDmsStepsToRadians(steps, stepsPerUnit);
}

std::optional<double> AngleReadingToRadians(double angle) {
  // One step per gon works with decimals too, since GonStepsToRadians does not ask for whole
  // steps.
  if (UsesGons()) return GonStepsToRadians(angle, 1);
  // Packed degrees are split at the decimal places that the number has, up to a thousandth of a second.
  constexpr int kFewestDecimals = 4;
  constexpr int kMostDecimals = 7;
  constexpr double kDigitTolerance = 1e-6;
  // The first scale that makes the number whole wins: 12.34567 gives 123456.7 at four decimals and
  // is passed over, then 1234567 at five. A number that still has a remainder at seven is refused.
  for (int decimals = kFewestDecimals; decimals <= kMostDecimals; ++decimals) {
    const double stepsPerUnit = std::pow(10, decimals);
    const double steps = angle * stepsPerUnit;
    // The tolerance grows with the scale, so it stays at 1e-10 of a degree unit for each number of
    // decimals.
    if (std::abs(steps - std::round(steps)) < kDigitTolerance * stepsPerUnit / kPackedSecondSteps) {
      // Rounding removes the binary noise of the multiplication, which the whole-step test would
      // otherwise refuse.
      return PackedDmsStepsToRadians(std::round(steps), stepsPerUnit);
    }
  }
  return {};
}

std::optional<double> CircleReadingToRadians(double angle) {
  // WithinTurn excludes the turn itself, so exactly 400 gons or 360 degrees has to be let through
  // before the check.
  if (angle == (UsesGons() ? kGonsPerTurn : kDegreesPerTurn)) return AngleToRadians(angle);
  return AngleReadingToRadians(angle);
}

bool UsesGons() {
  return GetLibrarySettings().m_angleUnit == AngleUnit::Gons;
}

double AngleToRadians(double angle) {
  return UsesGons() ? GradsToRadians(angle) : DmsToRadians(angle);
}

double RadiansToAngleUnit(double radians) {
  return UsesGons() ? radians / kRadiansPerGon : DegreesToDms(RadiansToDegrees(radians));
}

double RadiansToSignedAngleUnit(double radians) {
  return UsesGons() ? radians / kRadiansPerGon : RadiansToSignedDms(radians);
}

double AngleUnitSteps(double radians) {
  const double reduced = mod2PI(radians);
  // 123°45'30" becomes 123.4530 and then 1234530. The outer rounding clears the noise that the
  // multiplication may leave.
  if (!UsesGons()) return std::round(RoundPackedDms(DegreesToDms(RadiansToDegrees(reduced)), 0) * kStepsPerUnit);
  constexpr int kGonDecimals = 4;
  return std::round(RadiansToGonsOfOneTurn(reduced, kGonDecimals) * kStepsPerUnit);
}

double GonsOfOneTurn(double gons, int decimals) {
  const double steps = std::pow(10, decimals);
  const double rounded = std::round(mod400(gons) * steps) / steps;
  // Rounding can reach the full turn again after the reduction: 399.99996 at four decimals becomes
  // 400 and is returned as 0.
  return rounded >= kGonsPerTurn ? 0 : rounded;
}

double RadiansToGonsOfOneTurn(double radians, int decimals) {
  return GonsOfOneTurn(radians / kRadiansPerGon, decimals);
}

double DistanceToMetres(double distance) {
  return distance * MetresPerDistanceUnit();
}

double MetresToDistanceUnit(double metres) {
  return metres / MetresPerDistanceUnit();
}

double ConvertDistanceByUnitLetter(double distance, const QString& unit) {
  // An instrument does not say which foot it means: it is the library's own, or else the international foot.
  const bool libraryInMetres = GetLibrarySettings().m_distanceUnit == DistanceUnit::Metres;
  // A foot is scaled only for a library in metres: 10 yards give 10 * 3 * 0.3048 = 9.144 there,
  // and 30 in a library that works in feet.
  const double unitsPerFoot = libraryInMetres ? kMetresPerInternationalFoot : 1;

  if (unit.startsWith('m', Qt::CaseInsensitive)) return MetresToDistanceUnit(distance);
  if (unit.startsWith('y', Qt::CaseInsensitive)) return distance * kFeetPerYard * unitsPerFoot;
  if (unit.startsWith('f', Qt::CaseInsensitive)) return distance * unitsPerFoot;
  // An empty or unknown unit leaves the distance as it came.
  return distance;
}

bool AngleWithinTolerance(double first, double second, double tolerance) {
  // The remainder lies between -π and π, so 0.001 and 2π - 0.001 differ by 0.002 and not by almost
  // a whole turn.
  return std::abs(std::remainder(first - second, kTwoPi)) <= tolerance;
}

}  // namespace instruments
