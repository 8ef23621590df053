#pragma once

#include <array>
#include <iterator>
#include <list>
#include <memory>
#include <ranges>
#include <vector>

#include "corvane/jobdata/record.h"

namespace corvane {

class CPolyRecord;
class CRecordDatabase;
class CSelection;

/// A position in a walk over the records of some kinds. It stays good while other records are added or removed.
class RecordIterator {
 public:
  using value_type = CRecord*;
  using difference_type = std::ptrdiff_t;

  RecordIterator() = default;

  /// Null at the end of the walk.
  CRecord* operator*() const { return m_database ? *m_position : nullptr; }
  RecordIterator& operator++();
  RecordIterator operator++(int);
  bool operator==(const RecordIterator& other) const { return **this == *other; }

 private:
  friend class CRecordDatabase;
  using Position = std::list<CRecord*>::const_iterator;

  RecordIterator(const CRecordDatabase& database, RecordKind kinds, std::size_t list, Position position);
  void SkipFinishedLists();

  const CRecordDatabase* m_database = nullptr;  // null once the walk has ended
  RecordKind m_kinds = RecordKind::None;
  std::size_t m_list = 0;
  Position m_position;
};

[[nodiscard]] inline bool RecordIteratorHasMore(const RecordIterator& iterator) {
  return *iterator != nullptr;
}

/// Files every record of the job by kind, owns them, and keeps the map index and the document told of what comes and
/// goes. Points and layers enter and leave through their own databases. Changed on the user-interface thread only.
class CRecordDatabase {
 public:
  static constexpr int kSelectionBitCount = 32;

  explicit CRecordDatabase(CJobFileDoc& document) : m_document(document) {}
  CRecordDatabase(const CRecordDatabase&) = delete;
  CRecordDatabase& operator=(const CRecordDatabase&) = delete;
  ~CRecordDatabase();

  /// Takes the record over and returns it. A record that is invalid or of no kind is dropped, and the result is null.
  template <std::derived_from<CRecord> Record>
  Record* AddRecord(std::unique_ptr<Record> record) {
    Record* filed = record.get();
    return File(filed, std::move(record)) ? filed : nullptr;
  }
  /// Files a record that stays its caller's, such as the centre line inside a road. Remove it before destroying it.
  bool AddBorrowedRecord(CRecord& record) { return File(&record, nullptr); }

  /// Takes the record out and hands it back; null for an ended walk and for a borrowed record. Removing a point also
  /// destroys the polylines that it has left without segments.
  std::unique_ptr<CRecord> DeleteRecordAt(RecordIterator position);
  /// Destroys every record, and empties the point, layer and picture indexes that refer to them.
  void RemoveAllRecords();

  /// A walk that starts at the record; ended when the record is not filed.
  [[nodiscard]] RecordIterator FindRecord(const CRecord* record) const;
  [[nodiscard]] bool ContainsRecord(const CRecord* record) const {
    return record && record->m_filing.m_database == this;
  }
  /// The filed polyline that has the same geometry serial as the given one.
  [[nodiscard]] CPolyRecord* FindPolylineByKey(const CPolyRecord& polyline) const;
  [[nodiscard]] CPolyRecord* FindPolylineById(CDbId id) const;

  /// Points, polylines, roads, layers and base maps, each in the order in which they were added.
  [[nodiscard]] std::ranges::subrange<RecordIterator> Records(RecordKind kinds = RecordKind::All) const {
    return {GetFirstRecord(kinds), RecordIterator()};
  }
  [[nodiscard]] RecordIterator GetFirstRecord(RecordKind kinds = RecordKind::All) const;
  /// Gives the record and moves on, so the record may be deleted before the walk continues.
  static CRecord* GetNextRecord(RecordIterator& position) { return *position++; }

  [[nodiscard]] int GetRecordCount(RecordKind kinds = RecordKind::All) const;
  [[nodiscard]] int CountRecordsInRect(RecordKind kinds, double left, double top, double right, double bottom,
                                       bool flag) const;

 private:
  friend class CSelection;
  friend class RecordIterator;

  static constexpr std::array kListKinds{RecordKind::Point, RecordKind::Polyline, RecordKind::Road, RecordKind::Layer,
                                         RecordKind::Basemap};

  bool File(CRecord* record, std::unique_ptr<CRecord> owned);
  void DeleteEmptiedPolylines();
  void DestroyRecords();

  void RegisterSelection(CSelection& selection) { m_selections.push_back(&selection); }
  void UnregisterSelection(CSelection& selection) { std::erase(m_selections, &selection); }
  /// The selection bits that registered selections hold.
  [[nodiscard]] std::uint32_t GetSelectionBitsInUse() const;

  CJobFileDoc& m_document;
  std::array<std::list<CRecord*>, kListKinds.size()> m_lists;
  std::vector<CSelection*> m_selections;
};

}  // namespace corvane
