#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/map_records.h"

// A base map is a base-map record of the job file, which the base-map database holds once the job is loaded, and an
// external-file record, which stays in the index, naming its file in the job's folder.

namespace corvane {
namespace {

/// The live external-file record that names the base map's file and belongs to it.
CSurveyFileRecordExternalFile* FindBasemapFileRecord(const SurveyFileDatabase& index, const CBasemapRecord& basemap) {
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

CBasemapRecord* CCorvaneDoc::AddBasemap(std::unique_ptr<CBasemapRecord> record) {
  if (!record || !WriteBasemap(*record)) return nullptr;
  return GetBasemapDatabase().Add(std::move(record));
}

bool CCorvaneDoc::WriteBasemap(CBasemapRecord& record) {
  if (record.GetRecordId().IsNone()) {
    CDbId id;
    id.AssignNew();
    record.SetRecordId(id);
  }
  CSurveyFileDelayWriteHelper writes;
  if (CSurveyFileRecordExternalFile* file = FindBasemapFileRecord(m_RecordIndex, record)) {
    if (!file->m_fileFlags.testFlag(ExternalFileFlag::InUse) && !m_JobFile.MarkExternalFileInUse(*file, true)) {
      return false;
    }
  } else if (AddExternalFileRecord(record.GetFileName(), ExternalFileType::Basemap, record.GetRecordId()).IsNone()) {
    return false;
  }

  const FilePosition earlier = record.GetStoredPosition();
  const std::optional<FilePosition> written = WriteBasemapRecord(m_JobFile, record);
  if (!written) return false;
  record.SetStoredPosition(*written);
  record.ClearChanged();
  // Once the new copy is in, the earlier one may go; should the mark fail, the next load still takes the later copy.
  if (earlier != 0) std::ignore = m_JobFile.PurgeRecordAt(earlier);
  return writes.Finish();
}

std::optional<FilePosition> CCorvaneDoc::WriteBasemapRecord(CSurveyFile& file, CBasemapRecord& record) {
  const CSurveyFileRecordExternalFile* named = FindBasemapFileRecord(m_RecordIndex, record);
  if (!named || record.GetRecordId().IsNone()) return std::nullopt;
  CSurveyFileRecordBasemap written = record.ToJobRecord();
  written.SetId(record.GetRecordId());
  written.m_FileRecord = named->GetId();
  if (!file.WriteRecord(written)) return std::nullopt;
  return written.GetFilePosition();
}

std::unique_ptr<CBasemapRecord> CCorvaneDoc::DeleteBasemap(CBasemapRecord& record) {
  if (record.GetRecordId()) {
    if (CSurveyFileRecordExternalFile* file = FindBasemapFileRecord(m_RecordIndex, record);
        file && !PurgeRecord(file)) {
      return nullptr;
    }
    if (record.GetStoredPosition() != 0) {
      if (!m_JobFile.PurgeRecordAt(record.GetStoredPosition())) return nullptr;
      record.SetStoredPosition(0);
    }
  }
  return GetBasemapDatabase().Remove(record);
}

bool CCorvaneDoc::LoadBasemapRecord(const CSurveyFileRecordBasemap& record) {
  const auto* file = FindRecord<CSurveyFileRecordExternalFile>(record.m_FileRecord);
  if (!file || GetBasemapDatabase().FindByRecordId(record.GetId())) return false;
  auto basemap = std::make_unique<CBasemapRecord>(record, *file);
  basemap->SetStoredPosition(record.GetFilePosition());
  return GetBasemapDatabase().Add(std::move(basemap)) != nullptr;
}

}  // namespace corvane
