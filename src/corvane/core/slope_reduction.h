#pragma once

// Reduction of total-station observations for instrument and target heights, earth curvature and refraction.

namespace corvane {

/// An observation reduced to the ground marks.
struct ReducedObservation {
  double vertical = 0.0;
  double horizontal = 0.0;
};

struct SlopeShot {
  double verticalAngle = 0.0;  ///< Above the horizon.
  double slopeDistance = 0.0;
};

/// How far a level surface falls below a horizontal line of sight over the distance.
[[nodiscard]] double CurvatureRefractionHeight(double horizontalDistance);
[[nodiscard]] ReducedObservation ApplyCurvatureRefraction(double zenith, double slopeDistance,
                                                          ReducedObservation uncorrected);
[[nodiscard]] ReducedObservation ReduceSlopeObservation(bool applyCurvature, double targetHeight,
                                                        double instrumentHeight, double verticalAngle,
                                                        double slopeDistance);
/// The shot that ReduceSlopeObservation reduces to the given height difference and distance.
[[nodiscard]] SlopeShot ShotForHeightDifference(bool applyCurvature, double targetHeight, double instrumentHeight,
                                                double heightDifference, double horizontalDistance);

}  // namespace corvane
