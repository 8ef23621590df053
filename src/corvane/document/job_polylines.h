#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"
#include "jobfile/record.h"

namespace jobfile {
class CSurveyFile;
struct CSurveyFileRecordAlignment;
struct CSurveyFileRecordPolyline;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CPolyRecord;

/// The job's polylines and alignments, which the record database holds. Each is one record of the job file; a new copy
/// is appended before the one before it is purged. One without segments is not written, and that is no failure. A
/// temporary one is never written. A line changed in memory waits here as a copy, and the changed lines are written in
/// one go. The job document owns one and hands it out; a second document has its own. For the user-interface thread
/// only.
class JobPolylines {
 public:
  explicit JobPolylines(CCorvaneDoc& job);
  ~JobPolylines();
  JobPolylines(const JobPolylines&) = delete;
  JobPolylines& operator=(const JobPolylines&) = delete;

  // Lines stored, deleted and read back (job_polylines.cpp).

  /// Writes it to the job, and files it in the record database unless it is there.
  [[nodiscard]] bool SavePolyline(CPolyRecord& line);
  /// Writes it to the file, and purges the copy that it had there before.
  [[nodiscard]] bool SavePolylineToFile(CSurveyFile& file, const CPolyRecord& line);
  /// Where the line's record went in the file: 0 for a line without segments, which is not written; nothing when the
  /// write failed.
  [[nodiscard]] std::optional<FilePosition> WriteLineRecord(CSurveyFile& file, const CPolyRecord& line);
  /// Takes it out of the job and out of the record database, which destroys it if it owns it.
  [[nodiscard]] bool DeletePolyline(CPolyRecord& line);
  /// Of polylines and alignments, roads' centre lines aside, whatever the case.
  [[nodiscard]] bool IsPolylineNameUsed(const QString& name) const;
  /// These file the line that the record describes in the record database; false when a point it needs is missing
  /// or an item cannot be read. `isLoading` is set for a record that comes from another job.
  bool LoadPolylineRecord(const CSurveyFileRecordPolyline& record);
  bool LoadAlignmentRecord(const CSurveyFileRecordAlignment& record, bool isLoading);

  // Changed lines, which are written in one go (job_pending_polylines.cpp).

  /// False when the polyline is not stored in the job, or is waiting already.
  bool QueuePolylineCopy(const CPolyRecord& polyline);
  void FlushPendingPolylines(bool recomputeStations);
  /// The job is closing: the lines still waiting are not to be written.
  void JobClosing();

 private:
  bool FileLoadedLine(std::unique_ptr<CPolyRecord> line, const CSurveyFileRecord& record);

  CCorvaneDoc& m_job;
  std::map<CDbId, std::unique_ptr<CPolyRecord>> m_pending;  ///< By record id; each shares a line's data.
};

}  // namespace corvane
