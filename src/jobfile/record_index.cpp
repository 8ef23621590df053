#include "jobfile/record_index.h"

#include <algorithm>
#include <array>
#include <limits>
#include <ranges>
#include <utility>

namespace jobfile {
namespace {

// These are replaced often, or recomputed from other records, and nobody wants their earlier states.
constexpr std::array kTypesWithoutHistory{
    RecordType::PointMetaData,    RecordType::Feature, RecordType::Residual,
    RecordType::RepetitionRadial, RecordType::Basemap, RecordType::LevelingReduced,
};

constexpr std::uint32_t kLastNumber = std::numeric_limits<std::uint32_t>::max();

bool KeepsHistory(RecordType type) {
  return std::ranges::find(kTypesWithoutHistory, type) == kTypesWithoutHistory.end();
}

}  // namespace

SurveyFileDatabase::Iterator::Iterator(const SurveyFileDatabase& index, std::size_t slot, TypeFilter includes)
    : m_index(&index), m_includes(includes), m_slot(index.SkipHoles(slot, includes)), m_layout(index.m_layout) {
  m_position = index.PositionOf(m_slot);
}

SurveyFileDatabase::Iterator& SurveyFileDatabase::Iterator::operator++() {
  const std::uint32_t number = m_position.m_number;
  std::size_t next = m_slot + 1;
  if (m_layout != m_index->m_layout) {
    next = number == kLastNumber ? m_index->m_slots.size() : m_index->LowerBound(number + 1);
  }
  *this = Iterator(*m_index, next, m_includes);
  return *this;
}

RecordPosition SurveyFileDatabase::Insert(std::unique_ptr<CSurveyFileRecord> record) {
  record->NumberIfNew();
  const std::uint32_t number = record->GetId().GetNumber();
  CountType(record->GetTypeId(), 1);
  // A copy of a record may bring the history of the original; only a record that it replaces becomes its history.
  record->SetPreviousVersion(nullptr);

  // Records mostly arrive in the order of their numbers, and then take a new slot at the end.
  if (m_slots.empty() || number > m_slots.back().number) {
    const RecordType type = record->GetTypeId();
    m_slots.push_back({number, type, std::move(record)});
    return RecordPosition(number);
  }
  const std::size_t place = LowerBound(number);
  if (m_slots[place].number != number) {
    const RecordType type = record->GetTypeId();
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(place), Slot{number, type, std::move(record)});
    ++m_layout;
    return RecordPosition(number);
  }

  m_slots[place].type = record->GetTypeId();
  std::unique_ptr<CSurveyFileRecord>& slot = m_slots[place].record;
  std::unique_ptr<CSurveyFileRecord> replaced = std::exchange(slot, std::move(record));
  if (!replaced) {
    --m_holes;
    return RecordPosition(number);
  }
  CountType(replaced->GetTypeId(), -1);
  if (!KeepsHistory(slot->GetTypeId())) {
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
  return Find(id) ? RecordPosition(id.GetNumber()) : RecordPosition();
}

std::unique_ptr<CSurveyFileRecord> SurveyFileDatabase::RemoveNode(RecordPosition position) {
  if (!position) return nullptr;
  const std::size_t place = LowerBound(position.m_number);
  if (place == m_slots.size() || m_slots[place].number != position.m_number || !m_slots[place].record) return nullptr;
  std::unique_ptr<CSurveyFileRecord> removed = std::move(m_slots[place].record);
  CountType(removed->GetTypeId(), -1);
  // Holes cost a walk a step each, so they are packed away once they are the most of the slots.
  if (++m_holes > m_slots.size() / 2) PackSlots();
  return removed;
}

void SurveyFileDatabase::PackSlots() {
  std::erase_if(m_slots, [](const Slot& slot) { return !slot.record; });
  m_holes = 0;
  ++m_layout;
}

void SurveyFileDatabase::DeleteAllRecords() {
  m_slots.clear();
  m_holes = 0;
  m_typeCounts.clear();
  ++m_layout;
  m_deadBytes = 0;
}

void SurveyFileDatabase::CountType(RecordType type, int change) {
  const auto entry = m_typeCounts.try_emplace(type).first;
  entry->second += change;
  if (entry->second == 0) m_typeCounts.erase(entry);
}

RecordPosition SurveyFileDatabase::GetFirstPosition() const {
  return PositionOf(SkipHoles(0));
}

RecordPosition SurveyFileDatabase::GetLastPosition() const {
  const auto last = std::ranges::find_if(m_slots | std::views::reverse, [](const Slot& slot) { return !!slot.record; });
  return last == m_slots.rend() ? RecordPosition() : RecordPosition(last->number);
}

CSurveyFileRecord* SurveyFileDatabase::GetAt(RecordPosition position) const {
  if (!position) return nullptr;
  const std::size_t place = LowerBound(position.m_number);
  return place < m_slots.size() && m_slots[place].number == position.m_number ? m_slots[place].record.get() : nullptr;
}

std::size_t SurveyFileDatabase::SlotAfter(RecordPosition position) const {
  if (!position) return 0;
  return position.m_number == kLastNumber ? m_slots.size() : LowerBound(position.m_number + 1);
}

const SurveyFileDatabase::Slot* SurveyFileDatabase::SlotOf(const CDbId& id) const {
  const std::uint32_t number = id.GetNumber();
  if (number == 0) return nullptr;
  const std::size_t place = LowerBound(number);
  return place < m_slots.size() && m_slots[place].number == number ? &m_slots[place] : nullptr;
}

CSurveyFileRecord* SurveyFileDatabase::GetAt(const Iterator& iterator) const {
  return iterator.m_layout == m_layout ? m_slots[iterator.m_slot].record.get() : GetAt(iterator.m_position);
}

CSurveyFileRecord* SurveyFileDatabase::GetNext(RecordPosition& position) const {
  const std::size_t place = position ? SkipHoles(LowerBound(position.m_number)) : m_slots.size();
  if (place == m_slots.size()) {
    position = {};
    return nullptr;
  }
  position = PositionOf(SkipHoles(place + 1));
  return m_slots[place].record.get();
}

SurveyFileDatabase::Range SurveyFileDatabase::From(RecordPosition start) const {
  return From(start, nullptr);
}

SurveyFileDatabase::Range SurveyFileDatabase::From(RecordPosition start, TypeFilter includes) const {
  return {Iterator(*this, LowerBound(start.m_number), includes), end()};
}

std::size_t SurveyFileDatabase::LowerBound(std::uint32_t number) const {
  const auto isBelow = [number](const Slot& slot) { return slot.number < number; };
  const std::size_t count = m_slots.size();
  if (count == 0 || !isBelow(m_slots.front())) return 0;
  if (isBelow(m_slots.back())) return count;

  // The first number is below and the last is not. What was stored last is what is looked up most, and the numbers
  // given out since the last gap follow one another, so a slot as far from the last as its number is from the last
  // number is most often the one.
  const std::size_t fromLast = m_slots.back().number - number;
  if (fromLast < count && m_slots[count - 1 - fromLast].number == number) return count - 1 - fromLast;
  // Otherwise numbers are given out one after another, so the slot's place is about where the number lies between
  // the first and the last; the search widens from there until it brackets the slot, which costs a step or two when
  // the numbers have few gaps and at worst twice a binary search.
  const std::uint64_t spread = m_slots.back().number - m_slots.front().number;
  std::size_t low = (number - m_slots.front().number) * (count - 1) / spread;
  std::size_t high = low;
  if (isBelow(m_slots[low])) {
    for (std::size_t step = 1; isBelow(m_slots[high]); step *= 2) {
      low = high;
      high = std::min(high + step, count - 1);
    }
  } else {
    for (std::size_t step = 1; !isBelow(m_slots[low]); step *= 2) {
      high = low;
      low = low > step ? low - step : 0;
    }
  }
  // Now the slot at `low` is below the number and that at `high` is not.
  const auto first = m_slots.begin() + static_cast<std::ptrdiff_t>(low) + 1;
  const auto last = m_slots.begin() + static_cast<std::ptrdiff_t>(high);
  return static_cast<std::size_t>(std::partition_point(first, last, isBelow) - m_slots.begin());
}

std::size_t SurveyFileDatabase::SkipHoles(std::size_t slot, TypeFilter includes) const {
  while (slot < m_slots.size() && (!m_slots[slot].record || (includes && !includes(m_slots[slot].type)))) ++slot;
  return slot;
}

RecordPosition SurveyFileDatabase::PositionOf(std::size_t slot) const {
  return slot < m_slots.size() ? RecordPosition(m_slots[slot].number) : RecordPosition();
}

}  // namespace jobfile
