#include "jobfile/survey_file_reader.h"

#include <algorithm>
#include <utility>

#include <QtEndian>

#include "jobfile/record_codec.h"
#include "jobfile/record_index.h"
#include "jobfile/survey_file.h"

namespace jobfile {
namespace {

void CountRecord(RecordCounts& counts, RecordType type, RecordFlags flags) {
  ++counts.records;
  if (flags.testAnyFlags(kPurged)) return;
  if (type == RecordType::PointMetaData) ++counts.points;
  if (type == RecordType::Polyline) ++counts.polylines;
  if (type == RecordType::Alignment) ++counts.alignments;
}

}  // namespace

SurveyFileReader::SurveyFileReader(CSurveyFile& file, SurveyFileDatabase& index, ProgressCallback onProgress)
    : m_file(file), m_index(index), m_onProgress(std::move(onProgress)) {}

RecordCounts SurveyFileReader::PreScan() {
  RecordCounts counts;
  if (!ReadContents()) return counts;
  for (FilePosition position = m_file.m_firstRecord; position < m_contents->size();) {
    const std::optional<RecordHead> head = DecodeRecordHead(BytesFrom(position));
    if (!head || head->number == 0) break;
    position += head->GetRecordSize();
    if (position <= m_contents->size()) CountRecord(counts, head->type, head->flags);
  }
  return counts;
}

LoadResult SurveyFileReader::Load() {
  if (!ReadContents()) return LoadResult::Failed;
  m_droppedUnfinishedWrite = false;
  LoadResult result = LoadResult::Complete;
  ReadProgress progress{.position = m_file.m_firstRecord, .counts = {}};

  while (progress.position < m_contents->size()) {
    if (std::unique_ptr<CSurveyFileRecord> record = DecodeAt(progress.position)) {
      progress.position += record->GetSizeOnDisk();
      if (TakesNumberOfAnotherKind(*record)) {
        m_index.AddDeadBytes(record->GetSizeOnDisk());
        result = LoadResult::GotPastDamage;
      } else {
        CountRecord(progress.counts, record->GetTypeId(), record->GetRecordFlags());
        Keep(std::move(record));
      }
    } else if (!DropUnfinishedWriteAt(progress.position)) {
      const FilePosition resumed = SkipDamage(progress.position);
      m_index.AddDeadBytes(resumed - progress.position);
      progress.position = resumed;
      if (resumed == m_contents->size()) m_file.m_endsInDamage = true;
      result = LoadResult::GotPastDamage;
    }
    if (m_onProgress && !m_onProgress(progress)) return LoadResult::Cancelled;
  }

  m_file.m_position = m_contents->size();
  m_contents.reset();
  return result;
}

bool SurveyFileReader::ReadContents() {
  if (!m_contents) m_contents = m_file.ReadAt(0, m_file.GetSize());
  return m_contents.has_value();
}

QByteArrayView SurveyFileReader::BytesFrom(FilePosition position) const {
  return QByteArrayView(*m_contents).sliced(position);
}

std::unique_ptr<CSurveyFileRecord> SurveyFileReader::DecodeAt(FilePosition position) const {
  std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(BytesFrom(position), m_file.GetSurplusRule());
  if (record) record->SetFilePosition(position);
  return record;
}

/// Stricter than decoding, since here any bytes at all are tried as a record.
bool SurveyFileReader::IsCredibleRecordAt(FilePosition position) const {
  const std::optional<RecordHead> head = DecodeRecordHead(BytesFrom(position));
  return head && IsKnownRecordType(head->type) && IsCredibleTime(head->time) && AreWrittenFlags(head->flags) &&
         DecodeAt(position);
}

/// Where reading can go on: at the next sound record, or at the end of the file.
FilePosition SurveyFileReader::SkipDamage(FilePosition damage) const {
  const FilePosition end = m_contents->size();

  // A record of an unknown type is passed by its length, if that leads somewhere. Any other length is under suspicion.
  // A length that leads to a write cut off at the end leads to the end, as the load will cut that write off: the next
  // load then passes the record by its length too, and finds what this one found.
  if (const auto head = DecodeRecordHead(BytesFrom(damage)); head && !IsKnownRecordType(head->type)) {
    const FilePosition next = damage + head->GetRecordSize();
    const bool leadsToCutOffWrite = next < end && IsUnfinishedRecordAt(next) && SkipDamage(next) == end;
    if (next == end || (next < end && IsCredibleRecordAt(next)) || leadsToCutOffWrite) return next;
  }
  FilePosition next = damage + 1;
  while (next < end && !IsCredibleRecordAt(next)) ++next;
  return next;
}

/// A write that the program was stopped in the middle of was never reported as done, so what it left is not damage: it
/// goes without a support copy, and the file is whole again. Bytes that can be anything else are left for SkipDamage().
bool SurveyFileReader::DropUnfinishedWriteAt(FilePosition position) {
  if (!IsUnfinishedRecordAt(position) || SkipDamage(position) != m_contents->size()) return false;
  if (!m_file.DropUnfinishedWrite(position)) return false;
  m_contents->truncate(position);
  m_droppedUnfinishedWrite = true;
  return true;
}

/// Whether the bytes from `position` to the end are the beginning of a record: its head sound as far as it goes,
/// announcing more than is there. A whole record whose length alone is wrong is damage.
bool SurveyFileReader::IsUnfinishedRecordAt(FilePosition position) const {
  const QByteArrayView tail = BytesFrom(position);
  QByteArray head = tail.first(std::min(tail.size(), RecordHead::kSize)).toByteArray();
  const qsizetype present = head.size();
  // Fields are little-endian, so the type and the flags can be judged by their first bytes, as every known type and
  // every flag lies in the first byte. The time and the number are judged once they are whole.
  head.resize(RecordHead::kSize, '\0');
  const RecordHead fields = *DecodeRecordHead(head);
  if (!IsKnownRecordType(fields.type) || !AreWrittenFlags(fields.flags)) return false;
  if (present >= RecordHead::kNumberOffset && !IsCredibleTime(fields.time)) return false;
  if (present >= RecordHead::kFlagsOffset && fields.number == 0) return false;
  if (present < RecordHead::kSize) return true;
  if (fields.GetRecordSize() <= tail.size()) return false;

  QByteArray fitted = tail.toByteArray();
  const auto length = static_cast<std::uint32_t>(tail.size() - RecordHead::kSize);
  qToLittleEndian(length, fitted.data() + RecordHead::kLengthOffset);
  return !DecodeRecord(fitted, SurplusBytes::AreIgnored);
}

/// A record is changed under its own number, never into one of another type: one of the two numbers was damaged, and
/// the later record would replace, or purge, the earlier without a word. The earlier one stays.
bool SurveyFileReader::TakesNumberOfAnotherKind(const CSurveyFileRecord& record) const {
  const CSurveyFileRecord* earlier = m_index.Find(record.GetId());
  return earlier && earlier->GetTypeId() != record.GetTypeId();
}

void SurveyFileReader::Keep(std::unique_ptr<CSurveyFileRecord> record) {
  if (record->IsSuperseded()) {
    DropPurged(*record);
    return;
  }
  if (record->GetTypeId() == RecordType::Units || record->GetTypeId() == RecordType::Projection) {
    m_unitsAndProjections.push_back(record->GetId());
  }
  m_index.Insert(std::move(record));
}

/// A record that was written more than once is purged at its last place only, and must not return from an earlier one.
void SurveyFileReader::DropPurged(const CSurveyFileRecord& purged) {
  m_index.AddDeadBytes(purged.GetSizeOnDisk());
  const std::unique_ptr<CSurveyFileRecord> earlier = m_index.RemoveNode(m_index.FindNode(purged.GetId()));
  for (const CSurveyFileRecord* copy = earlier.get(); copy; copy = copy->GetPreviousVersion()) {
    m_index.AddDeadBytes(copy->GetSizeOnDisk());
  }
}

CDbId SurveyFileReader::FindLastWritten(RecordType type) const {
  const auto last = std::find_if(m_unitsAndProjections.rbegin(), m_unitsAndProjections.rend(), [&](const CDbId& id) {
    const CSurveyFileRecord* record = m_index.Find(id);
    return record && record->GetTypeId() == type;
  });
  return last == m_unitsAndProjections.rend() ? CDbId() : *last;
}

}  // namespace jobfile
