#pragma once

#include <QString>

#include "corvane/jobdata/point_record.h"

// The site calibration pair of a point as the point editor shows it; the job document keeps the pairs.
namespace corvane {

/// Whether a point is a calibration point, with which partner and for what.
struct CalibrationChoice {
  bool isCalibration = false;
  QString partner;
  bool horizontal = false;
  bool vertical = false;

  [[nodiscard]] static CalibrationChoice Of(const CPointRecord& point);
  bool operator==(const CalibrationChoice&) const = default;
};

}  // namespace corvane
