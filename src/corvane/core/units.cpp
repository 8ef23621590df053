/*
 * Converts between the stored metres and radians and the numbers that a job shows. The job's units
 * and orientation are looked up on the call, so a displayed number holds only under the settings
 * it was made with. Lengths, areas and volumes share one metres-per-unit factor, taken to the
 * first, second or third power. Azimuths go both ways by subtraction from one zero direction,
 * since they run clockwise and directions counter-clockwise.
 */
#include "corvane/core/units.h"

#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

constexpr double kSecondsPerHour = 3600;
constexpr double kSquareFeetPerAcre = 43560;
constexpr double kSquareMetresPerHectare = 10000;
constexpr double kMaxPlausibleDegrees = 3 * 360;
constexpr double kMaxPlausibleGrads = 3 * 400;

double MetresPerJobUnit() {
  return MetresPerUnit(GetJobUnits().distance);
}

double SmallAreasPerLargeArea() {
  return IsFeetJob() ? kSquareFeetPerAcre : kSquareMetresPerHectare;
}

/// The direction in which the job's azimuth is zero.
double ZeroAzimuthDirection() {
  // Directions count from east, so south is three quarter turns and north is one. With north as
  // zero, an azimuth of 90° becomes π/2 - π/2 = 0, which is east.
  return GetJobOrientation().southAzimuth ? 3 * kHalfPi : kHalfPi;
}

}  // namespace

double MetresPerUnit(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::InternationalFeet:
      return kMetresPerInternationalFoot;
    case DistanceUnit::UsSurveyFeet:
      return kMetresPerUsSurveyFoot;
    default:
      return 1;
  }
}

bool IsFeetJob() {
  const DistanceUnit unit = GetJobUnits().distance;
  return unit == DistanceUnit::InternationalFeet || unit == DistanceUnit::UsSurveyFeet;
}

bool IsGradsJob() {
  // Every unit other than degrees counts as grads, here and in all display angles below.
  return GetJobUnits().angle != AngleUnit::Degrees;
}

double DisplayDistanceToMeters(double distance) {
  return distance * MetresPerJobUnit();
}

double MetersToDisplayDistance(double metres) {
  return metres / MetresPerJobUnit();
}

double UsSurveyFeetToDisplayDistance(double feet) {
  return MetersToDisplayDistance(feet * kMetresPerUsSurveyFoot);
}

double ChainsToDisplayDistance(double chains) {
  return MetersToDisplayDistance(chains * kMetresPerChain);
}

double MetersPerSecondToDisplaySpeed(double metresPerSecond) {
  const DistanceUnit unit = GetJobUnits().distance;
  // A unit code that is neither feet nor metres leaves the speed in metres per second. For metres,
  // 10 m/s becomes 36,000 m/h and then 36 km/h.
  if (!IsFeetJob() && unit != DistanceUnit::Metres) return metresPerSecond;
  const double perHour = MetersToDisplayDistance(metresPerSecond) * kSecondsPerHour;
  return perHour / (IsFeetJob() ? kFeetPerMile : kMetresPerKilometre);
}

double AreaToDisplayArea(double squareMetres) {
  return squareMetres / std::pow(MetresPerJobUnit(), 2);
}

double SmallToLargeArea(double area) {
  // The area must already be in the job's small unit, as AreaToDisplayArea gives it: in a feet job
  // 87,120 becomes 2 acres.
  return area / SmallAreasPerLargeArea();
}

double LargeToSmallArea(double area) {
  return area * SmallAreasPerLargeArea();
}

double VolumeToDisplayVolume(double cubicMetres) {
  return cubicMetres / std::pow(MetresPerJobUnit(), 3);
}

// Both feet turn volumes into cubic yards by the survey foot.
double VolumeToDisplayCubicYards(double cubicMetres) {
  return IsFeetJob() ? cubicMetres / std::pow(kMetresPerUsSurveyFoot, 3) / kCubicFeetPerCubicYard : cubicMetres;
}

double DegreesAzimuthToDirection(double packedAzimuth) {
  return mod2PI(ZeroAzimuthDirection() - DmsToRadians(packedAzimuth));
}

double GradsAzimuthToDirection(double grads) {
  return mod2PI(ZeroAzimuthDirection() - GradsToRadians(grads));
}

double DisplayAzimuthToDirection(double azimuth) {
  return IsGradsJob() ? GradsAzimuthToDirection(azimuth) : DegreesAzimuthToDirection(azimuth);
}

double DirectionToAzimuthRadians(double direction) {
  // The result can be negative: with north as zero, west (π) gives -π/2 rather than 3π/2.
  return ZeroAzimuthDirection() - mod2PI(direction);
}

double DirectionToDegreesAzimuth(double direction) {
  return DegreesToDms(RadiansToDegrees(DirectionToAzimuthRadians(direction)));
}

double DirectionToGradsAzimuth(double direction) {
  return RadiansToGrads(DirectionToAzimuthRadians(direction));
}

double DirectionToDisplayAzimuth(double direction) {
  return IsGradsJob() ? DirectionToGradsAzimuth(direction) : DirectionToDegreesAzimuth(direction);
}

double DisplayAngleToRadians(double angle) {
  return IsGradsJob() ? GradsToRadians(angle) : DmsToRadians(angle);
}

double DisplayAngleToRadiansSigned(double angle) {
  constexpr double kGradsPerHalfTurn = 200;
  // Plain scaling keeps whole turns and the sign: 500 grads gives 2.5π.
  return IsGradsJob() ? angle * kPi / kGradsPerHalfTurn : DmsToRadiansUnreduced(angle);
}

double RadiansToDisplayAngle(double radians) {
  // The signed function only scales in a grads job, so -π/2 shows as -100 grads, but as 270 in a
  // degrees job.
  return IsGradsJob() ? RadiansToDisplayAngleSigned(radians) : DegreesToDms(RadiansToDegrees(radians));
}

double RadiansToDisplayAngleSigned(double radians) {
  constexpr double kGradsPerHalfTurn = 200;
  return IsGradsJob() ? radians * kGradsPerHalfTurn / kPi : RadiansToSignedDms(radians);
}

bool IsValidAngle(double angle, bool degrees) {
  // The limits are 1080 degrees and 1200 grads, inclusive and for either sign. The caller names
  // the scale; the job's angle unit is not consulted.
  return std::abs(angle) <= (degrees ? kMaxPlausibleDegrees : kMaxPlausibleGrads);
}

bool IsValidDistance(double metres) {
  return metres > 0 && metres <= kMaxDistance;
}

}  // namespace corvane
