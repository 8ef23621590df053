#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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
/// The body of such a loop may add, replace and remove records, the current one included.
class SurveyFileDatabase {
 public:
  class Iterator {
   public:
    CSurveyFileRecord& operator*() const {
      return *(IsEntryValid() ? m_entry->second.get() : m_index->GetAt(m_position));
    }
    Iterator& operator++();
    friend bool operator==(const Iterator& left, const Iterator& right) {
      return left.m_index == right.m_index && left.m_position == right.m_position;
    }

   private:
    friend class SurveyFileDatabase;
    using Entry = std::map<std::uint32_t, std::unique_ptr<CSurveyFileRecord>>::const_iterator;

    Iterator(const SurveyFileDatabase& index, Entry entry);
    /// The entry is kept so that a step costs nothing; it is only used while no record has left the index since.
    bool IsEntryValid() const { return m_removals == m_index->m_removals; }

    const SurveyFileDatabase* m_index;
    RecordPosition m_position;
    Entry m_entry;
    std::uint64_t m_removals;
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

  /// Null also when the record is of another type.
  template <class Record>
  [[nodiscard]] Record* Find(const CDbId& id) const {
    return RecordCast<Record>(Find(id));
  }

  /// Whether a record of any of the classes or families is held, deleted ones included. It looks at no record, so a
  /// walk through a large job that only some types need can be left out when none of them is there.
  template <class... Records>
  [[nodiscard]] bool HoldsAny() const {
    return HoldsAnyOf([](RecordType type) { return (Records::Includes(type) || ...); });
  }

  /// Every record of a class or family, deleted ones included.
  template <class Record>
  [[nodiscard]] std::vector<Record*> FindAll() const {
    std::vector<Record*> found;
    // A walk through the records of a large job is long, and most jobs hold none of most types.
    if (!HoldsAny<Record>()) return found;
    for (const auto& [number, record] : m_records) {
      if (Record* typed = RecordCast<Record>(record.get())) found.push_back(typed);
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

  [[nodiscard]] Iterator begin() const { return {*this, m_records.begin()}; }
  [[nodiscard]] Iterator end() const { return {*this, m_records.end()}; }
  /// The records from a position on; all of them from no position.
  [[nodiscard]] Range From(RecordPosition start) const;

  [[nodiscard]] std::size_t GetCount() const { return m_records.size(); }

  /// The bytes of the file that a compaction would free.
  [[nodiscard]] std::int64_t GetDeadBytes() const { return m_deadBytes; }
  void SetDeadBytes(std::int64_t bytes) { m_deadBytes = bytes; }
  void AddDeadBytes(std::int64_t bytes) { m_deadBytes += bytes; }

 private:
  using Records = std::map<std::uint32_t, std::unique_ptr<CSurveyFileRecord>>;

  [[nodiscard]] RecordPosition PositionOf(Records::const_iterator entry) const;
  [[nodiscard]] bool HoldsAnyOf(const auto& includes) const {
    return std::ranges::any_of(m_typeCounts, [&includes](const auto& entry) { return includes(entry.first); });
  }
  void CountType(RecordType type, int change);

  Records m_records;
  /// The entry of each number, as a look-up in a hash costs a fraction of one through the ordered records.
  std::unordered_map<std::uint32_t, Records::iterator> m_entries;
  std::int64_t m_deadBytes = 0;
  /// How many records of each type the index holds, none of a type that it does not hold.
  std::unordered_map<RecordType, int> m_typeCounts;
  /// Counts the times that records left, which ends every iterator's hold on its entry.
  std::uint64_t m_removals = 0;
};

}  // namespace jobfile
