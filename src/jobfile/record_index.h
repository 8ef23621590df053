#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "jobfile/record.h"

namespace jobfile {

/// A place in the index, or none. It is only a record number, so it stays good whatever is added or removed: once its
/// record has gone, a walk from it starts at the next one.
class RecordPosition {
 public:
  constexpr RecordPosition() = default;
  explicit operator bool() const { return m_number != 0; }
  friend bool operator==(RecordPosition, RecordPosition) = default;

 private:
  friend class SurveyFileDatabase;
  constexpr explicit RecordPosition(std::uint32_t number) : m_number(number) {}

  std::uint32_t m_number = 0;
};

/// The records of a job in memory, in the order of their numbers, deleted ones included. It owns them, and being const
/// protects which records it holds, not their fields. One thread only.
///
///     for (CSurveyFileRecord& record : index) ...
///     for (CSurveyFileRecord& record : index.From(start)) ...
///
/// The body of such a loop may add, replace and remove records, the current one included. A walk through the records
/// of some classes only, `index.From<CSurveyFileRecordLayer>(start)`, passes the others without reading them.
class SurveyFileDatabase {
 public:
  /// Whether a walk takes records of the type; null takes every record.
  using TypeFilter = bool (*)(RecordType);

  class Iterator {
   public:
    CSurveyFileRecord& operator*() const { return *m_index->GetAt(*this); }
    Iterator& operator++();
    friend bool operator==(const Iterator& left, const Iterator& right) {
      return left.m_index == right.m_index && left.m_position == right.m_position;
    }

   private:
    friend class SurveyFileDatabase;

    /// At the first record that the walk takes at or after the slot.
    Iterator(const SurveyFileDatabase& index, std::size_t slot, TypeFilter includes = nullptr);

    const SurveyFileDatabase* m_index;
    TypeFilter m_includes;
    RecordPosition m_position;
    /// Only used while the slots have kept their places since; otherwise the record is looked up by its number.
    std::size_t m_slot;
    std::uint64_t m_layout;
  };

  struct Range {
    [[nodiscard]] Iterator begin() const { return first; }
    [[nodiscard]] Iterator end() const { return last; }

    Iterator first;
    Iterator last;
  };

  /// Takes the record, numbering it if it has no id. A record of the same number becomes its previous version, or, for
  /// the types that keep no history, is destroyed and counted as dead bytes.
  RecordPosition Insert(std::unique_ptr<CSurveyFileRecord> record);

  /// Null when there is no such record.
  [[nodiscard]] CSurveyFileRecord* Find(const CDbId& id) const;

  /// Null also when the record is of another type, which its slot tells without reading the record: a caller may find
  /// several records and ask the processor for them all before it reads any.
  template <class Record>
  [[nodiscard]] Record* Find(const CDbId& id) const {
    const Slot* slot = SlotOf(id);
    return slot && Record::Includes(slot->type) ? static_cast<Record*>(slot->record.get()) : nullptr;
  }

  /// Whether a record of any of the classes or families is held, deleted ones included. It looks at no record, so a
  /// walk through a large job that only some types need can be left out when none of them is there.
  template <class... Records>
  [[nodiscard]] bool HoldsAny() const {
    return HoldsAnyOf([](RecordType type) { return (Records::Includes(type) || ...); });
  }

  /// How many records of a class or family are held, deleted ones included, counted without looking at any.
  template <class Record>
  [[nodiscard]] std::size_t CountAll() const {
    std::size_t count = 0;
    for (const auto& [type, held] : m_typeCounts) {
      if (Record::Includes(type)) count += static_cast<std::size_t>(held);
    }
    return count;
  }

  /// The records of a class or family that come next after a position (from the first, after none), deleted ones
  /// included, as many as `found` holds, and the position moved to the last of them; fewer only at the end. Records
  /// may be added, replaced and removed between two steps. A walk in such steps reads the slots of the records near
  /// each step's, which the caller may look up next, just before.
  template <class Record>
  std::size_t FindNext(RecordPosition& after, std::span<Record*> found) const {
    std::size_t count = 0;
    for (std::size_t slot = SlotAfter(after); slot < m_slots.size() && count < found.size(); ++slot) {
      const Slot& each = m_slots[slot];
      if (!Record::Includes(each.type) || !each.record) continue;
      found[count++] = static_cast<Record*>(each.record.get());
      after = RecordPosition(each.number);
    }
    return count;
  }

  /// Every record of a class or family, deleted ones included.
  template <class Record>
  [[nodiscard]] std::vector<Record*> FindAll() const {
    std::vector<Record*> found;
    // A walk through the records of a large job is long, and most jobs hold none of most types.
    if (!HoldsAny<Record>()) return found;
    for (const Slot& slot : m_slots) {
      if (Record::Includes(slot.type) && slot.record) found.push_back(static_cast<Record*>(slot.record.get()));
    }
    return found;
  }

  [[nodiscard]] RecordPosition FindNode(const CDbId& id) const;
  /// Hands the record over, with its history; null when there is none at the position.
  std::unique_ptr<CSurveyFileRecord> RemoveNode(RecordPosition position);
  /// Destroys every record and clears the count of dead bytes.
  void DeleteAllRecords();

  [[nodiscard]] RecordPosition GetFirstPosition() const;
  [[nodiscard]] RecordPosition GetLastPosition() const;
  [[nodiscard]] CSurveyFileRecord* GetAt(RecordPosition position) const;
  /// The record at or after the position, which moves on and becomes none after the last record.
  CSurveyFileRecord* GetNext(RecordPosition& position) const;

  [[nodiscard]] Iterator begin() const { return {*this, 0}; }
  [[nodiscard]] Iterator end() const { return {*this, m_slots.size()}; }
  /// The records from a position on; all of them from no position.
  [[nodiscard]] Range From(RecordPosition start) const;
  /// Those of the types that the filter takes only.
  [[nodiscard]] Range From(RecordPosition start, TypeFilter includes) const;
  /// Those of the classes or families only.
  template <class Record, class... Records>
  [[nodiscard]] Range From(RecordPosition start) const {
    return From(start, [](RecordType type) { return Record::Includes(type) || (Records::Includes(type) || ...); });
  }

  [[nodiscard]] std::size_t GetCount() const { return m_slots.size() - m_holes; }
  /// Makes room for this many records in all, as a job that is read is about to bring them.
  void Reserve(std::size_t count) { m_slots.reserve(count); }

  /// The bytes of the file that a compaction would free.
  [[nodiscard]] std::int64_t GetDeadBytes() const { return m_deadBytes; }
  void SetDeadBytes(std::int64_t bytes) { m_deadBytes = bytes; }
  void AddDeadBytes(std::int64_t bytes) { m_deadBytes += bytes; }

 private:
  /// A record under its number. A removed record leaves its slot empty, with the number, until the slots are packed.
  struct Slot {
    std::uint32_t number;
    /// The record's, kept here so that a walk for other types need not read the record.
    RecordType type;
    std::unique_ptr<CSurveyFileRecord> record;
  };

  /// The first slot after the position's number; the first of all after none.
  [[nodiscard]] std::size_t SlotAfter(RecordPosition position) const;
  /// The slot of the record's number; null when there is none.
  [[nodiscard]] const Slot* SlotOf(const CDbId& id) const;
  /// The first slot whose number is not below the given one; the count of slots when there is none.
  [[nodiscard]] std::size_t LowerBound(std::uint32_t number) const;
  /// The first slot at or after the given one that holds a record of a type that the filter takes.
  [[nodiscard]] std::size_t SkipHoles(std::size_t slot, TypeFilter includes = nullptr) const;
  [[nodiscard]] CSurveyFileRecord* GetAt(const Iterator& iterator) const;
  [[nodiscard]] RecordPosition PositionOf(std::size_t slot) const;
  [[nodiscard]] bool HoldsAnyOf(const auto& includes) const {
    return std::ranges::any_of(m_typeCounts, [&includes](const auto& entry) { return includes(entry.first); });
  }
  void CountType(RecordType type, int change);
  void PackSlots();

  /// In the order of the numbers, which is mostly the order in which the records were written, so that a walk through
  /// them reads memory in order and a number is found at about the place that its value predicts.
  std::vector<Slot> m_slots;
  std::size_t m_holes = 0;
  std::int64_t m_deadBytes = 0;
  /// How many records of each type the index holds, none of a type that it does not hold.
  std::unordered_map<RecordType, int> m_typeCounts;
  /// Counts the times that slots moved, which ends every iterator's hold on its slot.
  std::uint64_t m_layout = 0;
};

}  // namespace jobfile
