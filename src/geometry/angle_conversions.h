#pragma once

#include "geometry/namespace.h"

// "hr" is decimal degrees, and "dms" the packed form in which 10.3015 is 10°30'15". Unlike the framework's conversions,
// these carry seconds that would round to 60. The reductions mod2PI and mod360, and ZenithFromVerticalAngle, are the
// framework's.
namespace geometry {

double hrToRad(double degrees);
/// An azimuth in degrees as a direction in radians, not reduced.
double hrToRadAzimuth(double azimuth);
/// A direction as an azimuth, or an azimuth as a direction; not reduced.
double radToRadAzimuth(double angle);
double VerticalAngleFromZenith(double zenith);

// These four reduce their results to one turn.
double hrToDms(double degrees);
double dmsToHr(double packed);
double dmsToRad(double packed);
double radToDms(double radians);

// These four keep the sign.
double SignedHrToDms(double degrees);
double SignedDmsToHr(double packed);
double SignedDmsToRad(double packed);
double SignedRadToDms(double radians);

/// An azimuth in grads as a direction in radians, reduced.
double gradToRad(double grads);
/// A direction in radians as an azimuth in grads, not reduced.
double radToGrad(double radians);
double MilToRad(double mils);

/// In [-π, π); 0 at the origin.
double RobustAtan2(double y, double x);

}  // namespace geometry
