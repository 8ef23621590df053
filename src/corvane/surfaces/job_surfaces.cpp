#include "corvane/surfaces/job_surfaces.h"

#include <cassert>

#include "corvane/document/companion_records.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/map_records.h"

namespace corvane {
namespace {

constexpr TextId kSurfacesNotBuilt{9693};

/// Where the record went in the file, or nothing when it could not be written.
[[nodiscard]] std::optional<FilePosition> WriteSurfaceRecord(CSurveyFile& file, const CDtm& surface) {
  if (surface.GetRecordId().IsNone()) return std::nullopt;
  const std::unique_ptr<CSurveyFileRecordDtm> record = surface.MakeRecord();
  if (!file.WriteRecord(*record)) return std::nullopt;
  return record->GetFilePosition();
}

/// Whether damage to the job, and not its points, keeps a surface from being built: an imported one always holds the
/// triangles it is built from, one of the job's points names a layer of the job, and every surface stored has a source.
bool IsDamageThatKeepsItUnbuilt(const CCorvaneDoc& job, const CSurveyFileRecordDtm& surface) {
  return surface.m_SourceType != SurfaceSourceType::Layer || !job.GetLayerDatabase().FindLayerById(surface.m_Layer);
}

}  // namespace

JobSurfaces::JobSurfaces(CCorvaneDoc& job)
    : m_job(job), m_database(job, [this](CDtm& surface) { return Store(surface); }) {}

JobSurfaces::~JobSurfaces() = default;

void JobSurfaces::Register() {
  RegisterJobCompanion("surfaces", [](CCorvaneDoc& job) { return std::make_unique<JobSurfaces>(job); });
}

bool JobSurfaces::Store(CDtm& surface) {
  if (surface.GetRecordId().IsNone()) {
    CDbId id;
    id.AssignNew();
    surface.SetRecordId(id);
  }
  CSurveyFileDelayWriteHelper writes(m_job);
  const FilePosition earlier = surface.GetRecordPosition();
  const std::optional<FilePosition> written = WriteSurfaceRecord(m_job.GetJobFile(), surface);
  if (!written) return false;
  surface.SetRecordPosition(*written);
  surface.MarkStored();
  // Once the new copy is in, the earlier one may go; should the mark fail, the next load still takes the later copy.
  if (earlier != 0) std::ignore = m_job.GetJobFile().PurgeRecordAt(earlier);
  return writes.Finish();
}

bool JobSurfaces::Add(std::unique_ptr<CDtm> surface) {
  if (!surface || !Store(*surface)) return false;
  CDtm& stored = *surface;
  if (m_database.Add(std::move(surface))) return true;
  // Undoing what was written as far as the file allows; the caller reports the surface that was not added.
  std::ignore = m_job.GetJobFile().PurgeRecordAt(stored.GetRecordPosition());
  return false;
}

bool JobSurfaces::Delete(CDtm& surface) {
  if (surface.GetRecordPosition() != 0 && !m_job.GetJobFile().PurgeRecordAt(surface.GetRecordPosition())) return false;
  m_database.Remove(surface);
  return true;
}

bool JobSurfaces::Load(const CSurveyFileRecordDtm& record) {
  if (m_database.Find(record.GetId())) return false;
  auto surface = std::make_unique<CDtm>(record, m_job.GetLayerDatabase().GetZeroLayerId());
  // One that cannot be built stays out of the database, and its record stays in the index, so as not to be lost.
  if (QString error; !surface->Rebuild(m_job, error)) return false;
  // Points stored on its layer since it was stored have joined it, or points taken off have left it.
  if (surface->GetSourceType() == SurfaceSourceType::Layer) {
    surface->NoteStoredBounds({.northBound = record.m_dNorthBoundary,
                               .eastBound = record.m_dEastBoundary,
                               .southBound = record.m_dSouthBoundary,
                               .westBound = record.m_dWestBoundary});
  }
  return m_database.Add(std::move(surface));
}

void JobSurfaces::RecordsRecalculated(const RecordPosition& start, bool /*isWholeJob*/) {
  // A surface that damage to the job left unbuildable is told once while the job is open: its record stays, and each
  // recalculation tries it again. One of the job's points that too few points with an elevation leave unbuilt is the
  // job's own, and is built again as they change.
  QStringList notBuilt;
  ForEachLiveRecordFrom<CSurveyFileRecordDtm>(m_job.GetRecordIndex(), start, [&](const CSurveyFileRecordDtm& surface) {
    if (Load(surface) || m_database.Find(surface.GetId())) return;
    if (IsDamageThatKeepsItUnbuilt(m_job, surface) && m_toldUnbuilt.insert(surface.GetId().GetNumber()).second)
      notBuilt.append(surface.m_SurfaceName);
  });
  if (!notBuilt.isEmpty()) {
    MessageBoxTextType(FormatResourceStringValue(kSurfacesNotBuilt, notBuilt.join(", ")), MessageStyle::Warning);
  }
}

bool JobSurfaces::KeepsRecord(const CSurveyFileRecord& record) const {
  return record.GetTypeId() == RecordType::Dtm && m_database.Find(record.GetId());
}

bool JobSurfaces::WriteIntoCopy(JobFileCopy& copy, const std::function<bool()>& step) {
  return WriteEachIntoCopy(
      copy, step, m_database.Surfaces(),
      [](CSurveyFile& file, const CDtm& surface) { return WriteSurfaceRecord(file, surface); },
      [](CDtm& surface, FilePosition position) { surface.SetRecordPosition(position); });
}

JobSurfaces& GetJobSurfaces(const CCorvaneDoc& job) {
  JobSurfaces* surfaces = job.FindCompanion<JobSurfaces>();
  assert(surfaces && "the surfaces register their companion with their commands");
  return *surfaces;
}

}  // namespace corvane
