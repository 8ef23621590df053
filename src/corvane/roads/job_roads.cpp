#include "corvane/roads/job_roads.h"

#include <algorithm>
#include <cassert>

#include "corvane/core/job_context.h"
#include "corvane/core/location.h"
#include "corvane/core/units.h"
#include "corvane/document/companion_records.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/legacy_road_files.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_xml_problems.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/road_records.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr TextId kCannotOpen{5623};
constexpr TextId kRoadsNotRead{9692};
constexpr TextId kRoadFileNotRead{9977};
constexpr TextId kRoadFileNameLost{9985};
constexpr TextId kRoadFileAndCentreLineNamesLost{9986};
constexpr TextId kValueOffTheEarth{9695};
constexpr TextId kNoPointOfBeginning{9988};
constexpr TextId kRoadNotPlaced{9989};

[[nodiscard]] CRoadRecord* AsRoad(CRecord* record) {
  return record && record->GetType() == RecordKind::Road ? static_cast<CRoadRecord*>(record) : nullptr;
}

/// Where the road file that a job names lies: beside the job, where a copy of the job takes it, or else where the
/// job says. Empty when it is in neither place.
[[nodiscard]] QString FindRoadFile(const QString& named, const QString& jobFolder) {
  const QString stored = platform::NormalizeSeparators(named);
  const QString beside = platform::ResolvePath(platform::JoinPath(jobFolder, platform::PlainFileName(stored)));
  if (platform::FileExists(beside)) return beside;
  const QString elsewhere = platform::ResolvePath(stored);
  return platform::FileExists(elsewhere) ? elsewhere : QString();
}

/// Where the road begins: at its point of beginning, or where the record puts it when the point is gone.
[[nodiscard]] CLocation PointOfBeginning(const CCorvaneDoc& job, const CSurveyFileRecordRoad& record) {
  if (const CPointRecord* point = record.m_Pob.IsNone() ? nullptr : job.GetPointDatabase().FindPointById(record.m_Pob))
    return point->GetGridLocation();
  return {record.m_PobEasting, record.m_PobNorthing, record.m_PobElevation};
}

/// Why the record cannot place its road: a start station or point of beginning off the earth, as only damage leaves
/// one, or a point of beginning without a place on the grid, from which every station would be measured from the
/// grid's origin; empty when it can.
[[nodiscard]] QString PlacementProblem(const CSurveyFileRecordRoad& record, const CLocation& start) {
  if (IsOffTheEarth(record.m_StartStation) || start.IsOffTheEarth())
    return framework::LoadResourceString(kValueOffTheEarth);
  if (!IsSet(start.x) || !IsSet(start.y)) return framework::LoadResourceString(kNoPointOfBeginning);
  return {};
}

}  // namespace

void JobRoads::Register() {
  RegisterJobCompanion("roads", [](CCorvaneDoc& job) { return std::make_unique<JobRoads>(job); });
}

bool JobRoads::Store(std::unique_ptr<CSurveyFileRecordLnxRoad> record, bool showMessages) {
  if (!record) return false;
  const CSurveyFileRecordLnxRoad& stored = *record;
  if (!m_job.StoreRecord(std::move(record))) return false;
  if (Load(stored, showMessages)) {
    PurgeUnbuiltNamesakes(stored);
    return true;
  }
  // A road that does not build as it comes in is no road of the job: it would stand in the job's files without a road
  // to show. The caller reports this road, whose file is still where it came from.
  std::ignore = m_job.PurgeRecord(m_job.FindRecord(stored.GetId()));
  return false;
}

void JobRoads::PurgeUnbuiltNamesakes(const CSurveyFileRecordLnxRoad& road) {
  const QString name = framework::RemoveFileExtension(road.m_Name);
  const std::vector<CRoadRecord*> roads = Roads();
  for (CSurveyFileRecordLnxRoad* each : m_job.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>()) {
    const auto isBuilt = [&](const CRoadRecord* built) { return built->GetRecordDbId() == each->GetId(); };
    const bool isNamesake = framework::RemoveFileExtension(each->m_Name).compare(name, Qt::CaseInsensitive) == 0;
    if (each == &road || each->IsDeleted() || !isNamesake || std::ranges::any_of(roads, isBuilt)) continue;
    // The kept record stays when the file refuses its purge mark; it is named again at the next opening.
    std::ignore = m_job.PurgeRecord(each);
  }
}

bool JobRoads::Load(const CSurveyFileRecordLnxRoad& record, bool showMessages) {
  if (record.IsDeleted()) return false;
  auto road = std::make_unique<CRoadRecord>();
  // The record's templates and station equations are held to what its import held the file's to: a side given a
  // template that the record no longer holds, as damage to a name leaves it, would build the road without that side's
  // cross section, a segment below nothing without any, and an equation moved along the road would place every station
  // typed after it elsewhere, each without a word.
  QStringList messages = StoredRoadXmlProblems(record);
  if (!messages.isEmpty() || !road->BuildFromLnxRecord(record, messages)) {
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
    // In memory only: the road just added is found and goes.
    std::ignore = database.DeleteRecordAt(database.FindRecord(filed));
    return false;
  }
  return true;
}

bool JobRoads::LoadRoadFile(const CSurveyFileRecordRoad& record, bool showMessages) {
  QStringList messages;
  if (ReadRoadFile(record, messages)) return true;
  messages.removeAll(QString());
  if (showMessages && !messages.isEmpty()) m_job.GetScreens().ShowRoadProblems(messages);
  return false;
}

bool JobRoads::ReadRoadFile(const CSurveyFileRecordRoad& record, QStringList& messages) {
  if (record.IsDeleted()) return false;
  const auto* file = dynamic_cast<const CSurveyFileRecordExternalFile*>(m_job.FindRecord(record.m_RoadFile));
  // Without the name of its file the road is named by its centre line, and has nothing more to say.
  if (!file || GetFileNameFromPath(file->m_fileName).isEmpty()) return false;
  const CLocation start = PointOfBeginning(m_job, record);
  if (const QString problem = PlacementProblem(record, start); !problem.isEmpty()) {
    messages << problem;
    return false;
  }
  const QString path = FindRoadFile(file->m_fileName, GetFolderFromPath(m_job.GetJobFilePath()));
  if (path.isEmpty()) {
    messages << framework::FormatResourceStringValue(kCannotOpen, GetFileNameFromPath(file->m_fileName));
    return false;
  }
  auto road = std::make_unique<CRoadRecord>(GetFileNameFromPath(path));
  road->SetFolder(GetFolderFromPath(path));
  CPolyRecord& centreLine = road->GetAlignment();
  centreLine.SetStartLocation(start);
  centreLine.SetStartStation(IsSet(record.m_StartStation) ? record.m_StartStation : 0.0);
  if (!road->LoadRd5(&messages)) return false;
  road->SetRecordDbId(record.GetId());
  centreLine.SetName(road->GetName());
  centreLine.SetOwnerKind(PolyOwnerKind::Road);

  CRecordDatabase& database = m_job.GetRecordDatabase();
  CRoadRecord* filed = database.AddRecord(std::move(road));
  if (!filed) return false;
  // The job draws the centre line from its own alignment record where it still has one.
  const bool drawn = !record.m_Centerline.IsNone() && m_job.FindRecord(record.m_Centerline);
  if (!drawn && !database.AddBorrowedRecord(filed->GetAlignment())) {
    // In memory only: the road just added is found and goes.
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
  if (m_currentRoad == road) m_currentRoad = nullptr;
  CRecordDatabase& database = m_job.GetRecordDatabase();
  // In memory only; a road whose alignment was drawn from the job's own record has no borrowed one to find.
  std::ignore = database.DeleteRecordAt(database.FindRecord(&road->GetAlignment()));
  std::ignore = database.DeleteRecordAt(database.FindRecord(road));
  road = nullptr;
  return true;
}

bool JobRoads::SaveRoad(CRoadRecord& road, const CPolyRecord& centreLine) {
  if (road.GetFileKind() != RoadFileKind::Legacy || road.GetRecordDbId().IsNone()) return false;
  const auto* stored = m_job.FindRecord<CSurveyFileRecordRoad>(road.GetRecordDbId());
  if (!stored) return false;
  auto record = std::make_unique<CSurveyFileRecordRoad>(*stored);
  record->SetTimeStamp(0);
  record->SetPreviousVersion(nullptr);
  record->m_Centerline = centreLine.GetRecordDbId();
  record->m_StartStation = centreLine.GetStartStation();
  const CPointRecord* start = centreLine.GetStartPoint();
  record->m_Pob = start ? start->GetMetaDataId() : CDbId();
  const CLocation place = start ? CLocation::InitNull() : centreLine.GetStartLocation();
  record->m_PobNorthing = place.y;
  record->m_PobEasting = place.x;
  record->m_PobElevation = place.z;
  if (!m_job.StoreRecord(std::move(record))) return false;
  road.GetAlignment().SetStartLocation(start ? start->GetGridLocation() : place);
  road.GetAlignment().SetStartStation(centreLine.GetStartStation());
  return true;
}

bool JobRoads::SaveRoadsUsingAlignment(const CPolyRecord& alignment) {
  const CDbId id = alignment.GetRecordDbId();
  if (id.IsNone()) return true;
  bool saved = true;
  for (CRoadRecord* road : Roads()) {
    const auto* record = m_job.FindRecord<CSurveyFileRecordRoad>(road->GetRecordDbId());
    if (record && record->m_Centerline == id) saved = SaveRoad(*road, alignment) && saved;
  }
  return saved;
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

CRoadRecord* JobRoads::CurrentRoad() const {
  // Looked for by its address only, as a road that left the job by another way is gone.
  const std::vector<CRoadRecord*> roads = Roads();
  const auto found = std::ranges::find(roads, m_currentRoad);
  return found == roads.end() ? nullptr : *found;
}

void JobRoads::SetCurrentRoad(const CRoadRecord* road) {
  m_currentRoad = road;
  const CSurveyFileRecordLnxRoad* data = road ? road->GetLnxRecord() : nullptr;
  if (!data) return;
  const bool onRoad =
      IsSet(m_roadStation) && m_roadStation >= data->m_HAL_StartStation && m_roadStation <= data->m_HAL_EndStation;
  if (onRoad) return;
  m_roadStation = data->m_HAL_StartStation;
  m_roadInterval = data->m_StationInterval;
}

void JobRoads::RecordsRecalculated(const RecordPosition& start, bool /*isWholeJob*/) {
  const std::vector<CRoadRecord*> roads = Roads();
  // A road record that does not build, as damage to the job leaves it, stays in the job: a check may refuse a
  // design that is sound, and the surveyor's design never leaves the file for it. The surveyor is told which, not
  // why, once while the job is open; each recalculation tries it again.
  QStringList notRead;
  ForEachLiveRecordFrom<CSurveyFileRecordLnxRoad>(
      m_job.GetRecordIndex(), start, [&](const CSurveyFileRecordLnxRoad& road) {
        const auto isBuilt = [&](const CRoadRecord* each) { return each->GetRecordDbId() == road.GetId(); };
        if (road.IsDeleted() || std::ranges::any_of(roads, isBuilt) || Load(road, false)) return;
        if (m_toldUnbuilt.insert(road.GetId().GetNumber()).second)
          notRead.append(framework::RemoveFileExtension(road.m_Name));
      });
  if (!notRead.isEmpty()) {
    MessageBoxTextType(FormatResourceStringValue(kRoadsNotRead, notRead.join(", ")), MessageStyle::Warning);
  }
  // A road that its road file no longer gives, as one whose file is gone or was changed into a design the program
  // refuses, is left out of the job's roads; its record stays, and the surveyor is told once which file and why.
  QStringList filesNotRead;
  ForEachLiveRecordFrom<CSurveyFileRecordRoad>(m_job.GetRecordIndex(), start, [&](const CSurveyFileRecordRoad& road) {
    const auto isBuilt = [&](const CRoadRecord* each) { return each->GetRecordDbId() == road.GetId(); };
    if (road.IsDeleted() || std::ranges::any_of(roads, isBuilt)) return;
    QStringList why;
    if (ReadRoadFile(road, why) || !m_toldUnbuilt.insert(road.GetId().GetNumber()).second) return;
    why.removeAll(QString());
    why.prepend(WhichRoadIsNotRead(road));
    filesNotRead << why.join('\n');
  });
  if (!filesNotRead.isEmpty()) MessageBoxTextType(filesNotRead.join("\n\n"), MessageStyle::Warning);
}

QString JobRoads::WhichRoadIsNotRead(const CSurveyFileRecordRoad& road) const {
  const auto* file = m_job.FindRecord<CSurveyFileRecordExternalFile>(road.m_RoadFile);
  if (const QString name = file ? GetFileNameFromPath(file->m_fileName) : QString(); !name.isEmpty()) {
    const bool isPlaced = PlacementProblem(road, PointOfBeginning(m_job, road)).isEmpty();
    return FormatResourceStringValue(isPlaced ? kRoadFileNotRead : kRoadNotPlaced, name);
  }
  // Without the name of its file the road has no name of its own; the surveyor knows it by its centre line.
  const CPolyRecord* centreLine = m_job.GetRecordDatabase().FindPolylineById(road.m_Centerline);
  return centreLine ? FormatResourceStringValue(kRoadFileNameLost, centreLine->GetName())
                    : framework::LoadResourceString(kRoadFileAndCentreLineNamesLost);
}

void JobRoads::JobSavedAs(const QString& /*oldFolder*/, const QString& newFolder) {
  QStringList problems;
  for (CRoadRecord* road : Roads()) {
    if (road->GetFileKind() != RoadFileKind::Legacy) continue;
    QStringList messages;
    QStringList notCopied;
    if (CopyRoadWithTemplates(road->GetFolder() + road->GetFileName(), newFolder, messages, &notCopied)) {
      road->SetFolder(newFolder);
      // The road went along, but a template it needs may not have: the saved job's road lacks it.
      problems += notCopied;
    } else {
      problems += messages;
    }
  }
  if (!problems.isEmpty()) m_job.GetScreens().ShowRoadProblems(problems);
}

JobRoads& GetJobRoads(const CCorvaneDoc& job) {
  JobRoads* roads = job.FindCompanion<JobRoads>();
  assert(roads && "the roads register their companion with their commands");
  return *roads;
}

CRoadRecord* CurrentRoadOf(const CCorvaneDoc* job) {
  const JobRoads* roads = job ? job->FindCompanion<JobRoads>() : nullptr;
  return roads ? roads->CurrentRoad() : nullptr;
}

double DefaultStationInterval() {
  constexpr double kMetricInterval = 10.0;
  constexpr double kFeetInterval = 50.0;
  return GetJobUnits().distance == DistanceUnit::Metres ? kMetricInterval : DisplayDistanceToMeters(kFeetInterval);
}

double StationIntervalOf(const CRoadRecord& road) {
  const CSurveyFileRecordLnxRoad* record = road.GetLnxRecord();
  return record && IsSet(record->m_StationInterval) ? record->m_StationInterval : DefaultStationInterval();
}

}  // namespace corvane
