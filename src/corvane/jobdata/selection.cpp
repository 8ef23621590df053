/*
 * Keeps a set of records as one flag bit in each record, while the database knows which bits are
 * taken. Attach and assignment detach first and then join, and joining registers the selection
 * with its bit. Reading and bulk changes walk Candidates, which is empty without a database, so
 * they do nothing when detached.
 */
#include "corvane/jobdata/selection.h"

#include <algorithm>

#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

std::uint32_t LowestClearBit(std::uint32_t bits) {
  // Adding one carries through the low ones to the first zero: 1011 becomes 1100, and the
  // complement leaves 0100. When all bits are taken the sum wraps to zero, and so the mask is
  // zero.
  return ~bits & (bits + 1);
}

}  // namespace

CSelection::CSelection(CRecordDatabase* database) {
  if (database) Attach(*database);
}

CSelection& CSelection::operator=(const CSelection& other) {
  // This also covers self-assignment, where detaching a last holder would clear the very records
  // to be kept.
  if (m_database == other.m_database && m_mask == other.m_mask) return *this;
  Detach();
  if (other.m_database) Join(*other.m_database, other.m_mask);
  return *this;
}

void CSelection::Attach(CRecordDatabase& database) {
  Detach();
  Join(database, LowestClearBit(database.GetSelectionBitsInUse()));
}

void CSelection::Join(CRecordDatabase& database, std::uint32_t mask) {
  m_database = &database;
  m_mask = mask;
  database.RegisterSelection(*this);
}

void CSelection::Detach() {
  if (!m_database) return;
  // Unregistering comes first, so that the bits in use are those of the other holders. The last
  // holder clears its bit from the records, or the next selection given that bit would start with
  // them.
  m_database->UnregisterSelection(*this);
  const bool lastHolder = (m_database->GetSelectionBitsInUse() & m_mask) == 0;
  if (lastHolder) Clear();
  m_database = nullptr;
  m_mask = 0;
}

std::ranges::subrange<RecordIterator> CSelection::Candidates(RecordKind kinds) const {
  return m_database ? m_database->Records(kinds) : std::ranges::subrange<RecordIterator>();
}

std::vector<CRecord*> CSelection::GetRecords(RecordKind kinds) const {
  std::vector<CRecord*> records;
  std::ranges::copy_if(Candidates(kinds), std::back_inserter(records),
                       [this](const CRecord* record) { return Contains(*record); });
  return records;
}

void CSelection::Clear() {
  for (CRecord* record : Candidates(RecordKind::All)) SetSelected(*record, false);
}

void CSelection::SelectAllOfKind(RecordKind kinds) {
  for (CRecord* record : Candidates(kinds)) {
    const CPointRecord* point = AsPoint(record);
    if (!point || !point->IsTemporary()) SetSelected(*record, true);
  }
}

void CSelection::SelectInRect(RecordKind kind, double left, double top, double right, double bottom, bool flag) {
  // A rectangle is tested against one kind of record at a time: a mixture of kinds selects nothing.
  if (kind != RecordKind::Point && kind != RecordKind::Polyline && kind != RecordKind::Road) return;
  for (CRecord* record : Candidates(kind)) {
    if (record->IsInsideRect(left, top, right, bottom, flag)) SetSelected(*record, true);
  }
}

}  // namespace corvane
