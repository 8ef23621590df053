#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/road_record.h"
#include "corvane/settings/globals.h"
#include "framework/files/path_names.h"
#include "jobfile/records/road_records.h"

// A road of the job is its road-XML road record, which stays in the index, and the road built from that record, which
// the record database owns and files together with its centre line. The road reads the record and does not own it.

namespace corvane {
namespace {

[[nodiscard]] CRoadRecord* AsRoad(CRecord* record) {
  return record && record->GetType() == RecordKind::Road ? static_cast<CRoadRecord*>(record) : nullptr;
}

}  // namespace

bool CCorvaneDoc::StoreRoadRecord(std::unique_ptr<CSurveyFileRecordLnxRoad> record, bool showMessages) {
  if (!record) return false;
  const CSurveyFileRecordLnxRoad& stored = *record;
  if (!StoreRecord(std::move(record))) return false;
  if (LoadLnxRoadRecord(stored, showMessages)) return true;
  // A road that was never in the job is not kept half made.
  std::ignore = PurgeRecord(FindRecord(stored.GetId()));
  return false;
}

bool CCorvaneDoc::LoadLnxRoadRecord(const CSurveyFileRecordLnxRoad& record, bool showMessages) {
  if (record.IsDeleted()) return false;
  auto road = std::make_unique<CRoadRecord>();
  QStringList messages;
  if (!road->BuildFromLnxRecord(record, messages)) {
    messages.removeAll(QString());
    if (showMessages && !messages.isEmpty()) GetScreens().ShowRoadProblems(messages);
    return false;
  }
  road->SetName(framework::RemoveFileExtension(record.m_Name));
  road->SetFileKind(RoadFileKind::RoadXml);
  road->SetRecordDbId(record.GetId());
  CPolyRecord& centreLine = road->GetAlignment();
  centreLine.SetName(record.m_Name);
  centreLine.SetOwnerKind(PolyOwnerKind::Road);

  CRoadRecord* filed = GetRecordDatabase().AddRecord(std::move(road));
  if (!filed) return false;
  if (!GetRecordDatabase().AddBorrowedRecord(filed->GetAlignment())) {
    std::ignore = GetRecordDatabase().DeleteRecordAt(GetRecordDatabase().FindRecord(filed));
    return false;
  }
  return true;
}

bool CCorvaneDoc::DeleteRoad(CRoadRecord*& road) {
  if (!road || !HoldsRoad(road)) return false;
  const CDbId id = road->GetRecordDbId();
  if (CSurveyFileRecord* record = id.IsNone() ? nullptr : FindRecord(id)) {
    // Once the record has left the index the road has lost what it reads, so it goes even when the file refused the
    // purge mark; while the record is still there, the road stays with it.
    if (!PurgeRecord(record) && FindRecord(id)) return false;
  }
  if (GetGlobals().GetCurrentRoad() == road) GetGlobals().SetCurrentRoad(nullptr);
  CRecordDatabase& database = GetRecordDatabase();
  std::ignore = database.DeleteRecordAt(database.FindRecord(&road->GetAlignment()));
  std::ignore = database.DeleteRecordAt(database.FindRecord(road));
  road = nullptr;
  return true;
}

std::vector<CRoadRecord*> CCorvaneDoc::GetRoads() const {
  std::vector<CRoadRecord*> roads;
  for (CRecord* record : GetRecordDatabase().Records(RecordKind::Road)) {
    if (CRoadRecord* road = AsRoad(record)) roads.push_back(road);
  }
  return roads;
}

CRoadRecord* CCorvaneDoc::FindRoadNamed(const QString& name) const {
  for (CRoadRecord* road : GetRoads()) {
    if (road->GetName().compare(name, Qt::CaseInsensitive) == 0) return road;
  }
  return nullptr;
}

CRoadRecord* CCorvaneDoc::FindRoadOfAlignment(const CPolyRecord& alignment) const {
  for (CRoadRecord* road : GetRoads()) {
    if (&road->GetAlignment() == &alignment) return road;
  }
  return nullptr;
}

bool CCorvaneDoc::HoldsRoad(const CRoadRecord* road) const {
  return road && GetRecordDatabase().ContainsRecord(road);
}

}  // namespace corvane
