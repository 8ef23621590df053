#include "instruments/units.h"

#include <cmath>

#include "framework/angles.h"
#include "framework/lengths.h"
#include "framework/packed_angles.h"
#include "instruments/library_settings.h"

namespace instruments {
namespace {

constexpr double kFeetPerYard = 3;
constexpr double kStepsPerUnit = 10'000;
constexpr double kGonsPerTurn = 400;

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

}  // namespace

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
  if (!UsesGons()) return std::round(RoundPackedDms(DegreesToDms(RadiansToDegrees(reduced)), 0) * kStepsPerUnit);
  constexpr int kGonDecimals = 4;
  return std::round(RadiansToGonsOfOneTurn(reduced, kGonDecimals) * kStepsPerUnit);
}

double GonsOfOneTurn(double gons, int decimals) {
  const double steps = std::pow(10, decimals);
  const double rounded = std::round(mod400(gons) * steps) / steps;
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
  const double unitsPerFoot = libraryInMetres ? kMetresPerInternationalFoot : 1;

  if (unit.startsWith('m', Qt::CaseInsensitive)) return MetresToDistanceUnit(distance);
  if (unit.startsWith('y', Qt::CaseInsensitive)) return distance * kFeetPerYard * unitsPerFoot;
  if (unit.startsWith('f', Qt::CaseInsensitive)) return distance * unitsPerFoot;
  return distance;
}

bool AngleWithinTolerance(double first, double second, double tolerance) {
  return std::abs(std::remainder(first - second, kTwoPi)) <= tolerance;
}

}  // namespace instruments
