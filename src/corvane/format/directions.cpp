#include "corvane/format/directions.h"

#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

constexpr double kArcSecond = 4.84813681109536e-6;
constexpr double kUtmNorthLimit = 84 * kRadiansPerDegree;
constexpr double kUtmSouthLimit = -80 * kRadiansPerDegree;
constexpr int kZoneWidth = 6;
/// Degrees come from radians a few units of the last place off, which must not move a point that lies on a zone's
/// boundary into the zone to the west: they are taken to a nanodegree, a tenth of a millimetre on the ground.
constexpr double kDegreeResolution = 1e-9;

double ToWholeNanodegrees(double radians) {
  return std::round(RadiansToDegrees(radians) / kDegreeResolution) * kDegreeResolution;
}

/// Longitudes from -180 up to below 180 degrees, so that 180 east lies in zone 1.
double NormalizedLongitude(double degrees) {
  return std::fmod(std::fmod(degrees + 180, 360) + 360, 360) - 180;
}

int NorthernZone(int zone, double latitude, double longitude) {
  // The two exceptions of the grid: south-west Norway, and Svalbard's four wide zones.
  if (zone < 31 || zone > 37) return zone;
  if ((zone == 31 || zone == 32) && latitude >= 56 && latitude < 64) return longitude < 3 ? 31 : 32;
  if (latitude < 72) return zone;
  if (longitude < 9) return 31;
  if (longitude < 21) return 33;
  if (longitude < 33) return 35;
  return 37;
}

}  // namespace

bool AnglesAreEqual(double first, double second) {
  AlignAnglePair(first, second);
  return std::abs(first - second) < kArcSecond;
}

double AngleDifference(double first, double second, bool absolute) {
  if (!IsSet(first) || !IsSet(second)) return kUnset;
  AlignAnglePair(first, second);
  return absolute ? std::abs(first - second) : first - second;
}

CurveFromPi SolveCurveFromPi(double incoming, double outgoing, QPointF intersection, double radius) {
  double deflection = kPi - (incoming - outgoing);
  if (deflection > kPi) deflection = kTwoPi - deflection;
  const double half = deflection / 2;
  const double tangent = std::abs(radius / std::tan(half));

  CurveFromPi curve;
  curve.start = intersection - tangent * QPointF(std::cos(incoming), std::sin(incoming));
  curve.end = intersection + tangent * QPointF(std::cos(outgoing), std::sin(outgoing));
  const double halfChord = Hypotenuse(curve.end.x() - curve.start.x(), curve.end.y() - curve.start.y()) / 2;
  const QPointF fromStart = intersection - curve.start;
  const double toChord = std::sqrt(std::max(0.0, QPointF::dotProduct(fromStart, fromStart) - halfChord * halfChord));
  const double centreToChord = std::sqrt(std::max(0.0, radius * radius - halfChord * halfChord));

  // The azimuth from the intersection to the centre, clockwise from north.
  const double outgoingAzimuth = mod2PI(kHalfPi - outgoing);
  const double azimuth = mod2PI(incoming < outgoing ? outgoingAzimuth - half : outgoingAzimuth + half);
  curve.centre = intersection + (toChord + centreToChord) * QPointF(std::sin(azimuth), std::cos(azimuth));
  curve.arcLength = 2 * radius * std::asin(halfChord / radius);
  curve.backEastingOffset = intersection.x() - curve.start.x();
  curve.aheadEastingOffset = curve.end.x() - intersection.x();
  return curve;
}

QString GetUtmZoneName(double latitude, double longitude) {
  if (latitude >= kUtmNorthLimit || latitude <= kUtmSouthLimit) return {};
  const double latitudeDegrees = ToWholeNanodegrees(latitude);
  const double longitudeDegrees = NormalizedLongitude(ToWholeNanodegrees(longitude));
  const int zone = static_cast<int>(std::floor((longitudeDegrees + 180) / kZoneWidth)) + 1;
  if (latitudeDegrees < 0) return QString("%1 South").arg(zone);
  return QString("%1 North").arg(NorthernZone(zone, latitudeDegrees, longitudeDegrees));
}

}  // namespace corvane
