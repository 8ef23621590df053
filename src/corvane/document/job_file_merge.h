#pragma once

#include <QString>
#include <QStringList>

#include "corvane/document/import_options.h"
#include "jobfile/record_index.h"
#include "jobfile/survey_file_reader.h"

namespace corvane {

class CCorvaneDoc;

/// The records of another job, read into an index of their own, with the units and projection records in force there.
/// The merge takes a point's records out of the index once it has taken the point in, so that the open job's new
/// records take their memory rather than fresh pages.
struct OtherJobRecords {
  SurveyFileDatabase& records;
  CDbId units;
  CDbId projection;
  /// What the reader of another format said of the file as it went on: points it left out, files it did not find.
  /// They follow the counts in the summary that a reported merge shows.
  QStringList remarks = {};
};

/// Another job merged into the open one: its points, and in a full merge its layers, control pairs, roads and lines.
/// Before anything is stored it tells the surveyor when the units differ and offers the other job's coordinate system,
/// or warns when the two differ; afterwards it shows what was taken in.
class JobFileMerge {
 public:
  JobFileMerge(CCorvaneDoc& job, ImportOptions options) : m_job(job), m_options(options) {}

  /// Merges the job file, and then compacts and recalculates the job. What was stored before a failure stays.
  [[nodiscard]] bool Merge(const QString& path, const QString& displayName);
  /// Merges records read from another format, `counts` of them, without compacting the job. The job is recalculated
  /// unless it only gained new points under names that it did not have.
  [[nodiscard]] bool MergeRecords(const OtherJobRecords& other, RecordCounts counts, const QString& displayName);

 private:
  /// The progress of a merge of that many records.
  void SetProgressTotal(RecordCounts counts);
  [[nodiscard]] bool MergeRead(const OtherJobRecords& other, const QString& displayName);
  /// Puts the summary of what was done at the head of `summary`. `addedPointsAlone` tells whether the job gained only
  /// new keyed-in points, under names that it did not have.
  [[nodiscard]] bool TakeRecords(SurveyFileDatabase& records, const QString& displayName, QStringList& summary,
                                 bool& addedPointsAlone);

  CCorvaneDoc& m_job;
  ImportOptions m_options;
};

}  // namespace corvane
