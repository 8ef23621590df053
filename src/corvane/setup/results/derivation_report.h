#pragma once

#include "corvane/namespace.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"

// How a point's coordinates were obtained, down to the values of the records that gave them. A detail adds nothing
// without its record, and stops where a record or point that it names is missing.
namespace corvane {

class CPointRecord;
class ResultLines;

/// Replaces the lines; with no point it only clears them.
void AddPointDerivationReport(ResultLines& lines, const CPointRecord* point);
/// A blank line and the details, by the kind of record.
void AddHorizontalSourceLines(ResultLines& lines, const CSurveyFileRecord* source);
void AddVerticalSourceLines(ResultLines& lines, const CSurveyFileRecord* source);

void AddKeyinPointSourceLines(ResultLines& lines, const CSurveyFileRecordKeyinPoint* keyin);
void AddPointInDirectionSourceLines(ResultLines& lines, const CSurveyFileRecordPointInDirection* direction);
void AddRemoteElevationSourceLines(ResultLines& lines, const CSurveyFileRecordRemoteElevation* remote);
void AddVerticalKeyinSourceLines(ResultLines& lines, const CSurveyFileRecordVerticalKeyinPoint* keyin);

}  // namespace corvane
