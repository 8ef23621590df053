/*
 * Copies a point's calibration state into a plain value that can be compared; a point that is no
 * calibration point gives the defaults, without its partner being read.
 */
#include "corvane/editors/calibration_pairs.h"

namespace corvane {

CalibrationChoice CalibrationChoice::Of(const CPointRecord& point) {
  if (!point.IsCalibrationPoint()) return {};
  return {.isCalibration = true,
          .partner = point.GetCalibrationPartnerText(),
          .horizontal = point.IsCalibrationHorizontal(),
          .vertical = point.IsCalibrationVertical()};
}

}  // namespace corvane
