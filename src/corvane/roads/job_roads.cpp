#include "corvane/roads/job_roads.h"

#include <algorithm>
#include <cassert>

#include "corvane/document/companion_records.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/road_record.h"
#include "corvane/settings/globals.h"
#include "framework/files/path_names.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

[[nodiscard]] CRoadRecord* AsRoad(CRecord* record) {
  return record && record->GetType() == RecordKind::Road ? static_cast<CRoadRecord*>(record) : nullptr;
}

}  // namespace

void JobRoads::Register() {
  RegisterJobCompanion("roads", [](CCorvaneDoc& job) { return std::make_unique<JobRoads>(job); });
}

bool JobRoads::Store(std::unique_ptr<CSurveyFileRecordLnxRoad> record, bool showMessages) {
  if (!record) return false;
  const CSurveyFileRecordLnxRoad& stored = *record;
  if (!m_job.StoreRecord(std::move(record))) return false;
  if (Load(stored, showMessages)) return true;
  // A road that was never in the job is not kept half made.
  std::ignore = m_job.PurgeRecord(m_job.FindRecord(stored.GetId()));
  return false;
}

bool JobRoads::Load(const CSurveyFileRecordLnxRoad& record, bool showMessages) {
  if (record.IsDeleted()) return false;
  auto road = std::make_unique<CRoadRecord>();
  QStringList messages;
  if (!road->BuildFromLnxRecord(record, messages)) {
    messages.removeAll(QString());
    if (showMessages && !messages.isEmpty()) m_job.GetScreens().ShowRoadProblems(messages);
    return false;
  }
  road->SetName(framework::RemoveFileExtension(record.m_Name));
  road->SetFileKind(RoadFileKind::RoadXml);
  road->SetRecordDbId(record.GetId());
  CPolyRecord& centreLine = road->GetAlignment();
  centreLine.SetName(record.m_Name);
  centreLine.SetOwnerKind(PolyOwnerKind::Road);

  CRecordDatabase& database = m_job.GetRecordDatabase();
  CRoadRecord* filed = database.AddRecord(std::move(road));
  if (!filed) return false;
  if (!database.AddBorrowedRecord(filed->GetAlignment())) {
    std::ignore = database.DeleteRecordAt(database.FindRecord(filed));
    return false;
  }
  return true;
}

bool JobRoads::Delete(CRoadRecord*& road) {
  if (!road || !Holds(road)) return false;
  const CDbId id = road->GetRecordDbId();
  if (CSurveyFileRecord* record = id.IsNone() ? nullptr : m_job.FindRecord(id)) {
    // Once the record has left the index the road has lost what it reads, so it goes even when the file refused the
    // purge mark; while the record is still there, the road stays with it.
    if (!m_job.PurgeRecord(record) && m_job.FindRecord(id)) return false;
  }
  if (GetGlobals().GetCurrentRoad() == road) GetGlobals().SetCurrentRoad(nullptr);
  CRecordDatabase& database = m_job.GetRecordDatabase();
  std::ignore = database.DeleteRecordAt(database.FindRecord(&road->GetAlignment()));
  std::ignore = database.DeleteRecordAt(database.FindRecord(road));
  road = nullptr;
  return true;
}

std::vector<CRoadRecord*> JobRoads::Roads() const {
  std::vector<CRoadRecord*> roads;
  for (CRecord* record : m_job.GetRecordDatabase().Records(RecordKind::Road)) {
    if (CRoadRecord* road = AsRoad(record)) roads.push_back(road);
  }
  return roads;
}

CRoadRecord* JobRoads::FindNamed(const QString& name) const {
  for (CRoadRecord* road : Roads()) {
    if (road->GetName().compare(name, Qt::CaseInsensitive) == 0) return road;
  }
  return nullptr;
}

CRoadRecord* JobRoads::FindOfAlignment(const CPolyRecord& alignment) const {
  for (CRoadRecord* road : Roads()) {
    if (&road->GetAlignment() == &alignment) return road;
  }
  return nullptr;
}

bool JobRoads::Holds(const CRoadRecord* road) const {
  return road && m_job.GetRecordDatabase().ContainsRecord(road);
}

void JobRoads::RecordsRecalculated(const RecordPosition& start, bool /*isWholeJob*/) {
  const std::vector<CRoadRecord*> roads = Roads();
  ForEachLiveRecordFrom<CSurveyFileRecordLnxRoad>(
      m_job.GetRecordIndex(), start, [&](const CSurveyFileRecordLnxRoad& road) {
        const auto isBuilt = [&](const CRoadRecord* each) { return each->GetRecordDbId() == road.GetId(); };
        if (std::ranges::none_of(roads, isBuilt)) Load(road, false);
      });
}

JobRoads& GetJobRoads(const CCorvaneDoc& job) {
  JobRoads* roads = job.FindCompanion<JobRoads>();
  assert(roads && "the roads register their companion with their commands");
  return *roads;
}

}  // namespace corvane
