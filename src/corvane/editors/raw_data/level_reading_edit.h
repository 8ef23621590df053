#pragma once

#include "corvane/namespace.h"
#include "jobfile/records/level_records.h"

namespace corvane {

class CCorvaneDoc;

/// Stores the corrected reading as a new version of its record, then works out again the sight that it belongs to and
/// the sights of its loop that build on that one, and so the elevations of their points. False when the reading, or
/// the heights that follow from it, were not stored.
[[nodiscard]] bool CorrectLevelReading(CCorvaneDoc& job, const CSurveyFileRecordLevelingObservation& corrected);

}  // namespace corvane
