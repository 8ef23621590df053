#pragma once

#include <cstdint>
#include <vector>

#include "corvane/jobdata/record_database.h"

namespace corvane {

/// A set of job records that costs no memory per record: it borrows one of the 32 selection bits in every record's
/// header. A copy shares the bit, and so the records, of its original. A selection that is detached, or was attached
/// while all 32 bits were taken, is empty and ignores changes.
class CSelection {
 public:
  explicit CSelection(CRecordDatabase* database = nullptr);
  CSelection(const CSelection& other) { *this = other; }
  CSelection& operator=(const CSelection& other);
  ~CSelection() { Detach(); }

  void Attach(CRecordDatabase& database);
  void Detach();

  [[nodiscard]] bool IsAttached() const { return m_database != nullptr; }
  [[nodiscard]] bool Contains(const CRecord& record) const { return record.TestFlags(m_mask); }
  [[nodiscard]] int GetCount() const { return static_cast<int>(GetRecords().size()); }
  /// The records in the database's order. The list is a snapshot, so the job may change while it is walked.
  [[nodiscard]] std::vector<CRecord*> GetRecords(RecordKind kinds = RecordKind::All) const;

  void SetSelected(CRecord& record, bool selected) { record.SetFlags(m_mask, selected); }
  void Clear();
  /// Leaves out temporary points and those of a reference file.
  void SelectAllOfKind(RecordKind kinds);
  void SelectInRect(RecordKind kind, double left, double top, double right, double bottom, bool flag);

 private:
  friend class CRecordDatabase;

  void Join(CRecordDatabase& database, std::uint32_t mask);
  [[nodiscard]] std::ranges::subrange<RecordIterator> Candidates(RecordKind kinds) const;

  CRecordDatabase* m_database = nullptr;
  std::uint32_t m_mask = 0;
};

}  // namespace corvane
