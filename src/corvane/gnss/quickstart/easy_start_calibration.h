#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class CProjectionEngine;

/// The GNSS halves of the job's calibration pairs: all of them, those used horizontally and those used vertically.
struct EasyStartCalibrationCounts {
  int points = 0;
  int horizontal = 0;
  int vertical = 0;
};

/// Counts the calibration points that carry a GNSS position. The base point's vertical use is `baseVertical` rather
/// than the job's, since the surveyor may change it on the page before it is written.
[[nodiscard]] EasyStartCalibrationCounts CountEasyStartCalibrationPoints(const CCorvaneDoc& document,
                                                                         const QString& baseName, bool baseVertical);

/// Whether the job's local system can be made from the base point alone: a localisation job that holds only the base
/// with full grid coordinates, or a single calibration pair (beside the GNSS base point) whose grid half is complete.
[[nodiscard]] bool CanUseOnePointCalibration(const CCorvaneDoc& document, const QString& name);

/// The first point, in name order, used horizontally in the calibration; empty when there is none.
[[nodiscard]] QString FindFirstHorizontalControlPoint(const CCorvaneDoc& document);

}  // namespace corvane
