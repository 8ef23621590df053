#pragma once

#include <QString>
#include <QStringList>

#include "corvane/jobdata/point_record.h"
#include "jobfile/records/job_records.h"

namespace corvane {

class ResultLines;

/// Everything the job knows about the point, as lines of label and value.
void FillPointDetails(ResultLines& lines, const CPointRecord& point);
/// How the point's position and elevation were obtained, and from which points.
void FillPointDerivation(ResultLines& lines, const CPointRecord& point);
/// The notes about the point, oldest first: a line with the date and time, a line with the text, and a blank line
/// between notes.
[[nodiscard]] QStringList GetPointNoteLines(const CPointRecord& point);
/// The same for one note.
[[nodiscard]] QStringList GetNoteLines(const CSurveyFileRecordNote& note);

}  // namespace corvane
