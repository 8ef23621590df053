#pragma once

#include <QString>
#include <QStringList>

#include "corvane/jobdata/point_record.h"
#include "jobfile/records/job_records.h"

namespace corvane {

class CCorvaneDoc;
class ResultLines;

/// Everything `job` knows about the point, as lines of label and value.
void FillPointDetails(CCorvaneDoc& job, ResultLines& lines, const CPointRecord& point);
/// How the point's position and elevation were obtained in `job`, and from which points.
void FillPointDerivation(const CCorvaneDoc& job, ResultLines& lines, const CPointRecord& point);
/// The notes of `job` about the point, oldest first: a line with the date and time, a line with the text, and a blank
/// line between notes.
[[nodiscard]] QStringList GetPointNoteLines(const CCorvaneDoc& job, const CPointRecord& point);
/// The same for one note.
[[nodiscard]] QStringList GetNoteLines(const CSurveyFileRecordNote& note);

}  // namespace corvane
