/*
 * Stores GNSS receivers, antennas and bases as records of the job, and searches the job's records
 * for a known base point or for GNSS positions. Each storing method adds a copy of the given
 * record to the job and returns the stored one, or null when writing fails. An antenna has to be
 * in the job before its base, which is given the antenna's id. A base refers to its point by the
 * point's metadata id, and both searches follow that id back, so a base whose point is no longer
 * found counts for nothing.
 */
#include <algorithm>

#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr TextId kReceiverNote{6375};
constexpr TextId kBaseReceiver{1635};
constexpr TextId kRoverReceiver{2281};

/// The solutions that tie a measured position to a base or a network, and an autonomous position a base stands on.
bool IsTiedSolution(GnssSurveyMethod method) {
  switch (method) {
    case GnssSurveyMethod::Float:
    case GnssSurveyMethod::Fixed:
    case GnssSurveyMethod::NetworkFloat:
    case GnssSurveyMethod::NetworkFixed:
    case GnssSurveyMethod::AutonomousBase:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The note carries the id of the stored receiver, so it is added only after the write has
// succeeded. An empty `detail` leaves the receiver without a note.
const CSurveyFileRecordGpsInstrument* JobSetupRecords::StoreGpsInstrument(
    const CSurveyFileRecordGpsInstrument& receiver, const QString& detail, bool detailOfBase) {
  auto& stored = m_job.AddNewRecord(receiver);
  if (!m_job.WriteRecords({&stored})) return nullptr;
  if (!detail.isEmpty()) {
    const QString label = LoadResourceString(detailOfBase ? kBaseReceiver : kRoverReceiver);
    // The receiver's record is stored; the note only describes it.
    std::ignore =
        m_job.AddNote(NoteType::Program, FormatResourceStringValue(kReceiverNote, label, detail), stored.GetId());
  }
  return &stored;
}

// With `write` false the antenna is only added to the job; StoreGpsBase can find it there by its
// id and writes it together with the base.
const CSurveyFileRecordGpsAntenna* JobSetupRecords::StoreGpsAntenna(const CSurveyFileRecordGpsAntenna& antenna,
                                                                    bool write) {
  auto& stored = m_job.AddNewRecord(antenna);
  if (write && !m_job.WriteRecords({&stored})) return nullptr;
  return &stored;
}

// Null, with nothing added, when the point is missing or has no metadata id, or when the job has
// no such antenna.
const CSurveyFileRecordGpsBase* JobSetupRecords::StoreGpsBase(const CPointRecord* point, const CDbId& antennaId,
                                                              const CSurveyFileRecordGpsBase& base,
                                                              const QStringList& notes) {
  auto* antenna = m_job.FindRecord<CSurveyFileRecordGpsAntenna>(antennaId);
  if (!point || !point->GetMetaDataId() || !antenna) return nullptr;
  CSurveyFileDelayWriteHelper writes(m_job);
  CSurveyFileRecordGpsBase record = base;
  // These two links replace whatever the caller's record held in them.
  record.m_BasePoint = point->GetMetaDataId();
  record.m_BaseAntenna = antennaId;
  auto& stored = m_job.AddNewRecord(record);
  if (!m_job.WriteRecords({antenna, &stored})) return nullptr;
  m_job.TellCompanions([&](JobCompanion& each) { each.GnssBaseStored(stored); });
  for (const QString& note : notes) {
    // The base record is stored; the notes only spell out its flags.
    std::ignore = m_job.AddNote(NoteType::Program, note, stored.GetId());
  }
  // The base is reported as stored only if the delayed writes finish as well.
  return writes.Finish() ? &stored : nullptr;
}

// The order of `names` decides, not the order of the bases: with names A, B, C and bases on c and
// b, `best` goes from 3 to 2 to 1 and B is returned, in the spelling of the list. Empty when no
// base stands on a named point.
QString JobSetupRecords::FindGnssBasePointName(const QStringList& names) const {
  const CPointDatabase& points = m_job.GetPointDatabase();
  qsizetype best = names.size();
  for (const CSurveyFileRecordGpsBase* base : m_job.GetRecordIndex().FindAll<CSurveyFileRecordGpsBase>()) {
    const CPointRecord* point = base->IsDeleted() ? nullptr : points.FindPointById(base->m_BasePoint);
    if (!point) continue;
    const auto found = std::ranges::find_if(
        names, [&](const QString& name) { return name.compare(point->GetName(), Qt::CaseInsensitive) == 0; });
    // A point that is not in the list gives names.size(), which leaves `best` as it was.
    best = std::min(best, static_cast<qsizetype>(found - names.begin()));
    // No later base can beat the first name.
    if (best == 0) break;
  }
  return best < names.size() ? names[best] : QString();
}

bool JobSetupRecords::HasGnssData() const {
  const CPointDatabase& points = m_job.GetPointDatabase();
  const auto hasPoint = [&](const CDbId& metaDataId) { return points.FindPointById(metaDataId) != nullptr; };
  const auto isGnssPosition = [&](const CSurveyFileRecord& record) {
    if (record.IsDeleted()) return false;
    if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) {
      // A keyed-in point counts only if it was entered as WGS84 and its point can still be found.
      return keyin->m_sourceType == KeyinSourceType::Wgs84 && hasPoint(keyin->m_metaData);
    }
    if (const auto* base = RecordCast<CSurveyFileRecordGpsBase>(&record)) return hasPoint(base->m_BasePoint);
    if (const auto* position = RecordCast<CSurveyFileRecordGpsObservationCoordinate>(&record)) {
      return IsTiedSolution(position->m_SurveyMethod);
    }
    // A raw observation counts whatever its solution, unlike the coordinates above.
    return RecordCast<CSurveyFileRecordGpsObservation>(&record) != nullptr;
  };
  for (const CSurveyFileRecord& record : m_job.GetRecordIndex()) {
    if (isGnssPosition(record)) return true;
  }
  return false;
}

}  // namespace corvane
