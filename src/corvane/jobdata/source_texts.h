#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"

// How a position was obtained, in words. No record gives an empty text, and a code that is not known gives "Unknown".
namespace corvane {

[[nodiscard]] QString GetKeyinClassificationText(const CSurveyFileRecordKeyinPoint* keyin);
[[nodiscard]] QString GetObservationClassificationText(const CSurveyFileRecordConventionalObservation* observation);
/// Whether the offset was turned horizontally or vertically; empty when it has both angles.
[[nodiscard]] QString GetAngleOffsetKindText(const CSurveyFileRecordConventionalOffsetAngle* offset);
[[nodiscard]] QString GetSurveyMethodText(GnssSurveyMethod method);

/// The name of the kind of record, such as "Keyed-in point"; empty for a kind that gives no position.
[[nodiscard]] QString GetRecordTypeName(RecordType type);

}  // namespace corvane
