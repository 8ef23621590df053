#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ranges>

#include "corvane/map/basemaps/basemap_record.h"

namespace corvane {

class CJobFileDoc;

/// The job's base maps in drawing order. A record's sort order is its key, and equals the position of its loaded base
/// map in the base-map set, so every change of order here is made there too. The job's record database owns the
/// records; this files them there and takes them out again. Changed on the user-interface thread only.
class CBasemapDatabase {
 public:
  /// Writes a record to the job, superseding its earlier copy, and clears its changed flag.
  using Writer = std::function<bool(CBasemapRecord&)>;

  explicit CBasemapDatabase(CJobFileDoc& document, Writer write = {})
      : m_document(document), m_write(std::move(write)) {}
  CBasemapDatabase(const CBasemapDatabase&) = delete;
  CBasemapDatabase& operator=(const CBasemapDatabase&) = delete;

  void SetWriter(Writer write) { m_write = std::move(write); }

  /// Files the record under its sort order, here and in the record database. Null, and the record dropped, when the
  /// order is taken.
  CBasemapRecord* Add(std::unique_ptr<CBasemapRecord> record);
  /// Takes the record out of both databases and renumbers the rest, writing those whose order changed. Null when the
  /// record is not held here.
  std::unique_ptr<CBasemapRecord> Remove(const CBasemapRecord& record);
  /// Forgets every record without touching the record database, which is about to be emptied with the job.
  void Clear() { m_records.clear(); }

  /// Swaps the records at n and n + 1, and writes both.
  bool MoveUp(std::int32_t n);
  /// Swaps the records at n and n - 1, and writes both.
  bool MoveDown(std::int32_t n);
  /// Gives the records the orders 0, 1, 2, ... that they already have among themselves, and writes those changed.
  bool Renumber();
  /// Writes every changed record, in drawing order. False when one could not be written.
  bool SaveChanged();

  [[nodiscard]] CBasemapRecord* Find(std::int32_t sortOrder) const;
  /// Null for none, and for no id.
  [[nodiscard]] CBasemapRecord* FindByRecordId(const jobfile::CDbId& id) const;
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_records.size()); }
  [[nodiscard]] bool IsEmpty() const { return m_records.empty(); }
  /// The records in drawing order.
  [[nodiscard]] auto Records() const { return m_records | std::views::values; }

  [[nodiscard]] static int CompareSortOrders(std::int32_t a, std::int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

 private:
  bool Swap(std::int32_t a, std::int32_t b);

  CJobFileDoc& m_document;
  Writer m_write;
  std::map<std::int32_t, CBasemapRecord*> m_records;
};

}  // namespace corvane
