#pragma once

#include <cstdint>

#include "converter/geometry/location.h"
#include "jobfile/records/setup_records.h"

namespace converter {

/// One conventional observation brought from the instrument's raw readings to reduced values: scale, prism constant,
/// curvature and refraction, face 1, and the corrections of the prisms that need their own. Fill in the inputs, then
/// call Reduce(). Angles are radians and distances metres; every value starts unset.
///
/// It is the converter's own reduction, which the RAW and exchange writers share: it applies no projection or sea-level
/// scale, so its distances differ from the field program's in a job that has one.
class CObservationReduction {
 public:
  /// Always true.
  bool Reduce();
  /// The raw readings back from the reduced ones. The corrections of a prism type are not undone.
  void Unreduce();

  // Results.
  double m_horizontalAngle = kUnset;
  double m_zenithAngle = kUnset;
  double m_slopeDistance = kUnset;
  double m_horizontalDistance = kUnset;
  double m_verticalDistance = kUnset;
  double m_horizontalDistanceCopy = kUnset;

  // Inputs.
  double m_rawHorizontalAngle = kUnset;
  double m_rawZenithAngle = kUnset;
  double m_rawSlopeDistance = kUnset;
  PrismType m_targetKind = PrismType::Custom;
  double m_prismConstant = kUnset;
  bool m_curvatureAndRefraction = false;
  double m_refractionCoefficient = kUnset;
  std::int32_t m_callerValue = 0;  ///< Not used by the reduction.
  double m_ppm = kUnset;
  CLocation m_station;  ///< Not used by the reduction.

 private:
  [[nodiscard]] double CurvatureAndRefraction() const;
  /// An unset constant counts as none.
  [[nodiscard]] double PrismConstant() const;
  void TurnToFaceOne();
  void CorrectPrism360();
  void CorrectTrackingPrism();
};

}  // namespace converter
