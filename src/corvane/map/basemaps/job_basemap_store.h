#pragma once

// The job's base maps, kept beside the open job. A base map is a base-map record of the job file, which the base-map
// database holds once the job is loaded, and an external-file record, which stays in the index, naming its file in
// the job's folder. A new copy of a base map's record is appended before the one before it is purged.

#include <memory>

#include "corvane/document/job_companion.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "jobfile/survey_file.h"

namespace jobfile {
struct CSurveyFileRecordBasemap;
}  // namespace jobfile

namespace corvane {

/// The base maps' companion of a document: it owns the base-map database and the set of base maps loaded from the
/// job's files.
class JobBasemapStore final : public JobCompanion {
 public:
  explicit JobBasemapStore(CCorvaneDoc& job);
  ~JobBasemapStore() override;

  /// Makes every document keep its base maps.
  static void Register();

  /// The job's base maps in drawing order.
  [[nodiscard]] CBasemapDatabase& Database() { return m_database; }
  /// The base maps loaded from the job's files, in the same order.
  [[nodiscard]] CBasemapSet& LoadedSet() { return m_set; }

  /// Writes it to the job and files it in the base-map database; null, and nothing filed, when either fails.
  CBasemapRecord* Add(std::unique_ptr<CBasemapRecord> record);
  /// Writes a new copy of a base map that the database holds, and clears its changed flag.
  [[nodiscard]] bool Write(CBasemapRecord& record);
  /// Takes it out of the job and out of the database, which renumbers the rest; the record, or null when the database
  /// did not hold it or its records could not be purged.
  std::unique_ptr<CBasemapRecord> Delete(CBasemapRecord& record);

  void JobClosing() override;
  void CoordinateSystemChanging() override;
  void RecordsRecalculated(const RecordPosition& start, bool isWholeJob) override;
  [[nodiscard]] bool KeepsRecord(const CSurveyFileRecord& record) const override;
  [[nodiscard]] int CountRecordsToCopy() const override { return m_database.GetCount(); }
  [[nodiscard]] bool WriteIntoCopy(JobFileCopy& copy, const std::function<bool()>& step) override;

 private:
  /// Writes the record into the file, without its external-file record; the position of the copy, or none.
  [[nodiscard]] std::optional<FilePosition> WriteRecord(CSurveyFile& file, const CBasemapRecord& record) const;
  /// Files the base map that a job-file record describes; false when its external-file record is missing.
  bool Load(const CSurveyFileRecordBasemap& record);

  CCorvaneDoc& m_job;
  CBasemapDatabase m_database;
  CBasemapSet m_set;
};

/// The job's base maps. Their companion must be registered.
[[nodiscard]] JobBasemapStore& GetJobBasemaps(const CCorvaneDoc& job);
[[nodiscard]] inline CBasemapDatabase& GetBasemapDatabase(const CCorvaneDoc& job) {
  return GetJobBasemaps(job).Database();
}
[[nodiscard]] inline CBasemapSet& GetBasemapSet(const CCorvaneDoc& job) {
  return GetJobBasemaps(job).LoadedSet();
}

}  // namespace corvane
