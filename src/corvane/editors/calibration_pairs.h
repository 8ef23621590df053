#pragma once

#include <QString>

#include "corvane/jobdata/point_record.h"

// The site calibration pairs that the surveyor makes or breaks by hand in the point editor.
namespace corvane {

class CCorvaneDoc;

/// Whether a point is a calibration point, with which partner and for what.
struct CalibrationChoice {
  bool isCalibration = false;
  QString partner;
  bool horizontal = false;
  bool vertical = false;

  [[nodiscard]] static CalibrationChoice Of(const CPointRecord& point);
  bool operator==(const CalibrationChoice&) const = default;
};

/// Pairs a grid point with a GNSS point, in the place of any pair that either had. False when a point is missing or the
/// pair could not be written.
[[nodiscard]] bool SetCalibrationPair(CCorvaneDoc& document, const QString& gridName, const QString& gnssName,
                                      bool horizontal, bool vertical);
/// Breaks the point's pair, if it has one.
[[nodiscard]] bool RemoveCalibrationPair(CCorvaneDoc& document, const QString& pointName);

}  // namespace corvane
