/*
 * Keeps the job file and the record index in step while records are written, copied and purged,
 * and builds notes and external file records on top of that. The Store methods write to the file
 * first and index afterwards, whereas WriteRecords is given records from AddNewRecord and takes
 * the new ones out of the index if the write fails. Purging marks the file before it drops the
 * index node. AddRecord, when the id is already known, and PurgeRecord also tell m_derivations of
 * the change.
 */
#include <algorithm>
#include <iterator>
#include <vector>

#include <QDateTime>

#include "corvane/document/derivation_index.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/format/time_format.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kTimeStampNote{6826};

// Both tests matter: a record that has a place in the file or an earlier version stays indexed
// after a failed write, and just the wholly new ones are withdrawn.
bool IsNewAndUnwritten(const CSurveyFileRecord& record) {
  return record.GetFilePosition() == 0 && !record.GetPreviousVersion();
}

}  // namespace

RecordPosition CCorvaneDoc::AddRecord(std::unique_ptr<CSurveyFileRecord> record) {
  // Looked up before the insert, since afterwards the id would be found every time and a new
  // record would pass for a changed one.
  if (FindRecord(record->GetId())) m_derivations->OnRecordChanged(*record);
  return m_RecordIndex.Insert(std::move(record));
}

bool CCorvaneDoc::WriteRecords(std::initializer_list<CSurveyFileRecord*> records) {
  return WriteRecords(std::span(records.begin(), records.size()));
}

bool CCorvaneDoc::WriteRecords(std::span<CSurveyFileRecord* const> records) {
  CSurveyFileDelayWriteHelper writes(*this);
  std::vector<CSurveyFileRecord*> present;
  // Callers may pass null entries; they are left out here and skipped again in the clean-up below.
  std::ranges::copy_if(records, std::back_inserter(present), [](const CSurveyFileRecord* record) { return record; });
  if (m_JobFile.WriteRecords(present)) return writes.Finish();

  // After a failure the new records are gone from the index, so callers must not go on using them;
  // the methods below return an empty id or null instead.
  for (const CSurveyFileRecord* record : records) {
    if (record && IsNewAndUnwritten(*record)) m_RecordIndex.RemoveNode(m_RecordIndex.FindNode(record->GetId()));
  }
  return false;
}

// A failed write leaves the index untouched, and the record is destroyed with the argument.
bool CCorvaneDoc::StoreRecord(std::unique_ptr<CSurveyFileRecord> record) {
  if (!record || !m_JobFile.WriteRecord(*record)) return false;
  AddRecord(std::move(record));
  return true;
}

bool CCorvaneDoc::StoreRecords(RecordBatch records) {
  if (records.empty()) return true;
  std::vector<CSurveyFileRecord*> written;
  written.reserve(records.size());
  // These are borrowed pointers; the batch keeps ownership until the loop below moves each record
  // into the index.
  std::ranges::transform(records, std::back_inserter(written), &std::unique_ptr<CSurveyFileRecord>::get);
  // Without a point reduction, which is written over its old place, the file appends them all in one write.
  if (!m_JobFile.WriteRecords(written)) return false;
  for (std::unique_ptr<CSurveyFileRecord>& record : records) AddRecord(std::move(record));
  return true;
}

CDbId CCorvaneDoc::StoreCopyOf(const CSurveyFileRecord& record) {
  std::unique_ptr<CSurveyFileRecord> copy = record.Clone();
  copy->NumberIfNew();
  // The id is read before the move, which leaves copy null.
  const CDbId id = copy->GetId();
  return StoreRecord(std::move(copy)) ? id : CDbId();
}

// Affects the index alone: nothing is marked in the file and m_derivations is not told. Other
// record types pass through unchanged, so the recalculation can offer whatever record it meets.
void CCorvaneDoc::DropMapRecordFromIndex(const CSurveyFileRecord& record) {
  const RecordType type = record.GetTypeId();
  if (type == RecordType::Polyline || type == RecordType::Alignment || type == RecordType::Basemap ||
      type == RecordType::Dtm) {
    m_RecordIndex.RemoveNode(m_RecordIndex.FindNode(record.GetId()));
  }
}

bool CCorvaneDoc::PurgeRecord(CSurveyFileRecord* record) {
  if (!record) return false;
  CSurveyFileDelayWriteHelper writes(*this);
  // The newest mark alone makes a load drop every version, so a failure further on leaves nothing half purged.
  if (!m_JobFile.PurgeRecord(*record)) return false;
  m_derivations->OnRecordChanged(*record);
  m_RecordIndex.AddDeadBytes(record->GetSizeOnDisk());
  // A failure on an older version does not stop the purge; its bytes are just not counted as dead.
  for (CSurveyFileRecord* older = record->GetPreviousVersion(); older; older = older->GetPreviousVersion()) {
    if (m_JobFile.PurgeRecord(*older)) m_RecordIndex.AddDeadBytes(older->GetSizeOnDisk());
  }
  // The node goes last because the steps above still read the record and its chain of versions.
  m_RecordIndex.RemoveNode(m_RecordIndex.FindNode(record->GetId()));
  return writes.Finish();
}

bool CCorvaneDoc::PurgeRecordAndNotes(CSurveyFileRecord* record) {
  // Notes go first, while the record's id can still be read. If one of them cannot be purged the
  // record stays, though notes purged before it are not brought back.
  return record && PurgeLinkedNotes(record->GetId()) && PurgeRecord(record);
}

bool CCorvaneDoc::PurgeLinkedNotes(const CDbId& id) {
  // Without this test, notes linked to no record would match the empty id and be purged.
  if (id.IsNone()) return true;
  CSurveyFileDelayWriteHelper writes(*this);
  // FindAll gives a vector of its own, so purging a note inside the loop does not disturb the
  // iteration.
  for (CSurveyFileRecordNote* note : m_RecordIndex.FindAll<CSurveyFileRecordNote>()) {
    const bool isShown = note->m_type == NoteType::Program || note->m_type == NoteType::User;
    if (note->m_linkedRecord == id && isShown && !note->IsDeleted() && !PurgeRecord(note)) return false;
  }
  return writes.Finish();
}

bool CCorvaneDoc::PurgeRepetitionObservation(const CDbId& id) {
  CSurveyFileRecord* record = FindRecord(id);
  // A record that is already gone counts as success; one of another type is refused.
  return !record || (record->GetTypeId() == RecordType::RepetitionObservation && PurgeRecord(record));
}

bool CCorvaneDoc::PurgePointRecord(const CDbId& id, const QString& pointName, const QString& code) {
  if (id.IsNone() || pointName.isEmpty() || code.isEmpty()) return false;
  const CPointRecord* point = GetPointDatabase().FindPointByName(pointName);
  // The name only guards the purge, and what is purged is the record with the given id. An unknown
  // point name succeeds without purging, while a point without metadata fails.
  return !point || (point->GetMetaDataId() && PurgeRecord(FindRecord(id)));
}

CDbId CCorvaneDoc::AddExternalFileRecord(const QString& fileName, ExternalFileType type, const CDbId& linkedRecord) {
  auto& file = AddNewRecord(CSurveyFileRecordExternalFile(type, fileName, linkedRecord));
  // Assignment replaces all the flags, where the variant below changes ViewerOption and keeps the
  // others as constructed.
  file.m_fileFlags = ExternalFileFlag::InUse;
  return WriteRecords({&file}) ? file.GetId() : CDbId();
}

CDbId CCorvaneDoc::AddExternalFileRecordWithFlag(const QString& fileName, ExternalFileType type,
                                                 const CDbId& linkedRecord, bool flag) {
  auto& file = AddNewRecord(CSurveyFileRecordExternalFile(type, fileName, linkedRecord));
  file.m_fileFlags.setFlag(ExternalFileFlag::ViewerOption, flag);
  return WriteRecords({&file}) ? file.GetId() : CDbId();
}

bool CCorvaneDoc::PurgeExternalFileRecords(const QString& fileName) {
  // Stops at the first record that cannot be purged, leaving the rest in place; with no matching
  // name the result is true.
  return std::ranges::all_of(m_RecordIndex.FindAll<CSurveyFileRecordExternalFile>(), [&](auto* file) {
    return file->m_fileName.compare(fileName, Qt::CaseInsensitive) != 0 || PurgeRecord(file);
  });
}

bool CCorvaneDoc::AddNote(NoteType type, const QString& text, const CDbId& linkedRecord) {
  return AddNoteRecord(type, text, linkedRecord) != nullptr;
}

CSurveyFileRecordNote* CCorvaneDoc::AddNoteRecord(NoteType type, const QString& text, const CDbId& linkedRecord) {
  auto& note = AddNewRecord(CSurveyFileRecordNote(type, linkedRecord, text));
  return WriteRecords({&note}) ? &note : nullptr;
}

CDbId CCorvaneDoc::AddNoteGetId(NoteType type, const QString& text, const CDbId& linkedRecord) {
  const CSurveyFileRecordNote* note = AddNoteRecord(type, text, linkedRecord);
  return note ? note->GetId() : CDbId();
}

CSurveyFileRecordNote* CCorvaneDoc::AddTimeStampNote() {
  // Going through whole seconds drops the milliseconds, so the time handed to the formatter always
  // has zero there.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  return AddNoteRecord(NoteType::Program, FormatResourceStringValue(kTimeStampNote, FormatDate(now.date()),
                                                                    FormatTimeOfDayMs(now.time())));
}

std::vector<CSurveyFileRecordNote*> CCorvaneDoc::FindNotesOfRecord(const CSurveyFileRecord& record) const {
  if (record.GetId().IsNone()) return {};
  std::vector notes = m_RecordIndex.FindAll<CSurveyFileRecordNote>();
  // Deleted notes are not filtered out here, unlike in PurgeLinkedNotes.
  std::erase_if(notes, [&record](const CSurveyFileRecordNote* note) { return note->m_linkedRecord != record.GetId(); });
  return notes;
}

}  // namespace corvane
