/*
 * Stores and purges the records of repeated readings. They are built from the bottom up, since
 * each names the ids of those below it: a target before its reading, readings before their set,
 * sets before a remote elevation. Creation goes through Store, whose empty id tells of failure.
 * Storing or deleting a remote elevation also changes its point, so both hold a delayed-write
 * helper throughout and recalculate from the point before they finish.
 */
#include "corvane/document/job_repetition_records.h"

#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/remote_elevation_engine.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/rep_set.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using Radial = CSurveyFileRecordRepetitionRadial;
using RemoteElevation = CSurveyFileRecordRemoteElevation;
using SetRecord = CSurveyFileRecordRepetitionSet;

/// Gives the record's id; none when it could not be written.
template <class Record>
CDbId Store(CCorvaneDoc& document, Record record) {
  // A record that already has an id keeps it, which is how a version takes the place of an older
  // one. Numbering comes before the copy is handed over, so the id returned is that of the stored
  // record.
  record.NumberIfNew();
  return document.StoreRecord(std::make_unique<Record>(record)) ? record.GetId() : CDbId();
}

SetRecord MakeSetRecord(const CRepSet& set) {
  SetRecord record;
  record.m_repetitionFlags = set.m_measureMask;
  record.m_observationList = set.m_observationIds;
  return record;
}

bool PurgeSetAndReadings(CCorvaneDoc& document, const CDbId& setId) {
  SetRecord* set = document.FindRecord<SetRecord>(setId);
  // A set that is already gone counts as purged, so that a deletion can carry on past it.
  // Otherwise the readings go first, and the first that fails leaves the set in place, still
  // listing them.
  if (!set) return true;
  const auto purge = [&document](const CDbId& id) { return document.PurgeRepetitionObservation(id); };
  return std::ranges::all_of(set->m_observationList, purge) && document.PurgeRecord(set);
}

}  // namespace

CDbId JobRepetitionRecords::StoreRepetitionObservation(const CShotData& shot, RepetitionShotType type,
                                                       const CSmartTarget& target) {
  CSurveyFileRecordRepetitionObservation reading;
  reading.m_targetRecord = m_job.SetupRecords().StoreTarget(target);
  reading.m_shotType = type;
  reading.m_angleRight = shot.m_horizontalAngle;
  reading.m_zenithAngle = shot.m_zenithAngle;
  // A distance within the tolerance of zero is stored as unset, so that a shot with angles only
  // does not come back as one of zero length.
  reading.m_slopeDistance = std::abs(shot.m_slopeDistance) < kLengthTolerance ? kUnset : shot.m_slopeDistance;
  return reading.m_targetRecord ? Store(m_job, reading) : CDbId();
}

CDbId JobRepetitionRecords::StoreRepetitionSet(const CRepSet& set) {
  return Store(m_job, MakeSetRecord(set));
}

bool JobRepetitionRecords::StoreNewRepetitionSets(CRepSetList& sets) {
  for (CRepSet& set : sets) {
    // Sets that have an id are passed over, so a call repeated after a failure resumes with those
    // not yet stored.
    if (!set.m_setRecordId) set.m_setRecordId = StoreRepetitionSet(set);
    if (!set.m_setRecordId) return false;
  }
  return true;
}

bool JobRepetitionRecords::StoreRepetitionSetVersion(const CRepSet& set) {
  SetRecord record = MakeSetRecord(set);
  // The id must be in place before Store, which would otherwise number the record as a new one.
  record.SetId(set.m_setRecordId);
  return !Store(m_job, record).IsNone();
}

CDbId JobRepetitionRecords::StoreRepetitionRadial(RepetitionType type, const DbIdList& stores) {
  Radial radial;
  radial.m_repetitionType = type;
  radial.m_storeList = stores;
  return Store(m_job, radial);
}

CDbId JobRepetitionRecords::ReplaceRepetitionRadial(const CDbId& id, const DbIdList& stores) {
  const Radial* old = m_job.FindRecord<Radial>(id);
  if (!old) return {};
  // Keeps the repetition type of the old radial; only the list of stores is replaced.
  Radial radial = *MakeNewVersion(*old);
  radial.m_storeList = stores;
  return Store(m_job, radial);
}

CDbId JobRepetitionRecords::StoreRemoteElevation(const QString& pointName, RemoteElevationEngine& data,
                                                 bool withSetup) {
  const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(pointName);
  if (!point || !point->GetReductionRecord()) return {};

  // Must outlive every write below. Only the last line finishes it; the early returns leave
  // without doing so.
  CSurveyFileDelayWriteHelper writes(m_job);
  RemoteElevation record;
  for (CRepSet& set : data.m_sets) {
    // Stores every set anew, even one that has an id, unlike StoreNewRepetitionSets.
    set.m_setRecordId = StoreRepetitionSet(set);
    if (!set.m_setRecordId) return {};
    record.m_RepSets.push_back(set.m_setRecordId);
  }
  record.m_Metadata = point->GetMetaDataId();
  if (withSetup) record.m_Setup = m_job.GetCurrentSetup().GetStationSetupRecordId();
  record.m_BenchmarkElevation = data.m_benchmarkElevation;
  record.m_RemoteElevUpdate = data.m_mode;

  // The point gives up the elevation that it has only for one that has been computed and written.
  CSurveyFileRecordPointReduction result;
  // Runs before the record is stored, because the record carries the elevation found here. The
  // engine's own setup is passed along for a record that names none.
  if (!RecomputeRemoteElevation(record, result, &data.m_setup)) return {};
  record.m_FinalElevation = result.m_currentElevation;
  // The new record becomes the vertical source in the result, which is then applied to the point.
  const CDbId id = result.m_verticalSource = Store(m_job, record);
  if (!id ||
      (point->GetVerticalSourceRecord() && !JobPointStore(m_job).RemovePointVerticalSource(record.m_Metadata, false)))
    return {};

  m_job.ApplyPointReduction(*m_job.FindRecord(id), result);
  // Follows the applied reduction, so that whatever rests on the point is worked out from its new
  // elevation.
  m_job.RecalculateFrom(record.m_Metadata);
  return writes.Finish() ? id : CDbId();
}

bool JobRepetitionRecords::SetRemoteElevationSetup(const CDbId& id) {
  const RemoteElevation* record = m_job.FindRecord<RemoteElevation>(id);
  if (!record) return false;
  std::unique_ptr changed = MakeNewVersion(*record);
  // Only the reference to the setup changes; the elevation is not worked out again here.
  changed->m_Setup = m_job.GetCurrentSetup().GetStationSetupRecordId();
  return m_job.StoreRecord(std::move(changed));
}

bool JobRepetitionRecords::DeleteRemoteElevation(const CDbId& id) {
  RemoteElevation* record = m_job.FindRecord<RemoteElevation>(id);
  if (!record) return false;
  // The point and the list of sets are copied out because the record is purged before they are
  // used.
  const CDbId pointId = record->m_Metadata;
  const DbIdList sets = record->m_RepSets;

  CSurveyFileDelayWriteHelper writes(m_job);
  const CPointRecord* point = m_job.GetPointDatabase().FindPointById(pointId);
  // The point gives up its elevation only if this record is the source of it. An elevation from
  // another source stays.
  if (point && point->GetVerticalSourceId() == id && !JobPointStore(m_job).RemovePointVerticalSource(pointId, false))
    return false;
  const auto purgeSet = [this](const CDbId& setId) { return PurgeSetAndReadings(m_job, setId); };
  // The record goes before its sets, so it never lists purged ones. If it cannot be purged, the
  // sets are left alone.
  const bool isPurged = m_job.PurgeRecord(record) && std::ranges::all_of(sets, purgeSet);
  m_job.RecalculateFrom(pointId);
  // Finish stands first so that it is called even when the purge has failed.
  return writes.Finish() && isPurged;
}

}  // namespace corvane
