#pragma once

#include <optional>

#include "corvane/coordsys/calibration/calibration_point.h"

namespace jobfile {
struct CSurveyFileRecordGpsControl;
}

namespace corvane {

class CHvnLocalizer;
class CJobFileDoc;
class CPointRecord;

/// The pair of a control record, named after its grid point: the GNSS point's WGS 1984 position with the grid point's
/// coordinates and the record's use. None when a point is missing.
[[nodiscard]] std::optional<CCalibrationPoint> CalibrationPairOf(const CJobFileDoc& job,
                                                                 const jobfile::CSurveyFileRecordGpsControl& control);

/// Replaces the calibration's pairs by the one pair that the point makes with its partner, when both are in the job.
/// False when there is no such pair.
bool SetSinglePointPair(CHvnLocalizer& calibration, const CPointRecord& point, bool horizontal, bool vertical);

}  // namespace corvane
