#pragma once

#include "corvane/core/location.h"
#include "instruments/shot_data.h"
#include "jobfile/records/setup_records.h"

namespace corvane {

class CSmartTarget;
class GridScaling;
class StationSetupParameterBlock;

/// The corrections that turn what a total station reads into what is computed with: atmosphere, prism constant, earth
/// curvature and refraction, face 2, the prism's own errors, and the grid's scale. Fill in those that apply.
struct ObservationReduction {
  /// Takes the prism's constant and kind; null changes nothing.
  void SetObservationTarget(const CSmartTarget* target);
  /// Takes curvature, refraction, and the ppm if it is to be applied.
  void SetSetupCorrections(const StationSetupParameterBlock& setup);

  /// Fills the shot's six reduced values from its three raw ones. A distance below a millimetre, or one without a prism
  /// constant, is no distance. False, with all six unset, when the grid's scale is not to be had.
  [[nodiscard]] bool ReduceObservation(CShotData& shot) const;
  /// Fills the shot's raw values from its reduced angles and slope distance. The prism's own errors are not put back.
  void UnreduceObservation(CShotData& shot) const;
  /// The zenith that the instrument reads on a target `rise` above its axis and `gridDistance` away on the grid, the
  /// marks `heightDifference` apart: over the distance on the ground where the grid is scaled, and bent by the
  /// curvature and refraction corrected for, so that a shot taken at it reduces onto that rise. Unset without both.
  [[nodiscard]] double SightedZenith(double gridDistance, double heightDifference, double rise) const;

  PrismType m_prismKind = PrismType::Custom;
  double m_prismConstant = kUnset;  ///< Metres.
  bool m_applyCurvature = false;
  double m_refractionCoefficient = kUnset;  ///< Counts only with the curvature.
  double m_ppm = kUnset;
  const GridScaling* m_scaling = nullptr;  ///< Borrowed; null leaves distances on the ground.
  CLocation m_station = CLocation::InitNull();
  /// The grid direction of the circle's zero while the station is oriented, so that a long line is scaled along its
  /// own course; unset scales at the station.
  double m_circleZeroDirection = kUnset;
  /// The instrument's height over the station and the target's over its mark. The horizontal distance is the one
  /// between the marks, along the arc at their mean height, and the grid scales it there.
  double m_instrumentHeight = 0;
  double m_targetHeight = 0;
};

/// The angle by which the horizon falls away over a sight: half of what the sight subtends at the earth's centre, from
/// its horizontal distance and the target's height above the sphere through the earth's mean radius. Refraction gives
/// back its coefficient's share of it. Exact on the sphere.
[[nodiscard]] double CurvatureAngle(double horizontalDistance, double heightAboveSphere = 0);

}  // namespace corvane
