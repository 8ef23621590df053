/*
 * Writes, replaces and deletes the job's repetition records: single readings, sets of readings,
 * radials that list stores, and remote elevations built on sets. The records refer to one another
 * by id, so what is listed is stored before the record that lists it. An empty id or false tells
 * the caller that a step failed. Storing or deleting a remote elevation also deals with the
 * vertical source of its point and recalculates the job from there, within one delayed-write scope
 * that is closed by Finish.
 */
#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/remote_elevation_engine.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using Radial = CSurveyFileRecordRepetitionRadial;
using RemoteElevation = CSurveyFileRecordRemoteElevation;
using SetRecord = CSurveyFileRecordRepetitionSet;

/// Gives the record's id; none when it could not be written.
template <class Record>
CDbId Store(CCorvaneDoc& document, Record record) {
  // The id must be settled before the copy below is made, since the id handed back is read from
  // this local record and not from the stored copy.
  record.NumberIfNew();
  return document.StoreRecord(std::make_unique<Record>(record)) ? record.GetId() : CDbId();
}

SetRecord MakeSetRecord(const CRepSet& set) {
  SetRecord record;
  record.m_repetitionFlags = set.m_measureMask;
  record.m_observationList = set.m_observationIds;
  return record;
}

// A set that is already gone counts as purged. The readings go first and the purge stops at the
// first that fails, so the set record then stays and still lists what is left.
bool PurgeSetAndReadings(CCorvaneDoc& document, const CDbId& setId) {
  SetRecord* set = document.FindRecord<SetRecord>(setId);
  if (!set) return true;
  const auto purge = [&document](const CDbId& id) { return document.PurgeRepetitionObservation(id); };
  return std::ranges::all_of(set->m_observationList, purge) && document.PurgeRecord(set);
}

}  // namespace

// The target is stored first because the reading holds only its id; without one, no reading is
// written and the id given back is empty.
CDbId CCorvaneDoc::StoreRepetitionObservation(const CShotData& shot, RepetitionShotType type,
                                              const CSmartTarget& target) {
  CSurveyFileRecordRepetitionObservation reading;
  reading.m_targetRecord = SetupRecords().StoreTarget(target);
  reading.m_shotType = type;
  reading.m_angleRight = shot.m_horizontalAngle;
  reading.m_zenithAngle = shot.m_zenithAngle;
  // A distance nearer to zero than the tolerance is kept as unset, so that it reads as no distance
  // and not as a measured zero.
  reading.m_slopeDistance = std::abs(shot.m_slopeDistance) < kLengthTolerance ? kUnset : shot.m_slopeDistance;
  return reading.m_targetRecord ? Store(*this, reading) : CDbId();
}

CDbId CCorvaneDoc::StoreRepetitionSet(const CRepSet& set) {
  return Store(*this, MakeSetRecord(set));
}

// Stores the set under the id it already has instead of a new one, so records that list that id
// keep referring to it.
bool CCorvaneDoc::StoreRepetitionSetVersion(const CRepSet& set) {
  SetRecord record = MakeSetRecord(set);
  record.SetId(set.m_setRecordId);
  return !Store(*this, record).IsNone();
}

CDbId CCorvaneDoc::StoreRepetitionRadial(RepetitionType type, const DbIdList& stores) {
  Radial radial;
  radial.m_repetitionType = type;
  radial.m_storeList = stores;
  return Store(*this, radial);
}

// Only the store list is replaced; the repetition type stays that of the old record. An unknown id
// writes nothing and gives an empty id.
CDbId CCorvaneDoc::ReplaceRepetitionRadial(const CDbId& id, const DbIdList& stores) {
  const Radial* old = FindRecord<Radial>(id);
  if (!old) return {};
  Radial radial = *MakeNewVersion(*old);
  radial.m_storeList = stores;
  return Store(*this, radial);
}

// The point must already have a reduction record. The caller's sets receive their new record ids
// as they are stored, and keep them even when a later step returns an empty id.
CDbId CCorvaneDoc::StoreRemoteElevation(const QString& pointName, RemoteElevationEngine& data, bool withSetup) {
  const CPointRecord* point = GetPointDatabase().FindPointByName(pointName);
  if (!point || !point->GetReductionRecord()) return {};

  CSurveyFileDelayWriteHelper writes(*this);
  RemoteElevation record;
  for (CRepSet& set : data.m_sets) {
    set.m_setRecordId = StoreRepetitionSet(set);
    if (!set.m_setRecordId) return {};
    record.m_RepSets.push_back(set.m_setRecordId);
  }
  record.m_Metadata = point->GetMetaDataId();
  if (withSetup) record.m_Setup = m_pCurrentSetup->GetStationSetupRecordId();
  record.m_BenchmarkElevation = data.m_benchmarkElevation;
  record.m_RemoteElevUpdate = data.m_mode;

  // The point gives up the elevation that it has only for one that has been computed and written.
  CSurveyFileRecordPointReduction result;
  // The reduction is computed before the record is stored, because the final elevation written in
  // the record comes out of it.
  if (!RecomputeRemoteElevation(record, result, &data.m_setup)) return {};
  record.m_FinalElevation = result.m_currentElevation;
  // The same assignment names the new record as the vertical source in the result, which is what
  // the point is given below.
  const CDbId id = result.m_verticalSource = Store(*this, record);
  if (!id || (point->GetVerticalSourceRecord() && !RemovePointVerticalSource(record.m_Metadata, false))) return {};

  ApplyPointReduction(*FindRecord(id), result);
  // Comes after the point has its new reduction, so that the recalculation starts from the new
  // elevation.
  RecalculateFrom(record.m_Metadata);
  return writes.Finish() ? id : CDbId();
}

bool CCorvaneDoc::SetRemoteElevationSetup(const CDbId& id) {
  const RemoteElevation* record = FindRecord<RemoteElevation>(id);
  if (!record) return false;
  std::unique_ptr changed = MakeNewVersion(*record);
  changed->m_Setup = m_pCurrentSetup->GetStationSetupRecordId();
  return StoreRecord(std::move(changed));
}

bool CCorvaneDoc::DeleteRemoteElevation(const CDbId& id) {
  RemoteElevation* record = FindRecord<RemoteElevation>(id);
  if (!record) return false;
  // The point's id and the list of sets are copied out because both are needed after the record
  // itself has been purged.
  const CDbId pointId = record->m_Metadata;
  const DbIdList sets = record->m_RepSets;

  CSurveyFileDelayWriteHelper writes(*this);
  const CPointRecord* point = GetPointDatabase().FindPointById(pointId);
  // A point that has since taken its elevation from another source keeps it.
  if (point && point->GetVerticalSourceId() == id && !RemovePointVerticalSource(pointId, false)) return false;
  const auto purgeSet = [this](const CDbId& setId) { return PurgeSetAndReadings(*this, setId); };
  // The sets are purged only once the record that lists them is gone. The recalculation below runs
  // even if this fails, as the point may already have lost its elevation.
  const bool isPurged = PurgeRecord(record) && std::ranges::all_of(sets, purgeSet);
  RecalculateFrom(pointId);
  return writes.Finish() && isPurged;
}

}  // namespace corvane
