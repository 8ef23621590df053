#include "corvane/jobdata/point_database.h"

#include <algorithm>

#include "corvane/core/polylines/poly_record_data.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/record_database.h"

namespace corvane {
namespace {

/// From this many points on, names are found through a hash of them rather than a search of the ordered index.
constexpr std::size_t kLeastPointsFoundByHash = 2048;

}  // namespace

bool CPointDatabase::CanAdd(const CPointRecord& point) const {
  const QString name = point.GetName();
  if (name.startsWith(kControlPointPrefix) && !IsValidControlPointName(name)) return false;
  return point.IsValid();
}

CPointRecord* CPointDatabase::File(std::unique_ptr<CPointRecord> point) {
  IndexPoint(*point);
  return FileIndexed(std::move(point));
}

CPointRecord* CPointDatabase::FileIndexed(std::unique_ptr<CPointRecord> point) {
  return m_document.GetRecordDatabase().AddRecord(std::move(point));
}

std::unique_ptr<CPointRecord> CPointDatabase::Unfile(CPointRecord& point) {
  UnindexPoint(point);
  CRecordDatabase& records = m_document.GetRecordDatabase();
  return std::unique_ptr<CPointRecord>(AsPoint(records.DeleteRecordAt(records.FindRecord(&point)).release()));
}

std::unique_ptr<CPointRecord> CPointDatabase::RemovePoint(CPointRecord& point) {
  if (!m_document.GetRecordDatabase().ContainsRecord(&point)) return nullptr;
  CPolyRecordData::OnPointDeleted(point, true);
  return Unfile(point);
}

std::unique_ptr<CPointRecord> CPointDatabase::ReplacePoint(std::unique_ptr<CPointRecord>&& point) {
  CPointRecord* namesake = point && point->IsValid() ? FindPointByName(point->GetName()) : nullptr;
  if (!namesake) return nullptr;
  CPolyRecordData::OnPointReplaced(*namesake, *point, true);
  std::unique_ptr<CPointRecord> replaced = Unfile(*namesake);
  File(std::move(point));
  return replaced;
}

bool CPointDatabase::UnindexPoint(const CPointRecord& point) {
  if (!IsIndexed(point)) return false;
  PointIndexPlaces& places = point.m_indexPlaces;
  places.m_names = {};
  if (point.IsExternalReference()) --m_referencePoints;
  if (places.m_name == m_lastIndexed) m_lastIndexed = m_byName.end();
  if (m_byExactName) m_byExactName->erase(places.m_name->first);
  m_byName.erase(places.m_name);
  if (places.m_id) m_byId.erase(places.m_id);
  return true;
}

bool CPointDatabase::IndexPoint(CPointRecord& point) {
  if (IsIndexed(point)) return false;
  const QString name = point.GetName();
  const std::optional place = FindPlaceInSequence(name);
  const auto [entry, inserted] =
      place ? std::pair(m_byName.emplace_hint(*place, name, &point), true) : m_byName.try_emplace(name, &point);
  if (!inserted) return false;
  if (m_byExactName) m_byExactName->emplace(name, entry);
  m_lastIndexed = entry;
  const CDbId id = point.GetMetaDataId();
  if (id) m_byId[id] = &point;
  PointIndexPlaces& places = point.m_indexPlaces;
  places.m_names = AsOwner();
  places.m_name = entry;
  places.m_id = id;
  if (point.IsExternalReference()) ++m_referencePoints;
  return true;
}

void CPointDatabase::Reserve(std::size_t count) {
  m_byId.reserve(count);
}

void CPointDatabase::ResetIndex() {
  ++m_filling;
  m_byName.clear();
  m_byExactName.reset();
  m_lastIndexed = m_byName.end();
  m_byId.clear();
  m_referencePoints = 0;
}

CPointRecord* CPointDatabase::FindPointByName(const QString& name, bool exact) const {
  return GetPointAt(FindNodeByName(name, exact));
}

CPointDatabase::Position CPointDatabase::FindNodeByName(const QString& name, bool exact) const {
  if (const std::optional place = FindPlaceInSequence(name)) return {m_byName, exact ? m_byName.end() : *place};
  if (!exact) return {m_byName, m_byName.lower_bound(name)};
  // A small job's names are found about as quickly in the ordered index, which then needs nothing beside it.
  if (!m_byExactName && m_byName.size() < kLeastPointsFoundByHash) return {m_byName, m_byName.find(name)};
  const ExactNameIndex& names = ExactNames();
  const auto found = names.find(name);
  return {m_byName, found == names.end() ? m_byName.end() : found->second};
}

const CPointDatabase::ExactNameIndex& CPointDatabase::ExactNames() const {
  if (!m_byExactName) {
    m_byExactName.emplace(m_byName.size());
    for (auto entry = m_byName.cbegin(); entry != m_byName.cend(); ++entry) m_byExactName->emplace(entry->first, entry);
  }
  return *m_byExactName;
}

std::optional<CPointDatabase::NameIndex::const_iterator> CPointDatabase::FindPlaceInSequence(
    const QString& name) const {
  const auto less = m_byName.key_comp();
  if (m_byName.empty()) return std::nullopt;
  if (m_lastIndexed != m_byName.end() && less(m_lastIndexed->first, name)) {
    const auto next = std::next(m_lastIndexed);
    if (next == m_byName.end() || less(name, next->first)) return next;
  }
  if (less(m_byName.rbegin()->first, name)) return m_byName.end();
  return std::nullopt;
}

CPointRecord* CPointDatabase::FindPointById(CDbId metaDataId) const {
  const auto found = m_byId.find(metaDataId);
  return found == m_byId.end() ? nullptr : found->second;
}

CPointRecord* CPointDatabase::GetPointAt(const Position& position) {
  return position ? position.Get()->second : nullptr;
}

CPointRecord* CPointDatabase::GetNext(Position& position) const {
  return position ? GetPointAt(std::exchange(position, position.Next(m_byName))) : nullptr;
}

CPointRecord* CPointDatabase::GetPrev(Position& position) const {
  return position ? GetPointAt(std::exchange(position, position.Previous(m_byName))) : nullptr;
}

int CPointDatabase::CountNonTemporaryPoints() const {
  return GetCount() - static_cast<int>(std::ranges::count_if(Points(), &CPointRecord::IsTemporary));
}

}  // namespace corvane
