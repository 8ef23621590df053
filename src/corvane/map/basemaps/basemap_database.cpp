/*
 * Keeps an ordered index of base-map records whose ownership passes to the job's record database.
 * Adding files a record there first, then indexes the raw pointer under its sort order. Removing,
 * renumbering and swapping keep each map key equal to its record's own order, then write changed
 * records through SaveChanged.
 */
#include "corvane/map/basemaps/basemap_database.h"

#include <vector>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/record_database.h"

namespace corvane {

CBasemapRecord* CBasemapDatabase::Add(std::unique_ptr<CBasemapRecord> record) {
  if (!record || !record->IsValid() || m_records.contains(record->GetSortOrder())) return nullptr;
  // Read before the move below, which leaves `record` empty.
  const std::int32_t order = record->GetSortOrder();
  CBasemapRecord* filed = m_document.GetRecordDatabase().AddRecord(std::move(record));
  if (filed) m_records.emplace(order, filed);
  return filed;
}

std::unique_ptr<CBasemapRecord> CBasemapDatabase::Remove(const CBasemapRecord& record) {
  // The order alone is not enough: a different record filed under the same order must stay.
  const auto node = m_records.find(record.GetSortOrder());
  if (node == m_records.end() || node->second != &record) return nullptr;
  m_records.erase(node);

  CRecordDatabase& records = m_document.GetRecordDatabase();
  std::unique_ptr<CRecord> taken = records.DeleteRecordAt(records.FindRecord(&record));
  if (!taken) return nullptr;
  (void)Renumber();
  return std::unique_ptr<CBasemapRecord>(static_cast<CBasemapRecord*>(taken.release()));
}

bool CBasemapDatabase::Renumber() {
  std::vector<CBasemapRecord*> ordered;
  // Copied out first, as Records() is a view of the map that is cleared next. Orders 0, 2, 3
  // become 0, 1, 2.
  for (CBasemapRecord* record : Records()) ordered.push_back(record);
  m_records.clear();
  std::int32_t order = 0;
  for (CBasemapRecord* record : ordered) {
    record->SetSortOrder(order);
    m_records.emplace(order++, record);
  }
  return SaveChanged();
}

bool CBasemapDatabase::SaveChanged() {
  bool written = true;
  for (CBasemapRecord* record : Records()) {
    // `written` comes last so that one failure does not keep later records from being written.
    // Without a writer, a changed record counts as a failure.
    if (record->IsChanged()) written = m_write && m_write(*record) && written;
  }
  return written;
}

bool CBasemapDatabase::Swap(std::int32_t a, std::int32_t b) {
  const auto first = m_records.find(a);
  const auto second = m_records.find(b);
  if (first == m_records.end() || second == m_records.end()) return false;
  // Keys stay put and the pointers trade places, so each record must then be given its new key.
  std::swap(first->second, second->second);
  first->second->SetSortOrder(a);
  second->second->SetSortOrder(b);
  return SaveChanged();
}

bool CBasemapDatabase::MoveUp(std::int32_t n) {
  return n >= 0 && n + 1 < GetCount() && Swap(n, n + 1);
}

bool CBasemapDatabase::MoveDown(std::int32_t n) {
  return n > 0 && n < GetCount() && Swap(n, n - 1);
}

CBasemapRecord* CBasemapDatabase::Find(std::int32_t sortOrder) const {
  const auto found = m_records.find(sortOrder);
  return found == m_records.end() ? nullptr : found->second;
}

CBasemapRecord* CBasemapDatabase::FindByRecordId(const jobfile::CDbId& id) const {
  if (id.IsNone()) return nullptr;
  for (CBasemapRecord* record : Records()) {
    if (record->GetRecordId() == id) return record;
  }
  return nullptr;
}

}  // namespace corvane
