/*
 * Compares, moves and measures between locations whose three parts are either east, north and
 * elevation, or latitude and longitude in radians and height. Nothing in the location tells which
 * kind it holds, so the caller must choose the matching methods. Distances, height differences and
 * inverses first test that the parts they need are set, and otherwise give an unset or empty
 * result. The geodetic tolerance tests turn a distance on the ground into angles on a sphere, and
 * LocalOffsetBetween turns angles back into distances.
 */
#include "corvane/core/location.h"

#include <cmath>
#include <limits>

#include "corvane/core/directions.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr double kEarthRadius = 6378000.0;
constexpr double kSameGeodeticAngle = 2.42e-11;  // 0.15 mm on the ground
constexpr double kSimilarHeight = 0.1;
constexpr double kCosineAtPole = 1e-11;
/// Twice the earth's circumference, as far as a set value reaches below zero.
constexpr double kFarthestCoordinate = 9.99e7;

/// Two unset elevations agree, whichever unset value each holds.
double ElevationGap(const CLocation& first, const CLocation& second) {
  return first.HasElevation() || second.HasElevation() ? std::abs(first.z - second.z) : 0.0;
}

/// Taken the short way round, so that neighbours across the date line are near each other.
double LongitudeDifference(const CLocation& position, const CLocation& origin) {
  // The remainder is taken to the nearest whole turn: 179.9° less -179.9° is 359.8°, which becomes
  // -0.2°.
  return std::remainder(position.y - origin.y, kTwoPi);
}

// Latitude and longitude are tested separately, so the area accepted is a box and its corners lie
// farther off than the tolerance.
bool IsWithinOnSphere(const CLocation& position, const CLocation& reference, double height, double tolerance) {
  const double latitudeTolerance = tolerance / (kEarthRadius + height);
  const double cosLatitude = std::abs(std::cos(reference.x));
  // Meridians draw together towards the poles: at latitude 60°, where the cosine is 0.5, the same
  // distance spans twice the angle. At a pole every longitude is accepted, which also avoids
  // dividing by almost zero.
  const double longitudeTolerance = cosLatitude < kCosineAtPole ? kTwoPi : latitudeTolerance / cosLatitude;
  return std::abs(position.x - reference.x) <= latitudeTolerance &&
         std::abs(LongitudeDifference(position, reference)) <= longitudeTolerance;
}

double MeanHeight(const CLocation& first, const CLocation& second) {
  // A height counts only from a complete position, so an unset one does not enter the mean; with
  // neither complete the height is 0.
  if (!first.HasGeodeticPosition()) return second.HasGeodeticPosition() ? second.z : 0.0;
  return second.HasGeodeticPosition() ? (first.z + second.z) / 2 : first.z;
}

}  // namespace

bool IsOffTheEarth(double value) {
  // Below the set values every number is unset, as the program takes it, but for minus infinity.
  return std::isnan(value) || value >= kFarthestCoordinate || value == -std::numeric_limits<double>::infinity();
}

bool CLocation::IsOffTheEarth() const {
  return corvane::IsOffTheEarth(x) || corvane::IsOffTheEarth(y) || corvane::IsOffTheEarth(z);
}

CLocation::CLocation(const CSurveyFileRecordPointReduction* pointData) {
  SetFromPointData(pointData);
}

void CLocation::SetFromPointData(const CSurveyFileRecordPointReduction* pointData) {
  // Cleared first, so that a null record leaves the location unset rather than as it was.
  SetNull();
  if (pointData) Set(pointData->m_currentEast, pointData->m_currentNorth, pointData->m_currentElevation);
}

void CLocation::SetGeodeticFromPointData(const CSurveyFileRecordPointReduction* pointData) {
  SetNull();
  // Latitude goes into x and longitude into y, so north comes first here, unlike in a grid
  // location.
  if (pointData) Set(pointData->m_currentLatitude, pointData->m_currentLongitude, pointData->m_currentHeight);
}

void CLocation::StoreToPointData(CSurveyFileRecordPointReduction* pointData) const {
  if (!pointData) return;
  pointData->m_currentEast = x;
  pointData->m_currentNorth = y;
  pointData->m_currentElevation = z;
}

bool CLocation::HorizontalEquals(const CLocation& other) const {
  // Two locations without a position are equal; one with and one without are not.
  if (!HasPosition() || !other.HasPosition()) return HasPosition() == other.HasPosition();
  return HorizontalDistanceTo(other) < kLengthTolerance;
}

bool CLocation::Equals(const CLocation& other) const {
  return HorizontalEquals(other) && ElevationGap(*this, other) < kLengthTolerance;
}

// Each axis is tested by itself: a point 3 east and 4 north of the other passes a tolerance of 4,
// though it is 5 away.
bool CLocation::IsWithinBox(const CLocation& other, double horizontalTolerance, double verticalTolerance) const {
  return std::abs(x - other.x) <= horizontalTolerance && std::abs(y - other.y) <= horizontalTolerance &&
         HasPosition3D() == other.HasPosition3D() && ElevationGap(*this, other) <= verticalTolerance;
}

bool CLocation::IsInsideRect(double left, double top, double right, double bottom) const {
  // Points on an edge are inside. The top must be the greater north value, not the smaller as on a
  // screen.
  return left <= x && x <= right && bottom <= y && y <= top;
}

CLocation CLocation::Add(const CLocation& other) const {
  // The sum has an elevation only when both locations do. East and north are added unchecked, so
  // both must have a position.
  return {x + other.x, y + other.y, HasPosition3D() && other.HasPosition3D() ? z + other.z : kUnset};
}

CLocation CLocation::Difference(const CLocation& other) const {
  // Measured from the other to this one, the height is z - other.z and so has the same sense as
  // the east and north parts.
  return {x - other.x, y - other.y, other.HeightDifferenceTo(*this)};
}

CLocation CLocation::Scale(double factor) const {
  return {x * factor, y * factor, HasPosition3D() ? z * factor : kUnset};
}

CLocation CLocation::AddScaledVector(double factor, double vectorX, double vectorY) const {
  return {x + factor * vectorX, y + factor * vectorY, z};
}

CLocation CLocation::PointAtDirectionDistance(double direction, double distance, bool keepElevation) const {
  const CLocation from = keepElevation ? *this : WithElevation(kUnset);
  // Directions run counter-clockwise from east, so the cosine moves east: 10 at 90° goes 10 north.
  // An unset direction gives the starting position.
  return IsSet(direction) ? from.AddScaledVector(distance, std::cos(direction), std::sin(direction)) : from;
}

CLocation CLocation::PointAtDirectionDistanceHeight(double direction, double distance, double heightDifference) const {
  // The elevation is set here whatever the horizontal step made of it; without a 3D position the
  // old z is carried over.
  return PointAtDirectionDistance(direction, distance).WithElevation(HasPosition3D() ? z + heightDifference : z);
}

void CLocation::RotateAbout(const CLocation& centre, double angle) {
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  // The arm is taken before x is overwritten, or the new y would be worked out from a rotated x. A
  // positive angle turns counter-clockwise: the arm (1, 0) at 90° becomes (0, 1).
  const CLocation arm = Difference(centre);
  x = centre.x + (cosine * arm.x - sine * arm.y);
  y = centre.y + (sine * arm.x + cosine * arm.y);
}

double CLocation::HorizontalDistanceTo(const CLocation& other) const {
  if (!HasPosition() || !other.HasPosition()) return kUnset;
  const double dEast = other.x - x;
  const double dNorth = other.y - y;
  return std::sqrt(dEast * dEast + dNorth * dNorth);
}

Inverse DistanceAndDirection(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return {std::sqrt(dx * dx + dy * dy), ArcTangent2(dy, dx)};
}

Inverse CLocation::InverseTo(const CLocation& other) const {
  if (!HasPosition() || !other.HasPosition()) return {};
  return DistanceAndDirection(x, y, other.x, other.y);
}

Inverse3D CLocation::InverseTo3D(const CLocation& other) const {
  if (!HasPosition() || !other.HasPosition()) return {};
  const auto [distance, direction] = InverseTo(other);
  return {distance, direction, other.x - x, other.y - y, HeightDifferenceTo(other)};
}

double CLocation::HeightDifferenceTo(const CLocation& other) const {
  return HasPosition3D() && other.HasPosition3D() ? other.z - z : kUnset;
}

double CLocation::SlopeDistanceTo(const CLocation& other) const {
  const double rise = HeightDifferenceTo(other);
  return IsSet(rise) ? std::hypot(HorizontalDistanceTo(other), rise) : kUnset;
}

double CLocation::VerticalAngleTo(const CLocation& other) const {
  const double rise = HeightDifferenceTo(other);
  return IsSet(rise) ? ArcTangent2(rise, HorizontalDistanceTo(other)) : kUnset;
}

bool CLocation::IsValidLatLong() const {
  // Only the range is tested, so a grid location within a few metres of the origin passes too.
  return std::abs(x) <= kHalfPi && std::abs(y) <= kPi;
}

bool CLocation::HasGeodeticPosition() const {
  return IsValidLatLong() && HasElevation();
}

bool CLocation::GeodeticHorizontalEquals(const CLocation& other) const {
  // Unlike in HorizontalEquals, two locations without a valid position are not equal.
  return IsValidLatLong() && other.IsValidLatLong() && std::abs(x - other.x) < kSameGeodeticAngle &&
         std::abs(LongitudeDifference(*this, other)) < kSameGeodeticAngle;
}

bool CLocation::GeodeticEquals(const CLocation& other) const {
  return HasElevation() && other.HasElevation() && GeodeticHorizontalEquals(other) &&
         std::abs(z - other.z) < kLengthTolerance;
}

bool CLocation::IsWithinGeodeticDistance(const CLocation& other, double tolerance) const {
  if (!IsValidLatLong() || !other.IsValidLatLong()) return false;
  // The height enlarges the sphere only when both agree on it to within 0.1; otherwise the test is
  // made at height 0.
  const bool shareHeight = HasElevation() && other.HasElevation() && std::abs(z - other.z) < kSimilarHeight;
  return IsWithinOnSphere(*this, other, shareHeight ? other.z : 0.0, tolerance);
}

bool CLocation::IsWithinTolerance(const CLocation& other, double tolerance) const {
  return IsWithinTolerances(other, tolerance, tolerance);
}

bool CLocation::IsWithinTolerances(const CLocation& other, double horizontalTolerance, double verticalTolerance) const {
  // The tolerances in angle come from the other's latitude and height, so swapping the two can
  // change a borderline answer.
  return HasGeodeticPosition() && other.HasGeodeticPosition() && std::abs(z - other.z) <= verticalTolerance &&
         IsWithinOnSphere(*this, other, other.z, horizontalTolerance);
}

CLocation CLocation::LocalOffsetBetween(const CLocation& position, const CLocation& origin) {
  const double radius = kEarthRadius + MeanHeight(position, origin);
  const bool bothComplete = position.HasGeodeticPosition() && origin.HasGeodeticPosition();
  // Parallels shorten with the cosine of latitude: 0.001 radians of longitude at 60° and height 0
  // is 0.001 * 0.5 * 6378000 = 3189 m east. The latitude is that of `position`, so swapping the
  // arguments does not exactly reverse the offset.
  return {LongitudeDifference(position, origin) * std::cos(position.x) * radius, (position.x - origin.x) * radius,
          bothComplete ? position.z - origin.z : kUnset};
}

}  // namespace corvane
