/*
 * Turns a measured slope shot into a height difference and a horizontal distance between ground
 * marks, and computes the shot for a given pair. ReduceSlopeObservation solves the plane triangle
 * first and hands it on for curvature and refraction only on request. The methods keep no state.
 */
#include "corvane/core/slope_reduction.h"

#include <cmath>

#include "corvane/core/directions.h"

namespace corvane {
namespace {

// For a refraction coefficient k of 0.142 and an earth radius R of 6372 km.
constexpr double kHeightPerSquareMetre = 6.73258e-8;       // (1 - k) / 2R
constexpr double kDistancePerSquareMetre = 1.45794099e-7;  // (1 - k/2) / R

}  // namespace

// Grows with the square of the distance, which must be in metres: 1000 m gives 1000 * 1000 *
// 6.73258e-8, about 0.067 m.
double CurvatureRefractionHeight(double horizontalDistance) {
  return horizontalDistance * horizontalDistance * kHeightPerSquareMetre;
}

ReducedObservation ApplyCurvatureRefraction(double zenith, double slopeDistance, ReducedObservation uncorrected) {
  const double run = slopeDistance * std::sin(zenith);
  const double rise = slopeDistance * std::cos(zenith);
  // A positive rise shortens the distance and a negative one lengthens it: a rise of 100 over a
  // run of 1000 takes off about 0.015 m.
  return {uncorrected.vertical + CurvatureRefractionHeight(run),
          uncorrected.horizontal - rise * run * kDistancePerSquareMetre};
}

ReducedObservation ReduceSlopeObservation(bool applyCurvature, double targetHeight, double instrumentHeight,
                                          double verticalAngle, double slopeDistance) {
  const ReducedObservation plane{slopeDistance * std::sin(verticalAngle) - targetHeight + instrumentHeight,
                                 slopeDistance * std::cos(verticalAngle)};
  if (!applyCurvature) return plane;
  return ApplyCurvatureRefraction(ZenithFromVerticalAngle(verticalAngle), slopeDistance, plane);
}

SlopeShot ShotForHeightDifference(bool applyCurvature, double targetHeight, double instrumentHeight,
                                  double heightDifference, double horizontalDistance) {
  const double curvature = applyCurvature ? CurvatureRefractionHeight(horizontalDistance) : 0.0;
  // The height terms of the reduction, solved for the rise, so their signs are reversed here.
  const double rise = heightDifference + targetHeight - instrumentHeight - curvature;
  return {ArcTangent2(rise, horizontalDistance), std::hypot(rise, horizontalDistance)};
}

}  // namespace corvane
