/*
 * Keeps the job file, the index of external-file records and the base-map database in step. Load
 * brings records from the file into the database; Add, Write and Delete carry changes the other
 * way. A base map is tied to its file by two links: the external-file record holds the base map's
 * id, and the written base-map record holds the external-file record's id. So the id comes first,
 * then the external-file record, then the base-map record. The stored position tells where a
 * record's current copy lies, with 0 for none, and is what lets Write and Delete purge it.
 */
#include "corvane/map/basemaps/job_basemap_store.h"

#include <cassert>

#include "corvane/document/companion_records.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_scopes.h"
#include "corvane/map/basemaps/basemap_loading.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/map_records.h"

namespace corvane {
namespace {

/// The live external-file record that names the base map's file and belongs to it.
CSurveyFileRecordExternalFile* FindBasemapFileRecord(const SurveyFileDatabase& index, const CBasemapRecord& basemap) {
  // The names are compared without regard to case, so "Site.dxf" and "site.DXF" count as the same
  // file.
  for (CSurveyFileRecordExternalFile* file : index.FindAll<CSurveyFileRecordExternalFile>()) {
    if (file->m_type == ExternalFileType::Basemap && !file->IsDeleted() && !file->IsSuperseded() &&
        file->m_linkedRecord == basemap.GetRecordId() &&
        file->m_fileName.compare(basemap.GetFileName(), Qt::CaseInsensitive) == 0) {
      return file;
    }
  }
  return nullptr;
}

}  // namespace

// The database gets Write as a function, so it can have a record written without knowing the
// store.
JobBasemapStore::JobBasemapStore(CCorvaneDoc& job)
    : m_job(job), m_database(job, [this](CBasemapRecord& record) { return Write(record); }) {}

JobBasemapStore::~JobBasemapStore() = default;

void JobBasemapStore::Register() {
  RegisterJobCompanion("basemaps", [](CCorvaneDoc& job) { return std::make_unique<JobBasemapStore>(job); });
}

CBasemapRecord* JobBasemapStore::Add(std::unique_ptr<CBasemapRecord> record) {
  // Writing comes first, so a record that the job does not take is dropped here and stays out of
  // the database.
  if (!record || !Write(*record)) return nullptr;
  return m_database.Add(std::move(record));
}

bool JobBasemapStore::Write(CBasemapRecord& record) {
  // The id must exist before the external-file record is added, because that record links to it,
  // and WriteRecord refuses a record without one.
  if (record.GetRecordId().IsNone()) {
    CDbId id;
    id.AssignNew();
    record.SetRecordId(id);
  }
  CSurveyFileDelayWriteHelper writes(m_job);
  CSurveyFile& jobFile = m_job.GetJobFile();
  if (CSurveyFileRecordExternalFile* file = FindBasemapFileRecord(m_job.GetRecordIndex(), record)) {
    if (!file->m_fileFlags.testFlag(ExternalFileFlag::InUse) && !jobFile.MarkExternalFileInUse(*file, true)) {
      return false;
    }
  } else if (m_job.AddExternalFileRecord(record.GetFileName(), ExternalFileType::Basemap, record.GetRecordId())
                 .IsNone()) {
    return false;
  }

  // Read before SetStoredPosition overwrites it, as it is the one trace of the copy to purge; 0
  // means there was none.
  const FilePosition earlier = record.GetStoredPosition();
  const std::optional<FilePosition> written = WriteRecord(jobFile, record);
  if (!written) return false;
  record.SetStoredPosition(*written);
  record.ClearChanged();
  // Once the new copy is in, the earlier one may go; should the mark fail, the next load still takes the later copy.
  if (earlier != 0) std::ignore = jobFile.PurgeRecordAt(earlier);
  return writes.Finish();
}

// Serves the job's own file and a copy of it alike, so it leaves the record's stored position to
// the caller. The external-file record is looked up in the open job's index in both cases.
std::optional<FilePosition> JobBasemapStore::WriteRecord(CSurveyFile& file, const CBasemapRecord& record) const {
  const CSurveyFileRecordExternalFile* named = FindBasemapFileRecord(m_job.GetRecordIndex(), record);
  if (!named || record.GetRecordId().IsNone()) return std::nullopt;
  CSurveyFileRecordBasemap written = record.ToJobRecord();
  written.SetId(record.GetRecordId());
  written.m_FileRecord = named->GetId();
  if (!file.WriteRecord(written)) return std::nullopt;
  return written.GetFilePosition();
}

std::unique_ptr<CBasemapRecord> JobBasemapStore::Delete(CBasemapRecord& record) {
  if (record.GetRecordId()) {
    // A base map without an external-file record can still be deleted. If a purge fails, the
    // record stays in the database.
    if (CSurveyFileRecordExternalFile* file = FindBasemapFileRecord(m_job.GetRecordIndex(), record);
        file && !m_job.PurgeRecord(file)) {
      return nullptr;
    }
    if (record.GetStoredPosition() != 0) {
      if (!m_job.GetJobFile().PurgeRecordAt(record.GetStoredPosition())) return nullptr;
      // Set to 0 so that a later call does not purge the same position again.
      record.SetStoredPosition(0);
    }
  }
  return m_database.Remove(record);
}

bool JobBasemapStore::Load(const CSurveyFileRecordBasemap& record) {
  const auto* file = m_job.FindRecord<CSurveyFileRecordExternalFile>(record.m_FileRecord);
  // A record whose id is already filed is passed over, so recalculating the same stretch of the
  // job twice adds nothing.
  if (!file || m_database.FindByRecordId(record.GetId())) return false;
  auto basemap = std::make_unique<CBasemapRecord>(record, *file);
  basemap->SetStoredPosition(record.GetFilePosition());
  return m_database.Add(std::move(basemap)) != nullptr;
}

void JobBasemapStore::JobClosing() {
  m_database.Clear();
  m_set.UnloadAll();
}

void JobBasemapStore::CoordinateSystemChanging() {
  ReleaseProjectedBasemaps(m_job);
}

void JobBasemapStore::RecordsRecalculated(const RecordPosition& start, bool /*isWholeJob*/) {
  ForEachLiveRecordFrom<CSurveyFileRecordBasemap>(m_job.GetRecordIndex(), start,
                                                  [this](const CSurveyFileRecordBasemap& basemap) { Load(basemap); });
}

// A base-map record that Load turned down is not claimed here, since the database has no entry
// with its id.
bool JobBasemapStore::KeepsRecord(const CSurveyFileRecord& record) const {
  return record.GetTypeId() == RecordType::Basemap && m_database.FindByRecordId(record.GetId());
}

bool JobBasemapStore::WriteIntoCopy(JobFileCopy& copy, const std::function<bool()>& step) {
  return WriteEachIntoCopy(
      copy, step, m_database.Records(),
      [this](CSurveyFile& file, const CBasemapRecord& basemap) { return WriteRecord(file, basemap); },
      [](CBasemapRecord& basemap, FilePosition position) { basemap.SetStoredPosition(position); });
}

JobBasemapStore& GetJobBasemaps(const CCorvaneDoc& job) {
  JobBasemapStore* basemaps = job.FindCompanion<JobBasemapStore>();
  assert(basemaps && "the base maps register their companion with their commands");
  return *basemaps;
}

}  // namespace corvane
