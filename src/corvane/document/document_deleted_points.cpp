/*
 * Deletes and restores points, and tells whether a point can be restored or copied. A change goes
 * into the file first, as a note followed by the mark on the point's metadata record. Then the
 * CPointRecord moves between the point database and m_DeletedPoints, which owns deleted points by
 * metadata id, and whatever depends on the point is brought up to date. The checks follow a
 * point's source record to the points it rests on and name the first that is deleted or missing.
 */
#include <algorithm>
#include <tuple>
#include <unordered_map>

#include <QDateTime>

#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_pictures.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/position_sources.h"
#include "corvane/features/job_features.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

constexpr TextId kUnknown{3585};
constexpr TextId kRestsOnDeletedPoint{7310};
constexpr TextId kRestoreWithoutPosition{8947};
constexpr TextId kNotStored{8984};

constexpr QStringView kDeleted = u"deleted";
constexpr QStringView kUndeleted = u"undeleted";

/// The history note of a change to a point's deleted mark.
QString ChangeNote(QStringView change) {
  // The clock is read once, so that time and date belong to the same moment.
  const QDateTime now = QDateTime::currentDateTime();
  // TellsOfChange recognises these notes by their opening words, so the wording up to "at" has to
  // stay the same in both places.
  return Format("Record %s at %02d:%02d:%02d on %d/%d/%d", change.toString(), now.time().hour(), now.time().minute(),
                now.time().second(), now.date().month(), now.date().day(), now.date().year());
}

/// Writes the note of a change to the point's deleted mark, then the mark: the job's notes are what tells a change of
/// the mark from damage to it as the job next opens, so a change whose note cannot be written is not made. False,
/// with neither in the file, when either cannot be written.
bool WriteDeletedMark(CCorvaneDoc& job, CSurveyFileRecordPointMetaData& name, QStringView change) {
  CSurveyFileRecordNote* note = job.AddNoteRecord(NoteType::Program, ChangeNote(change), name.GetId());
  if (!note) return false;
  CSurveyFile& file = job.GetJobFile();
  // Any change other than "deleted" is taken as a restoring.
  if (change == kDeleted ? file.DeleteRecord(name) : file.UndeleteRecord(name)) return true;
  // A note of a change that was not made would tell of one.
  std::ignore = job.PurgeRecord(note);
  return false;
}

/// Whether the note tells of that change, whenever it was made.
bool TellsOfChange(const CSurveyFileRecordNote& note, QStringView change) {
  // The two changes cannot be confused, since "Record undeleted at " does not begin with "Record
  // deleted at ".
  return note.m_type == NoteType::Program && note.m_text.startsWith(QString("Record %1 at ").arg(change));
}

DbIdList GetKnownPoints(const CSurveyFileRecord& record) {
  DbIdList points;
  for (const CDbId* field : GetKnownPointFields(record)) points.push_back(*field);
  return points;
}

bool IsAnythingComputedFrom(const SurveyFileDatabase& index, const CDbId& point) {
  for (const CSurveyFileRecord& record : index.From(RecordPosition(), MayNameKnownPoints)) {
    // A deleted record does not count, as its result is no longer in use.
    if (!record.IsDeleted() && std::ranges::count(GetKnownPoints(record), point) > 0) return true;
  }
  return false;
}

/// The name of the first of the points that is deleted, or "Unknown" for one that is missing.
std::optional<QString> FindDeletedAmong(const CCorvaneDoc& document, const DbIdList& points) {
  for (const CDbId& id : points) {
    const auto* metaData = document.FindRecord<CSurveyFileRecordPointMetaData>(id);
    if (!metaData) return LoadResourceString(kUnknown);
    if (metaData->IsDeleted()) return metaData->m_pointName;
  }
  return std::nullopt;
}

std::optional<QString> FindDeletedSupport(const CCorvaneDoc& document, const CSurveyFileRecord& source,
                                          const CDbId& point) {
  // The kind of source decides where the support is sought: a setup in itself, a total-station
  // shot in its setup, a GNSS vector in its base, and anything else in the known points it names.
  // The point itself is passed along so that a setup standing on it is not held up by its own
  // deletion.
  if (source.GetTypeId() == RecordType::StationSetup) return document.FindDeletedSetupPoint(source.GetId(), point);
  if (IsConventionalShotSource(source)) return document.FindDeletedSetupPoint(GetShotSetupId(source), point);
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&source)) {
    return document.FindDeletedBasePoint(vector->m_GpsBase);
  }
  return FindDeletedAmong(document, GetKnownPoints(source));
}

}  // namespace

bool CCorvaneDoc::DeletePoint(CPointRecord* point, bool refreshLinework, KnownPointUse use) {
  CSurveyFileRecordPointMetaData* metaData = point ? point->GetMetaDataRecord() : nullptr;
  if (!metaData || point->IsTemporary()) return false;
  // A point that is already deleted is a success and gets no second note.
  if (metaData->IsDeleted()) return true;
  // Noted and marked in the file, and synced, before anything in memory changes: a point that stays must stay in view.
  if (!WriteDeletedMark(*this, *metaData, kDeleted)) return false;

  // Opened after the mark is written, so that the mark is not among the delayed writes.
  const CSurveyFileDelayWriteHelper writes(*this);
  // Id and layer are read while the point is still in the database, as the steps below need them
  // after it has left.
  const CDbId id = metaData->GetId();
  const CDbId layer = point->GetLayerId();
  // A pair that lost a point is no pair; the deletion stands even when its mark cannot be written.
  std::ignore = JobCalibrationPairs(*this).RemoveCalibrationPoint(point->GetName());
  GetPictureDatabase().DeletePicturesOfPoint(point->GetName());
  // Ownership moves to m_DeletedPoints, so the object lives on and the caller's pointer can still
  // be given to UndeletePoint.
  if (auto removed = GetPointDatabase().RemovePoint(*point)) m_DeletedPoints[id] = std::move(removed);
  if (refreshLinework && m_features->OpenLines().LineworkPointListContains(id)) m_featureRecords->RefreshLinework();
  TellCompanions([&](JobCompanion& companion) { companion.LayerPointsChanged(layer); });
  // The search runs through the job's records, so a caller that passes another use skips it
  // together with the recalculation. When something does rest on the point, the job is
  // recalculated from its first record.
  if (use == KnownPointUse::Possible && (IsAnythingComputedFrom(m_RecordIndex, id) || IsLevelLoopBenchmark(*this, id)))
    Recalculate(m_RecordIndex.GetFirstPosition());
  return true;
}

bool CCorvaneDoc::UndeletePoint(CPointRecord* point) {
  CSurveyFileRecordPointMetaData* metaData = point ? point->GetMetaDataRecord() : nullptr;
  if (!metaData) return false;
  if (!metaData->IsDeleted()) return true;
  // The name may have been taken since the deletion. Two live points must not share it, so the
  // restoring is refused before anything is written.
  if (GetPointDatabase().FindPointByName(metaData->m_pointName) || !WriteDeletedMark(*this, *metaData, kUndeleted))
    return false;

  const CSurveyFileDelayWriteHelper writes(*this);
  // Taking the entry out of the map hands its ownership back to the point database; without an
  // entry nothing is added.
  if (auto deleted = m_DeletedPoints.extract(metaData->GetId()))
    GetPointDatabase().AddPoint(std::move(deleted.mapped()));
  HandBackFromDeletedSuccessors(*point);
  // The point is back whether or not each of its pictures is: a picture left deleted can be attached again.
  std::ignore = JobPictures(*this).RestorePicturesOfPoint(metaData->GetId());
  // Unlike DeletePoint, this recalculates without first asking whether anything rests on the
  // point.
  Recalculate(m_RecordIndex.GetFirstPosition());
  m_featureRecords->RefreshLinework();
  return true;
}

void CCorvaneDoc::HandBackFromDeletedSuccessors(const CPointRecord& point) {
  const CDbId restored = point.GetMetaDataId();
  DbIdList successors;
  for (const auto& [id, deleted] : m_DeletedPoints) {
    // Ids order the namesakes: with deleted points 12, 20 and 31 of one name, restoring 20 takes
    // records back from 31 and leaves 12 alone.
    if (id > restored && deleted->GetName().compare(point.GetName(), Qt::CaseInsensitive) == 0)
      successors.push_back(id);
  }
  // The point is back even so; a record that could not be written names the deleted point, as before.
  for (const CDbId& successor : successors) {
    // A failure is reported and the loop goes on, so the remaining successors still hand over
    // theirs.
    if (!JobPointStore(*this).HandOverDerivedRecords(successor, restored))
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
  }
}

CPointRecord* CCorvaneDoc::StoreOverNamesake(CNewRecordData& data, const std::function<bool()>& store) {
  CPointRecord* namesake = data.FindNamedPoint();
  // A refusal discards the new data before the namesake is touched. From here on the namesake is
  // deleted first, so that its name is free for the new point.
  if (namesake && RefuseMeasurementOverBenchmark(*this, *namesake)) return data.Discarded();
  if (namesake && !DeletePoint(namesake)) return data.Written(nullptr);
  // The name is looked up again, because it now belongs to the point just stored and no longer to
  // the namesake.
  if (store()) return data.Written(data.FindNamedPoint());
  // With no namesake this is a null pointer, which UndeletePoint turns away.
  UndeletePoint(namesake);
  return data.Written(nullptr);
}

bool CCorvaneDoc::CanUndeletePoint(const CPointRecord* point) const {
  const CSurveyFileRecordPointMetaData* metaData = point ? point->GetMetaDataRecord() : nullptr;
  if (!metaData || !metaData->IsDeleted() || metaData->IsSuperseded()) return false;
  // The horizontal source is preferred and the vertical one stands in for it. A point with neither
  // rests on nothing and can come back without a question.
  const CSurveyFileRecord* source = point->GetHorizontalSourceRecord();
  if (!source) source = point->GetVerticalSourceRecord();
  if (!source) return true;
  const std::optional<QString> deleted = FindDeletedSupport(*this, *source, point->GetMetaDataId());
  if (!deleted) return true;
  const QString question = FormatResourceStringValue(kRestoreWithoutPosition, point->GetName(), *deleted);
  // The user may restore the point although its support is deleted, but "No" is the default
  // answer.
  return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

std::unordered_set<CDbId> CCorvaneDoc::CollectKnownPoints() const {
  std::unordered_set<CDbId> points;
  for (const CSurveyFileRecord& record : m_RecordIndex.From(RecordPosition(), MayNameKnownPoints)) {
    if (record.IsDeleted()) continue;
    for (const CDbId* field : GetKnownPointFields(record)) points.insert(*field);
  }
  // Levelling records name their benchmarks through fields of their own, so they take a second
  // pass. The set drops points that are named more than once.
  for (const CSurveyFileRecord& record :
       m_RecordIndex.From<CSurveyFileRecordLeveling_LL_LevelOpenLoop, CSurveyFileRecordLeveling_LC_LevelCloseLoop,
                          CSurveyFileRecordLevelingReduced>(RecordPosition())) {
    if (record.IsDeleted()) continue;
    for (const CDbId* field : GetControlBenchmarkFields(record)) points.insert(*field);
  }
  return points;
}

CPointRecord* CCorvaneDoc::FindDeletedPoint(const CDbId& metaDataId) const {
  const auto found = m_DeletedPoints.find(metaDataId);
  return found == m_DeletedPoints.end() ? nullptr : found->second.get();
}

std::vector<const CSurveyFileRecordPointMetaData*> CCorvaneDoc::FindDeletionMarksAgainstTheirNotes() const {
  // Each deletion and each restoring of a point is followed by its note; the last one written tells the mark.
  std::unordered_map<CDbId, bool> notedAsDeleted;
  for (const CSurveyFileRecordNote* note : m_RecordIndex.FindAll<CSurveyFileRecordNote>()) {
    if (TellsOfChange(*note, kDeleted)) notedAsDeleted[note->m_linkedRecord] = true;
    if (TellsOfChange(*note, kUndeleted)) notedAsDeleted[note->m_linkedRecord] = false;
  }
  std::vector<const CSurveyFileRecordPointMetaData*> against;
  for (const CSurveyFileRecordPointMetaData* name : m_RecordIndex.FindAll<CSurveyFileRecordPointMetaData>()) {
    const auto noted = notedAsDeleted.find(name->GetId());
    // A point without a note is expected to be live, so a deletion mark that has no note is
    // reported as well. A point noted as deleted and then as undeleted is reported if it still
    // carries the mark.
    const bool isNotedAsDeleted = noted != notedAsDeleted.end() && noted->second;
    if (name->IsDeleted() != isNotedAsDeleted) against.push_back(name);
  }
  return against;
}

std::vector<CPointRecord*> CCorvaneDoc::GetDeletedPoints() const {
  std::vector<CPointRecord*> points;
  for (const auto& [id, point] : m_DeletedPoints) points.push_back(point.get());
  return points;
}

bool CCorvaneDoc::CanCopyPoint(const CPointRecord* point) const {
  if (!point) return false;
  const CSurveyFileRecord* source = point->GetHorizontalSourceRecord();
  // A point with an elevation alone needs just a live vertical source, and its support is not
  // looked into.
  if (!source) {
    const CSurveyFileRecord* elevation = point->GetVerticalSourceRecord();
    return elevation && !elevation->IsDeleted();
  }
  // These refusals are silent; the message below is for a source that rests on a deleted point.
  if (source->IsDeleted() || GetSourcePointId(*source).IsNone() || IsVerticalOnlySource(*source)) return false;

  const std::optional<QString> deleted = FindDeletedSupport(*this, *source, point->GetMetaDataId());
  if (deleted)
    MessageBoxTextType(FormatResourceStringValue(kRestsOnDeletedPoint, point->GetName(), *deleted),
                       MessageStyle::Error);
  return !deleted;
}

std::optional<QString> CCorvaneDoc::FindDeletedSetupPoint(const CDbId& setupId, const CDbId& excludedPoint) const {
  const auto* setup = FindRecord<CSurveyFileRecordStationSetup>(setupId);
  if (!setup) return LoadResourceString(kUnknown);

  DbIdList points;
  // The exclusion covers the occupied point alone; known points and the backsight are checked
  // whichever point is asked about.
  if (setup->m_occupyPoint != excludedPoint) points.push_back(setup->m_occupyPoint);
  if (IsSolvedSetup(*setup)) {
    for (const CDbId& id : setup->m_resectionPoints) {
      const auto* known = FindRecord<CSurveyFileRecordResectionPoint>(id);
      if (!known) return LoadResourceString(kUnknown);
      // A known point without flags had no part in the solution, so its deletion does not matter.
      if (known->m_PointFlags) points.push_back(known->m_Point);
    }
  }
  // A setup may have no backsight, and an empty id would otherwise be looked up like the rest.
  if (setup->m_backsightPoint) points.push_back(setup->m_backsightPoint);
  return FindDeletedAmong(*this, points);
}

std::optional<QString> CCorvaneDoc::FindDeletedBasePoint(const CDbId& baseId) const {
  const auto* base = FindRecord<CSurveyFileRecordGpsBase>(baseId);
  return base ? FindDeletedAmong(*this, {base->m_BasePoint}) : LoadResourceString(kUnknown);
}

}  // namespace corvane
