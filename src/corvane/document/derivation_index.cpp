/*
 * Finds the points that a point's position was computed from, and keeps the reverse lists, from
 * each source point to those computed from it. GetSourcePointIds follows one point's horizontal
 * source record; Enter turns that answer round into m_derived and notes stations in m_stations.
 * Each query locks the mutex and has EnsureBuilt fill both containers before it looks, while a
 * change either enters one point or clears m_isBuilt, so that the next query rebuilds.
 */
#include "corvane/document/derivation_index.h"

#include "corvane/document/position_sources.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

using Setup = CSurveyFileRecordStationSetup;

void AppendKnownPoints(const CJobFileDoc& job, const Setup& setup, DbIdList& points) {
  for (const CDbId& id : setup.m_resectionPoints) {
    if (const auto* known = job.FindRecord<CSurveyFileRecordResectionPoint>(id)) points.push_back(known->m_Point);
  }
}

// The first branch that fits decides, so a shot goes by its setup before its own kind is looked
// at. A record that fits none gives an empty list, as does a vector whose base record is not
// found.
DbIdList GetPointsUsedBy(const CJobFileDoc& job, const CSurveyFileRecord& source, BacksightScope scope) {
  DbIdList points;
  if (const Setup* setup = job.FindRecord<Setup>(GetShotSetupId(source))) {
    points = {setup->m_occupyPoint, setup->m_backsightPoint};
    const bool hasMore = setup->m_setupFlags.testFlag(SetupFlag::MultipleBacksights);
    if (hasMore && scope == BacksightScope::All) AppendKnownPoints(job, *setup, points);
  } else if (const Setup* solved = RecordCast<Setup>(&source); solved && IsSolvedSetup(*solved)) {
    AppendKnownPoints(job, *solved, points);
  } else if (const auto* computed = RecordCast<CSurveyFileRecordPointInDirection>(&source)) {
    points = {computed->m_Source};
  } else if (const auto* offset = RecordCast<CSurveyFileRecordGpsOffset>(&source)) {
    points = {offset->m_ReferencePoint};
  } else if (const auto* ranges = RecordCast<CSurveyFileRecordGpsDistDistOffset>(&source)) {
    points = {ranges->m_ReferencePoint1, ranges->m_ReferencePoint2};
  } else if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&source)) {
    if (const auto* base = job.FindRecord<CSurveyFileRecordGpsBase>(vector->m_GpsBase)) points = {base->m_BasePoint};
  }
  return points;
}

}  // namespace

DbIdList GetSourcePointIds(const CJobFileDoc& job, const CPointRecord& point, BacksightScope scope) {
  const CSurveyFileRecord* source = job.FindRecord(point.GetHorizontalSourceId());
  DbIdList points = source ? GetPointsUsedBy(job, *source, scope) : DbIdList();
  // Unset ids drop out here, and so does the point itself, which would otherwise count as derived
  // from itself.
  std::erase_if(points, [&point](const CDbId& id) { return !id || id == point.GetMetaDataId(); });
  return points;
}

DbIdList DerivationIndex::GetDerivedPoints(const CDbId& point) {
  const std::scoped_lock lock(m_mutex);
  EnsureBuilt();
  const auto found = m_derived.find(point);
  return found == m_derived.end() ? DbIdList() : found->second;
}

bool DerivationIndex::HasDerivedPoints(const CDbId& point) {
  const std::scoped_lock lock(m_mutex);
  EnsureBuilt();
  return m_derived.contains(point);
}

bool DerivationIndex::IsStation(const CDbId& point) {
  const std::scoped_lock lock(m_mutex);
  EnsureBuilt();
  return m_stations.contains(point);
}

void DerivationIndex::OnPointAdded(const CPointRecord& point) {
  const std::scoped_lock lock(m_mutex);
  // An index not yet built is left alone, since EnsureBuilt clears both containers before it fills
  // them.
  if (m_isBuilt) Enter(point);
}

void DerivationIndex::OnPointRemoved(const CPointRecord& point) {
  const std::scoped_lock lock(m_mutex);
  if (!m_isBuilt || point.IsTemporary()) return;
  // m_stations keeps no count of the points behind a station, so only a rebuild can tell whether
  // it still is one.
  if (GetSourcePointIds(m_job, point, BacksightScope::All).empty() && !StationOf(point)) return;
  m_isBuilt = false;
}

void DerivationIndex::OnRecordChanged(const CSurveyFileRecord& record) {
  const RecordType type = record.GetTypeId();
  // Known-point and base records are read on the way from a source record to its points, so
  // changing one can alter lists of points whose own records stay the same.
  if (GetSourcePointId(record) || type == RecordType::ResectionPoint || type == RecordType::GpsBase) Invalidate();
}

void DerivationIndex::Invalidate() {
  const std::scoped_lock lock(m_mutex);
  m_isBuilt = false;
}

void DerivationIndex::EnsureBuilt() {
  // The caller holds m_mutex, which is not recursive, so nothing called from here may use the
  // public methods.
  if (std::exchange(m_isBuilt, true)) return;
  m_derived.clear();
  m_stations.clear();
  for (const CPointRecord* point : m_job.GetPointDatabase().Points()) Enter(*point);
}

void DerivationIndex::Enter(const CPointRecord& point) {
  if (point.IsTemporary()) return;
  for (const CDbId& source : GetSourcePointIds(m_job, point, BacksightScope::All)) {
    m_derived[source].push_back(point.GetMetaDataId());
  }
  if (const std::optional<CDbId> station = StationOf(point)) m_stations.insert(*station);
}

std::optional<CDbId> DerivationIndex::StationOf(const CPointRecord& point) const {
  const CSurveyFileRecord* measurement = m_job.FindRecord(point.GetHorizontalSourceId());
  const Setup* setup = measurement ? m_job.FindRecord<Setup>(GetShotSetupId(*measurement)) : nullptr;
  if (!setup || setup->m_occupyPoint == point.GetMetaDataId()) return std::nullopt;
  return setup->m_occupyPoint;
}

}  // namespace corvane
