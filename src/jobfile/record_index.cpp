#include "jobfile/record_index.h"

#include <algorithm>
#include <array>
#include <utility>

namespace jobfile {
namespace {

// These are replaced often, or recomputed from other records, and nobody wants their earlier states.
constexpr std::array kTypesWithoutHistory{
    RecordType::PointMetaData,    RecordType::Feature, RecordType::Residual,
    RecordType::RepetitionRadial, RecordType::Basemap, RecordType::LevelingReduced,
};

bool KeepsHistory(RecordType type) {
  return std::ranges::find(kTypesWithoutHistory, type) == kTypesWithoutHistory.end();
}

}  // namespace

SurveyFileDatabase::Iterator::Iterator(const SurveyFileDatabase& index, Entry entry)
    : m_index(&index), m_position(index.PositionOf(entry)), m_entry(entry), m_removals(index.m_removals) {}

SurveyFileDatabase::Iterator& SurveyFileDatabase::Iterator::operator++() {
  *this = Iterator(*m_index, IsEntryValid() ? std::next(m_entry) : m_index->m_records.upper_bound(m_position.m_number));
  return *this;
}

RecordPosition SurveyFileDatabase::Insert(std::unique_ptr<CSurveyFileRecord> record) {
  record->NumberIfNew();
  const std::uint32_t number = record->GetId().GetNumber();

  // Records mostly arrive in the order of their numbers, which the hint makes constant time.
  const auto entry = m_records.try_emplace(m_records.end(), number);
  m_entries.try_emplace(number, entry);
  std::unique_ptr<CSurveyFileRecord>& slot = entry->second;
  std::unique_ptr<CSurveyFileRecord> replaced = std::exchange(slot, std::move(record));
  if (replaced) CountType(replaced->GetTypeId(), -1);
  CountType(slot->GetTypeId(), 1);
  if (replaced && !KeepsHistory(slot->GetTypeId())) {
    m_deadBytes += replaced->GetSizeOnDisk();
    replaced.reset();
  }
  slot->SetPreviousVersion(std::move(replaced));
  return RecordPosition(number);
}

CSurveyFileRecord* SurveyFileDatabase::Find(const CDbId& id) const {
  return GetAt(RecordPosition(id.GetNumber()));
}

RecordPosition SurveyFileDatabase::FindNode(const CDbId& id) const {
  return m_entries.contains(id.GetNumber()) ? RecordPosition(id.GetNumber()) : RecordPosition();
}

std::unique_ptr<CSurveyFileRecord> SurveyFileDatabase::RemoveNode(RecordPosition position) {
  auto node = m_records.extract(position.m_number);
  if (!node) return nullptr;
  m_entries.erase(position.m_number);
  CountType(node.mapped()->GetTypeId(), -1);
  ++m_removals;
  return std::move(node.mapped());
}

void SurveyFileDatabase::DeleteAllRecords() {
  m_records.clear();
  m_entries.clear();
  m_typeCounts.clear();
  ++m_removals;
  m_deadBytes = 0;
}

void SurveyFileDatabase::CountType(RecordType type, int change) {
  const auto entry = m_typeCounts.try_emplace(type).first;
  entry->second += change;
  if (entry->second == 0) m_typeCounts.erase(entry);
}

RecordPosition SurveyFileDatabase::GetFirstPosition() const {
  return PositionOf(m_records.begin());
}

RecordPosition SurveyFileDatabase::GetLastPosition() const {
  return m_records.empty() ? RecordPosition() : RecordPosition(m_records.rbegin()->first);
}

CSurveyFileRecord* SurveyFileDatabase::GetAt(RecordPosition position) const {
  const auto entry = m_entries.find(position.m_number);
  return entry == m_entries.end() ? nullptr : entry->second->second.get();
}

CSurveyFileRecord* SurveyFileDatabase::GetNext(RecordPosition& position) const {
  const auto entry = position ? m_records.lower_bound(position.m_number) : m_records.end();
  if (entry == m_records.end()) {
    position = {};
    return nullptr;
  }
  position = PositionOf(std::next(entry));
  return entry->second.get();
}

SurveyFileDatabase::Range SurveyFileDatabase::From(RecordPosition start) const {
  return {Iterator(*this, m_records.lower_bound(start.m_number)), end()};
}

RecordPosition SurveyFileDatabase::PositionOf(Records::const_iterator entry) const {
  return entry == m_records.end() ? RecordPosition() : RecordPosition(entry->first);
}

}  // namespace jobfile
