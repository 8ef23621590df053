#pragma once

#include <optional>

#include "corvane/coordsys/records/record_wrapper.h"

namespace corvane {

class CCorvaneDoc;
class CHvnLocalizer;

/// The job's coordinate system made a site by the calibration's solutions: the site that the job is already keeps its
/// names, any other is named after the job file, in the "Site" group (or the ground group without a map projection).
/// A solution in use is written, one that is not is cleared, and a horizontal one ends the record's own flag. None,
/// with the projection's error, when the projection gives no record.
[[nodiscard]] std::optional<CMorwickProjectionRecord> MakeCalibratedSite(CCorvaneDoc& job,
                                                                         const CHvnLocalizer& calibration);

/// Stores the calibrated site as the job's coordinate system, with the residuals of the calibration's pairs and a note
/// that the site was calibrated. A failure is shown with the projection's error, and leaves the job's coordinate
/// system as it was.
[[nodiscard]] bool StoreCalibratedSite(CCorvaneDoc& job, const CHvnLocalizer& calibration);

}  // namespace corvane
