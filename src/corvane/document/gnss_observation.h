#pragma once

#include <memory>

#include "corvane/jobdata/builders/new_gps_point.h"
#include "jobfile/records/gnss_records.h"
#include "rtk/records/output_data.h"

namespace corvane {

class GnssSetup;

[[nodiscard]] GnssSurveyMethod ToStoredSurveyMethod(SolutionType solution);
[[nodiscard]] GnssClassification ToStoredGnssClassification(GnssPointKind kind);

/// The record of a measurement, not yet in the job or linked to a point: the vector from the base when there is one and
/// the setup is complete, and otherwise the antenna's position. Null when the rover's antenna cannot be stored. A
/// measurement for post-processing was made with the antenna of static sessions.
[[nodiscard]] std::unique_ptr<GnssObservationRecord> MakeGnssObservation(const CRtkPositionOutputData& measurement,
                                                                         GnssPointKind kind, GnssSetup& setup,
                                                                         bool isPostProcessed = false);

}  // namespace corvane
