#include "corvane/jobdata/record_database.h"

#include <algorithm>
#include <vector>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/selection.h"
#include "corvane/jobdata/spatial/mapping_database.h"

namespace corvane {
namespace {

CPolyRecord* FindPolyline(const CRecordDatabase& database, auto property, const auto& value) {
  for (CRecord* record : database.Records(RecordKind::Polyline)) {
    CPolyRecord* polyline = AsPolyline(record);
    if (polyline && std::invoke(property, polyline) == value) return polyline;
  }
  return nullptr;
}

}  // namespace

RecordIterator::RecordIterator(const CRecordDatabase& database, RecordKind kinds, std::size_t list, Position position)
    : m_database(&database), m_kinds(kinds), m_list(list), m_position(position) {
  SkipFinishedLists();
}

RecordIterator& RecordIterator::operator++() {
  if (m_database) {
    ++m_position;
    SkipFinishedLists();
  }
  return *this;
}

RecordIterator RecordIterator::operator++(int) {
  const RecordIterator before = *this;
  ++*this;
  return before;
}

void RecordIterator::SkipFinishedLists() {
  const auto& lists = m_database->m_lists;
  while (m_position == lists[m_list].end() || !IncludesKind(m_kinds, CRecordDatabase::kListKinds[m_list])) {
    if (++m_list == lists.size()) {
      m_database = nullptr;
      return;
    }
    m_position = lists[m_list].begin();
  }
}

CRecordDatabase::~CRecordDatabase() {
  while (!m_selections.empty()) m_selections.back()->Detach();
  DestroyRecords();
}

bool CRecordDatabase::File(CRecord* record, std::unique_ptr<CRecord> owned) {
  if (!record || !record->IsValid()) return false;
  const auto* kind = std::ranges::find(kListKinds, record->GetType());
  if (kind == kListKinds.end()) return false;

  // The record keeps where it was filed, so filing it costs no look-up in a table that grows with the job.
  RecordFiling& filing = record->m_filing;
  if (filing.m_database == this) return false;
  const auto list = static_cast<std::size_t>(kind - kListKinds.begin());
  filing.m_position = m_lists[list].insert(m_lists[list].end(), record);
  filing.m_database = this;
  filing.m_list = static_cast<std::uint8_t>(list);
  filing.m_owned = owned.release() != nullptr;
  record->SetOwnerDocument(&m_document);
  // A restored record must not rejoin a selection through a bit that has since been handed to another.
  record->SetFlags(~std::uint32_t{0}, false);

  if (const CPointRecord* point = AsPoint(record)) m_document.OfferDescriptionOf(*point);
  m_document.GetMappingDatabase().UpdatePoint(*record);
  m_document.OnRecordAdded(*record);
  return true;
}

std::unique_ptr<CRecord> CRecordDatabase::DeleteRecordAt(RecordIterator position) {
  CRecord* record = *position;
  if (!ContainsRecord(record)) return nullptr;

  RecordFiling& filing = record->m_filing;
  m_lists[filing.m_list].erase(filing.m_position);
  filing.m_database = nullptr;
  std::unique_ptr<CRecord> owned(filing.m_owned ? record : nullptr);
  m_document.OnRecordRemoved(*record);
  m_document.GetMappingDatabase().RemovePoint(*record);
  if (record->GetType() == RecordKind::Point) DeleteEmptiedPolylines();
  return owned;
}

void CRecordDatabase::DeleteEmptiedPolylines() {
  for (RecordIterator next = GetFirstRecord(RecordKind::Polyline); RecordIteratorHasMore(next);) {
    const RecordIterator position = next++;
    const CPolyRecord* polyline = AsPolyline(*position);
    if (polyline && polyline->IsPolylineRecord() && polyline->IsEmpty()) DeleteRecordAt(position);
  }
}

void CRecordDatabase::RemoveAllRecords() {
  m_document.GetMappingDatabase().Clear();
  m_document.GetPointDatabase().ResetIndex();
  m_document.GetLayerDatabase().ResetIndex();
  m_document.GetPictureDatabase().DeleteAll();
  DestroyRecords();
}

void CRecordDatabase::DestroyRecords() {
  // Roads go before their centre lines, and polylines before the points that they run through. The database is empty
  // by then, so a record that takes a borrowed one out as it dies finds nothing to do.
  const auto lists = std::exchange(m_lists, {});
  for (const auto& list : lists) {
    for (const CRecord* record : list) record->m_filing.m_database = nullptr;
  }
  // What each record is, and whether it is owned, is read before any record goes: a borrowed record, such as a road's
  // centre line, dies with the record that holds it.
  struct Ending {
    CRecord* record;
    const CPointRecord* point;
    bool owned;
  };
  std::vector<Ending> endings;
  for (const auto& list : lists | std::views::reverse) {
    for (CRecord* record : list) endings.push_back({record, AsPoint(record), record->m_filing.m_owned});
  }
  for (const Ending& ending : endings) {
    // A polyline that is not filed here, such as the remembered line, outlives the job and must let go of its points.
    if (ending.point) CPolyRecordData::OnPointDeleted(*ending.point, false);
    if (ending.owned) delete ending.record;
  }
}

RecordIterator CRecordDatabase::FindRecord(const CRecord* record) const {
  if (!ContainsRecord(record)) return {};
  return {*this, RecordKind::All, record->m_filing.m_list, record->m_filing.m_position};
}

CPolyRecord* CRecordDatabase::FindPolylineByKey(const CPolyRecord& polyline) const {
  return FindPolyline(*this, &CPolyRecord::GetRecordKey, polyline.GetRecordKey());
}

CPolyRecord* CRecordDatabase::FindPolylineById(CDbId id) const {
  // No record has the number 0, which the lines drawn for the moment, such as the feature codes' linework, all carry.
  if (id.IsNone()) return nullptr;
  return FindPolyline(*this, &CPolyRecord::GetRecordDbId, id);
}

RecordIterator CRecordDatabase::GetFirstRecord(RecordKind kinds) const {
  return {*this, kinds, 0, m_lists.front().begin()};
}

int CRecordDatabase::GetRecordCount(RecordKind kinds) const {
  std::size_t count = 0;
  for (std::size_t list = 0; list < m_lists.size(); ++list) {
    if (IncludesKind(kinds, kListKinds[list])) count += m_lists[list].size();
  }
  return static_cast<int>(count);
}

int CRecordDatabase::CountRecordsInRect(RecordKind kinds, double left, double top, double right, double bottom,
                                        bool flag) const {
  return static_cast<int>(std::ranges::count_if(
      Records(kinds), [&](const CRecord* record) { return record->IsInsideRect(left, top, right, bottom, flag); }));
}

std::uint32_t CRecordDatabase::GetSelectionBitsInUse() const {
  std::uint32_t bits = 0;
  for (const CSelection* selection : m_selections) bits |= selection->m_mask;
  return bits;
}

}  // namespace corvane
