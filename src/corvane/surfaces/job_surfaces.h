#pragma once

// The job's surfaces, kept beside the open job: each is a surface record of the job file, which the surface database
// holds once the job is loaded. A layer surface's record holds only its definition; the triangles of an imported one
// are in the record too. A new copy of a surface's record is appended before the one before it is purged.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "corvane/document/job_companion.h"
#include "corvane/surfaces/dtm_database.h"
#include "jobfile/survey_file.h"

namespace jobfile {
struct CSurveyFileRecordDtm;
}  // namespace jobfile

namespace corvane {

class CDtm;

/// The surfaces' companion of a document, which owns the surface database.
class JobSurfaces final : public JobCompanion {
 public:
  explicit JobSurfaces(CCorvaneDoc& job);
  ~JobSurfaces() override;

  /// Makes every document keep its surfaces.
  static void Register();

  [[nodiscard]] CDtmDatabase& Database() { return m_database; }
  /// Writes the surface's record again, replacing the one stored before.
  bool Store(CDtm& surface);
  /// Stores a new surface and files it in the surface database; false, and nothing filed, when either fails.
  bool Add(std::unique_ptr<CDtm> surface);
  /// Takes the surface out of the job and deletes it; false when its record cannot be purged.
  bool Delete(CDtm& surface);

  void JobClosing() override {
    m_database.RemoveAll();
    m_toldUnbuilt.clear();
  }
  void RecordsRecalculated(const RecordPosition& start, bool isWholeJob) override;
  [[nodiscard]] bool KeepsRecord(const CSurveyFileRecord& record) const override;
  void LayerPointsChanged(const CDbId& layer) override { m_database.MarkSurfacesOfLayer(layer); }
  [[nodiscard]] bool UsesLayer(const CDbId& layer) const override { return m_database.IsLayerUsed(layer); }
  void PolylineChanged(const CDbId& polyline) override { m_database.MarkSurfacesUsingPolyline(polyline); }
  [[nodiscard]] int CountRecordsToCopy() const override { return m_database.GetCount(); }
  [[nodiscard]] bool WriteIntoCopy(JobFileCopy& copy, const std::function<bool()>& step) override;

 private:
  /// Builds and files the surface that a job-file record describes; false when it cannot be built.
  bool Load(const CSurveyFileRecordDtm& record);

  CCorvaneDoc& m_job;
  CDtmDatabase m_database;
  /// The numbers of the records whose surface could not be built and the surveyor was told of.
  std::set<std::uint32_t> m_toldUnbuilt;
};

/// The job's surfaces. The surfaces' companion must be registered.
[[nodiscard]] JobSurfaces& GetJobSurfaces(const CCorvaneDoc& job);
[[nodiscard]] inline CDtmDatabase& GetDtmDatabase(const CCorvaneDoc& job) {
  return GetJobSurfaces(job).Database();
}

}  // namespace corvane
