#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "jobfile/records/map_records.h"

// A surface is a surface record of the job file, which the surface database holds once the job is loaded. A layer
// surface's record holds only its definition; the triangles of an imported one are in the record too.

namespace corvane {

bool CCorvaneDoc::StoreSurface(CDtm& surface) {
  if (surface.GetRecordId().IsNone()) {
    CDbId id;
    id.AssignNew();
    surface.SetRecordId(id);
  }
  CSurveyFileDelayWriteHelper writes;
  const FilePosition earlier = surface.GetRecordPosition();
  const std::optional<FilePosition> written = WriteSurfaceRecord(m_JobFile, surface);
  if (!written) return false;
  surface.SetRecordPosition(*written);
  surface.MarkStored();
  // Once the new copy is in, the earlier one may go; should the mark fail, the next load still takes the later copy.
  if (earlier != 0) std::ignore = m_JobFile.PurgeRecordAt(earlier);
  return writes.Finish();
}

std::optional<FilePosition> CCorvaneDoc::WriteSurfaceRecord(CSurveyFile& file, CDtm& surface) {
  if (surface.GetRecordId().IsNone()) return std::nullopt;
  const std::unique_ptr<CSurveyFileRecordDtm> record = surface.MakeRecord();
  if (!file.WriteRecord(*record)) return std::nullopt;
  return record->GetFilePosition();
}

bool CCorvaneDoc::AddSurface(std::unique_ptr<CDtm> surface) {
  if (!surface || !StoreSurface(*surface)) return false;
  CDtm& stored = *surface;
  if (GetDtmDatabase().Add(std::move(surface))) return true;
  std::ignore = m_JobFile.PurgeRecordAt(stored.GetRecordPosition());
  return false;
}

bool CCorvaneDoc::DeleteSurface(CDtm& surface) {
  if (surface.GetRecordPosition() != 0 && !m_JobFile.PurgeRecordAt(surface.GetRecordPosition())) return false;
  GetDtmDatabase().Remove(surface);
  return true;
}

bool CCorvaneDoc::LoadSurfaceRecord(const CSurveyFileRecordDtm& record) {
  if (GetDtmDatabase().Find(record.GetId())) return false;
  auto surface = std::make_unique<CDtm>(record, GetLayerDatabase().GetZeroLayerId());
  // One that cannot be built stays out of the database, and its record stays in the index, so as not to be lost.
  if (QString error; !surface->Rebuild(*this, error)) return false;
  return GetDtmDatabase().Add(std::move(surface));
}

}  // namespace corvane
