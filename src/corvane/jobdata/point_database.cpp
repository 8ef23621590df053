#include "corvane/jobdata/point_database.h"

#include <algorithm>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/record_database.h"

namespace corvane {
namespace {

/// From this many points on, names are found through a hash of them rather than a search of the ordered index.
constexpr std::size_t kLeastPointsFoundByHash = 2048;
/// Points are found by the numbers of their records in an array as long as the highest number, up to this many
/// numbers or so many for each point, whichever is more; a number beyond, as a file with a large gap in its
/// numbering may give, goes into a hash.
constexpr std::size_t kLeastNumbersInArray = 65536;
constexpr std::size_t kNumbersInArrayPerPoint = 32;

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
  if (m_byExactName) {
    HashUnhashedNames();
    m_byExactName->erase(places.m_name->first);
  }
  m_byName.erase(places.m_name);
  if (places.m_id) UnfileId(places.m_id);
  return true;
}

bool CPointDatabase::IndexPoint(CPointRecord& point) {
  if (IsIndexed(point)) return false;
  const QString name = point.GetName();
  const std::optional place = FindPlaceInSequence(name);
  const auto [entry, inserted] =
      place ? std::pair(m_byName.emplace_hint(*place, name, &point), true) : m_byName.try_emplace(name, &point);
  if (!inserted) return false;
  if (m_byExactName) {
    if (place) {
      m_unhashed.push_back(entry);
    } else {
      m_byExactName->emplace(name, entry);
    }
  }
  m_lastIndexed = entry;
  const CDbId id = point.GetMetaDataId();
  if (id) FileId(id, point);
  PointIndexPlaces& places = point.m_indexPlaces;
  places.m_names = AsOwner();
  places.m_name = entry;
  places.m_id = id;
  if (point.IsExternalReference()) ++m_referencePoints;
  return true;
}

void CPointDatabase::Reserve(std::size_t count, std::size_t highestNumber) {
  m_byNumber.reserve(std::min(highestNumber + 1, NumbersInArray(count)));
}

std::size_t CPointDatabase::NumbersInArray(std::size_t points) {
  return std::max(kLeastNumbersInArray, kNumbersInArrayPerPoint * points);
}

void CPointDatabase::FileId(CDbId id, CPointRecord& point) {
  const std::size_t number = id.GetNumber();
  if (number >= m_byNumber.size()) {
    if (number >= NumbersInArray(m_byName.size())) {
      m_byFarId[id] = &point;
      return;
    }
    m_byNumber.resize(number + 1);
  }
  m_byNumber[number] = &point;
}

void CPointDatabase::UnfileId(CDbId id) {
  const std::size_t number = id.GetNumber();
  if (number < m_byNumber.size()) m_byNumber[number] = nullptr;
  if (!m_byFarId.empty()) m_byFarId.erase(id);
}

void CPointDatabase::ResetIndex() {
  ++m_filling;
  m_byName.clear();
  m_byExactName.reset();
  m_unhashed.clear();
  m_lastIndexed = m_byName.end();
  m_byNumber.clear();
  m_byFarId.clear();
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
  return {m_byName, FindHashedName(name)};
}

CPointDatabase::NameIndex::const_iterator CPointDatabase::FindHashedName(const QString& name) const {
  // The name indexed last is the one most often waiting, as a shot's point is looked up once it is stored.
  if (m_lastIndexed != m_byName.end() && PointNameEqual()(m_lastIndexed->first, name)) return m_lastIndexed;
  const ExactNameIndex& names = ExactNames();
  auto found = names.find(name);
  if (found == names.end() && !m_unhashed.empty()) {
    HashUnhashedNames();
    found = names.find(name);
  }
  return found == names.end() ? m_byName.end() : found->second;
}

void CPointDatabase::HashUnhashedNames() const {
  for (const NameIndex::const_iterator entry : m_unhashed) m_byExactName->emplace(entry->first, entry);
  m_unhashed.clear();
}

const CPointDatabase::ExactNameIndex& CPointDatabase::ExactNames() const {
  if (!m_byExactName) {
    m_byExactName.emplace(m_byName.size());
    m_unhashed.clear();
    for (auto entry = m_byName.cbegin(); entry != m_byName.cend(); ++entry) m_byExactName->emplace(entry->first, entry);
  }
  return *m_byExactName;
}

std::optional<CPointDatabase::NameIndex::const_iterator> CPointDatabase::FindPlaceInSequence(
    const QString& name) const {
  const auto less = m_byName.key_comp();
  if (m_byName.empty()) return std::nullopt;
  // The end first: the node after the last one is found only by climbing the tree to its root.
  if (less(m_byName.rbegin()->first, name)) return m_byName.end();
  if (m_lastIndexed != m_byName.end() && less(m_lastIndexed->first, name)) {
    const auto next = std::next(m_lastIndexed);
    if (less(name, next->first)) return next;
  }
  return std::nullopt;
}

CPointRecord* CPointDatabase::FindPointById(CDbId metaDataId) const {
  const std::size_t number = metaDataId.GetNumber();
  if (number < m_byNumber.size() && m_byNumber[number]) return m_byNumber[number];
  // A number beyond the array when it was filed may lie within it now.
  if (m_byFarId.empty()) return nullptr;
  const auto found = m_byFarId.find(metaDataId);
  return found == m_byFarId.end() ? nullptr : found->second;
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
