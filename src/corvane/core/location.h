#pragma once

#include "corvane/core/tolerances.h"

namespace jobfile {
struct CSurveyFileRecordPointReduction;
}

namespace corvane {

/// Whether a coordinate, station or length is NaN, an infinity, or lies off the earth, as damage to a stored number
/// leaves one: twice the earth's circumference or more. Below minus that every value is unset, as IsSet() takes it.
[[nodiscard]] bool IsOffTheEarth(double value);

/// Horizontal distance and direction from one location to another. Coincident locations have no direction.
struct Inverse {
  double distance = kUnset;
  double direction = kUnset;
};

/// From the first plane point to the second: the distance, and the direction counter-clockwise from the x axis in
/// [-pi, pi), -pi straight along the negative x axis. The same point twice has a distance of 0 and no direction.
[[nodiscard]] Inverse DistanceAndDirection(double x1, double y1, double x2, double y2);

/// An inverse with the coordinate differences, "to" minus "from".
struct Inverse3D {
  double distance = kUnset;
  double direction = kUnset;
  double dEast = kUnset;
  double dNorth = kUnset;
  double dElevation = kUnset;
};

/// A grid position (x easting, y northing, z elevation, in metres) or, in its second role, a geodetic one
/// (x latitude, y longitude, in radians, z ellipsoidal height). Any coordinate may be unset, and a result that
/// needs an unset coordinate is itself unset. Directions are radians counter-clockwise from grid east.
class CLocation {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = kUnset;

  /// The grid origin, without an elevation. For "no location" use InitNull().
  constexpr CLocation() = default;
  constexpr CLocation(double easting, double northing, double elevation = kUnset)
      : x(easting), y(northing), z(elevation) {}
  /// The grid position of a point's reduction record; all unset without a record.
  explicit CLocation(const CSurveyFileRecordPointReduction* pointData);

  /// A location with all three coordinates unset.
  [[nodiscard]] static constexpr CLocation InitNull() { return {kUnset, kUnset, kUnset}; }

  void Set(double easting, double northing, double elevation) { *this = {easting, northing, elevation}; }
  void SetNull() { *this = InitNull(); }

  void SetFromPointData(const CSurveyFileRecordPointReduction* pointData);
  void SetGeodeticFromPointData(const CSurveyFileRecordPointReduction* pointData);
  void StoreToPointData(CSurveyFileRecordPointReduction* pointData) const;

  [[nodiscard]] constexpr bool HasPosition() const { return IsSet(x) && IsSet(y); }
  [[nodiscard]] constexpr bool HasElevation() const { return IsSet(z); }
  [[nodiscard]] constexpr bool HasPosition3D() const { return HasPosition() && HasElevation(); }
  /// Whether any coordinate is off the earth, as only damage to a stored one makes it.
  [[nodiscard]] bool IsOffTheEarth() const;

  /// Less than a millimetre apart in plan, or both without a position.
  [[nodiscard]] bool HorizontalEquals(const CLocation& other) const;
  /// Horizontally equal, and the elevations agree within a millimetre or are both unset.
  [[nodiscard]] bool Equals(const CLocation& other) const;
  [[nodiscard]] bool IsWithinBox(const CLocation& other, double horizontalTolerance, double verticalTolerance) const;
  /// Edges included; `top` is the larger northing.
  [[nodiscard]] bool IsInsideRect(double left, double top, double right, double bottom) const;

  [[nodiscard]] CLocation Add(const CLocation& other) const;
  /// This location minus the other.
  [[nodiscard]] CLocation Difference(const CLocation& other) const;
  [[nodiscard]] CLocation Scale(double factor) const;
  /// Moved in plan by `factor` times the vector; the elevation is kept.
  [[nodiscard]] CLocation AddScaledVector(double factor, double vectorX, double vectorY) const;
  [[nodiscard]] CLocation WithElevation(double elevation) const { return {x, y, elevation}; }
  /// An unset direction leaves the position where it is.
  [[nodiscard]] CLocation PointAtDirectionDistance(double direction, double distance, bool keepElevation = true) const;
  [[nodiscard]] CLocation PointAtDirectionDistanceHeight(double direction, double distance,
                                                         double heightDifference) const;
  /// Turns the position counter-clockwise, in place.
  void RotateAbout(const CLocation& centre, double angle);

  [[nodiscard]] double HorizontalDistanceTo(const CLocation& other) const;
  /// The direction lies in [-pi, pi).
  [[nodiscard]] Inverse InverseTo(const CLocation& other) const;
  [[nodiscard]] Inverse3D InverseTo3D(const CLocation& other) const;
  /// The other's elevation minus this one's. Like the next two, unset unless both locations are complete.
  [[nodiscard]] double HeightDifferenceTo(const CLocation& other) const;
  [[nodiscard]] double SlopeDistanceTo(const CLocation& other) const;
  /// The angle above the horizon.
  [[nodiscard]] double VerticalAngleTo(const CLocation& other) const;

  // The geodetic role. Tolerances are metres, on a sphere of 6378 km: good for comparing, not for measuring.

  [[nodiscard]] bool IsValidLatLong() const;
  /// A valid latitude and longitude, with a height.
  [[nodiscard]] bool HasGeodeticPosition() const;
  [[nodiscard]] bool GeodeticHorizontalEquals(const CLocation& other) const;
  [[nodiscard]] bool GeodeticEquals(const CLocation& other) const;
  /// Compares latitude and longitude only; the heights need not be set.
  [[nodiscard]] bool IsWithinGeodeticDistance(const CLocation& other, double tolerance) const;
  [[nodiscard]] bool IsWithinTolerance(const CLocation& other, double tolerance) const;
  [[nodiscard]] bool IsWithinTolerances(const CLocation& other, double horizontalTolerance,
                                        double verticalTolerance) const;
  /// East, north and up of `position` as seen from `origin`.
  [[nodiscard]] static CLocation LocalOffsetBetween(const CLocation& position, const CLocation& origin);
};

}  // namespace corvane
