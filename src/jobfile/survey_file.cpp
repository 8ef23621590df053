#include "jobfile/survey_file.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QFileInfo>

#include "jobfile/record_codec.h"
#include "jobfile/records/job_records.h"
#include "platform/files/bytes.h"
#include "platform/files/paths.h"

namespace jobfile {
namespace {

constexpr QByteArrayView kSignature = "Orvalis Precision Survey File";
constexpr qsizetype kSignatureFieldSize = 30;
/// How much a run of delayed writes grows before the disk is asked to begin writing it: large enough that the request
/// costs nothing beside the writes, small enough that little is left for the wait at the end.
constexpr std::int64_t kWritebackStep = std::int64_t{4} << 20;

TimeStamp Now() {
  return QDateTime::currentSecsSinceEpoch();
}

/// Numbers a new record, and stamps it with `now` unless it has a time; a reduction takes the time of each writing.
void StampAt(CSurveyFileRecord& record, TimeStamp now) {
  record.NumberIfNew();
  if (record.GetTypeId() == RecordType::PointReduction || record.GetTimeStamp() == 0) record.SetTimeStamp(now);
}

}  // namespace

CSurveyFile::CSurveyFile() : m_headerTime(Now()) {}

CSurveyFile::~CSurveyFile() {
  // Writers close, and check, before this; here only a file that a failure left open goes.
  std::ignore = Close();
}

bool CSurveyFile::Create(const QString& path, std::uint16_t version) {
  // Emptied only under the lock, so that a job that someone has open is never destroyed.
  if (!Attach(path, OpenMode::OpenOrCreate)) return false;
  m_version = version;
  m_headerTime = Now();
  m_position = m_size = m_firstRecord = kHeaderSize;
  const bool created = m_file.Resize(0) && WriteAt(0, EncodeHeader()) && Sync() && SyncParentFolder(m_path);
  return created || Abandon();
}

bool CSurveyFile::IsStartOfHeader(QByteArrayView bytes) {
  const qsizetype compared = std::min(bytes.size(), kSignature.size());
  return bytes.size() < kHeaderSize && bytes.first(compared) == kSignature.first(compared);
}

bool CSurveyFile::Open(const QString& path, JobFileMode mode) {
  if (!Attach(path, mode == JobFileMode::Read ? OpenMode::Read : OpenMode::ReadWrite)) return false;
  m_size = m_file.Size();
  return ReadHeader() || Abandon();
}

bool CSurveyFile::Close() {
  const bool synced = Sync();
  m_hasUnsyncedWrites = false;
  m_position = m_size = 0;
  return m_file.Close() && synced;
}

bool CSurveyFile::MoveTo(const QString& path) {
  return MoveToPath(path, nullptr);
}

/// `holder`, when it is open at the path, holds the lock of the file that is replaced.
bool CSurveyFile::MoveToPath(const QString& path, const CSurveyFile* holder) {
  if (!IsOpen() || !Sync()) return false;
  const QString target = QFileInfo(ResolvePath(path)).absoluteFilePath();
  if (target == m_path) return true;
  // Locked until the rename, so that no program takes up the job that is replaced in between.
  const bool isHeld = holder && holder->IsOpen() && holder->m_path == target;
  File replaced;
  if (!isHeld && replaced.Open(path, OpenMode::Read) && !replaced.TryLock()) return false;
  const bool isDurable = MoveFileOver(m_path, path);
  if (isDurable || !QFileInfo::exists(m_path)) m_path = target;
  return isDurable;
}

bool CSurveyFile::HandOver(const QString& path, CSurveyFile& job) {
  const bool isDurable = MoveToPath(path, &job);
  if (m_path != QFileInfo(ResolvePath(path)).absoluteFilePath()) return false;
  // What the file that `job` had open may have failed to take, this one holds.
  std::ignore = job.Close();
  job.m_file = std::move(m_file);
  job.m_path = std::move(m_path);
  job.m_version = m_version;
  job.m_headerTime = m_headerTime;
  job.m_firstRecord = m_firstRecord;
  job.m_position = m_position;
  job.m_size = m_size;
  job.m_isWritable = m_isWritable;
  job.m_flushEachRecord = m_flushEachRecord;
  job.m_hasUnsyncedWrites = m_hasUnsyncedWrites;
  job.m_endsInDamage = m_endsInDamage;
  std::ignore = Abandon();
  m_path.clear();
  return isDurable;
}

bool CSurveyFile::Attach(const QString& path, OpenMode mode) {
  if (IsOpen() || !m_file.Open(path, mode)) return false;
  if (mode != OpenMode::Read && !m_file.TryLock()) return Abandon();
  m_path = QFileInfo(ResolvePath(path)).absoluteFilePath();
  m_isWritable = mode != OpenMode::Read;
  m_endsInDamage = false;
  return true;
}

/// Lets go of a file that could not be taken into use, keeping the system's reason. Always false.
bool CSurveyFile::Abandon() {
  m_file = File();
  m_hasUnsyncedWrites = false;
  m_position = m_size = 0;
  return false;
}

bool CSurveyFile::ReadHeader() {
  const std::optional<QByteArray> bytes = ReadAt(0, kHeaderSize);
  if (!bytes || !bytes->startsWith(kSignature)) return false;

  ByteReader header(*bytes);
  header.Skip(kSignatureFieldSize);
  m_version = header.Read<std::uint16_t>();
  m_headerTime = header.Read<TimeStamp>();
  const FilePosition length = header.Read<std::uint32_t>();

  // Only a later version can have a longer header. In ours another length is damage, and no reason to skip records.
  m_position = m_firstRecord = m_version > kCurrentVersion ? std::clamp(length, kHeaderSize, m_size) : kHeaderSize;
  return true;
}

QByteArray CSurveyFile::EncodeHeader() const {
  ByteWriter header;
  header.WritePadded(kSignature, kSignatureFieldSize);
  header.Write<std::uint16_t>(m_version);
  header.Write<TimeStamp>(m_headerTime);
  header.Write<std::uint32_t>(m_firstRecord);
  return header.Bytes();
}

QString CSurveyFile::GetFileName() const {
  return QFileInfo(m_path).fileName();
}

TimeStamp CSurveyFile::GetHeaderTime() const {
  return HasHeaderTime() ? m_headerTime : Now();
}

bool CSurveyFile::HasHeaderTime() const {
  return IsCredibleTime(m_headerTime);
}

bool CSurveyFile::SetHeaderTime(TimeStamp time) {
  const TimeStamp earlier = std::exchange(m_headerTime, time);
  if (WriteAt(0, EncodeHeader())) return true;
  m_headerTime = earlier;
  return false;
}

bool CSurveyFile::SetDelayedWrite(bool delayed) {
  m_flushEachRecord = !delayed;
  return delayed || Sync();
}

bool CSurveyFile::WriteRecord(CSurveyFileRecord& record) {
  if (!IsOpen()) return false;
  Stamp(record);
  // A reduction whose position stems from another file is appended: what lies at that place here is someone else's.
  if (const std::optional<RecordHead> stored = FindPlaceToRewrite(record)) {
    const QByteArray bytes = EncodeRecord(record);
    if (bytes.size() == stored->GetRecordSize()) return WriteAt(record.GetFilePosition(), bytes);
  }
  CSurveyFileRecord* const appended[] = {&record};
  return Append(appended);
}

void CSurveyFile::Stamp(CSurveyFileRecord& record) {
  StampAt(record, Now());
}

bool CSurveyFile::WriteRecords(std::span<CSurveyFileRecord* const> records) {
  if (!IsOpen()) return false;
  // The records of one write reach the file together, so they take one time: the clock is read once for them all.
  const TimeStamp now = Now();
  for (CSurveyFileRecord* record : records) StampAt(*record, now);
  const bool isAppendOnly = std::ranges::none_of(records, [this](const CSurveyFileRecord* record) {
    return record->GetTypeId() == RecordType::PointReduction && FindPlaceToRewrite(*record);
  });
  if (isAppendOnly) return Append(records);
  return std::ranges::all_of(records, [this](CSurveyFileRecord* record) { return WriteRecord(*record); });
}

/// The head of a reduction that this file holds at the record's place, which it is then written over.
std::optional<RecordHead> CSurveyFile::FindPlaceToRewrite(const CSurveyFileRecord& record) {
  return record.GetTypeId() == RecordType::PointReduction ? FindStoredHead(record) : std::nullopt;
}

/// One write for them all, so that they reach the file together or not at all.
bool CSurveyFile::Append(std::span<CSurveyFileRecord* const> records) {
  if (m_endsInDamage) return false;
  // Each record is encoded straight after the one before, into the bytes of the one write.
  ByteWriter& bytes = m_appendBytes;
  std::vector<qsizetype>& sizes = m_appendSizes;
  bytes.Clear();
  sizes.clear();
  for (const CSurveyFileRecord* record : records) sizes.push_back(EncodeRecordInto(*record, bytes));
  const bool isWritten = WriteAt(m_size, bytes.Bytes());
  // The room of a write that was far larger than a shot's is not kept for the writes that follow.
  if (bytes.Size() > kLargestKeptAppend) bytes = ByteWriter();
  if (!isWritten) {
    m_endsInDamage = !m_file.Resize(m_size);
    return false;
  }
  for (std::size_t index = 0; index < records.size(); ++index) {
    records[index]->SetFilePosition(m_size);
    records[index]->SetSizeOnDisk(sizes[index]);
    m_size += sizes[index];
  }
  m_position = m_size;
  return true;
}

bool CSurveyFile::DeleteRecord(CSurveyFileRecord& record) {
  return ChangeRecordFlags(record, RecordFlag::Deleted, {});
}

bool CSurveyFile::UndeleteRecord(CSurveyFileRecord& record) {
  const std::optional<RecordHead> stored = FindStoredHead(record);
  if (!stored || stored->flags.testFlag(RecordFlag::Superseded)) return false;
  return ChangeRecordFlags(record, {}, RecordFlag::Deleted);
}

bool CSurveyFile::PurgeRecord(CSurveyFileRecord& record) {
  return ChangeRecordFlags(record, kPurged, {});
}

bool CSurveyFile::PurgeRecordAt(FilePosition position) {
  const std::unique_ptr<CSurveyFileRecord> record = ReadRecordAt(position);
  return record && PurgeRecord(*record);
}

bool CSurveyFile::ChangeRecordFlags(CSurveyFileRecord& record, RecordFlags set, RecordFlags clear) {
  const std::optional<RecordHead> stored = FindStoredHead(record);
  if (!stored) return false;
  const RecordFlags flags = (stored->flags | set) & ~clear;

  // When the two disagree, an earlier attempt may have been written but not synced, so it is written again.
  const bool isMarked = flags == stored->flags && flags == record.GetRecordFlags();
  if (!isMarked && !WriteFlagsAt(record.GetFilePosition() + RecordHead::kFlagsOffset, flags.toInt())) return false;
  record.SetRecordFlags(flags);
  return true;
}

bool CSurveyFile::MarkExternalFileInUse(CSurveyFileRecordExternalFile& record, bool inUse) {
  if (!FindStoredHead(record)) return false;
  ExternalFileFlags flags = record.m_fileFlags;
  flags.setFlag(ExternalFileFlag::InUse, inUse);
  if (flags == record.m_fileFlags) return true;

  // The flags are the record's first field.
  if (!WriteFlagsAt(record.GetFilePosition() + RecordHead::kSize, flags.toInt())) return false;
  record.m_fileFlags = flags;
  return true;
}

std::optional<RecordType> CSurveyFile::PeekRecordType() {
  const std::optional<RecordHead> head = ReadHeadAt(m_position);
  return head ? std::optional(head->type) : std::nullopt;
}

std::unique_ptr<CSurveyFileRecord> CSurveyFile::ReadRecord() {
  std::unique_ptr<CSurveyFileRecord> record = ReadRecordAt(m_position);
  if (record) m_position += record->GetSizeOnDisk();
  return record;
}

SurplusBytes CSurveyFile::GetSurplusRule() const {
  return m_version > kCurrentVersion ? SurplusBytes::AreIgnored : SurplusBytes::AreDamage;
}

/// Cuts the file back to where the record begins that was being written when the program stopped, so that the next
/// record follows the last whole one. A file open for reading only is left as it is: its writer may still be at work.
bool CSurveyFile::DropUnfinishedWrite(FilePosition start) {
  if (m_isWritable) {
    if (!m_file.Resize(start)) return false;
    m_hasUnsyncedWrites = true;
  }
  m_size = start;
  return Sync();
}

/// Exactly that many bytes, or nothing.
std::optional<QByteArray> CSurveyFile::ReadAt(FilePosition position, std::int64_t size) {
  if (!IsOpen() || size > m_size - position || position < 0) return std::nullopt;
  QByteArray bytes(size, Qt::Uninitialized);
  if (m_file.ReadAt(position, std::span(bytes.data(), bytes.size())) != size) return std::nullopt;
  return bytes;
}

std::optional<RecordHead> CSurveyFile::ReadHeadAt(FilePosition position) {
  if (position < m_firstRecord) return std::nullopt;
  const std::optional<QByteArray> bytes = ReadAt(position, RecordHead::kSize);
  return bytes ? DecodeRecordHead(*bytes) : std::nullopt;
}

std::unique_ptr<CSurveyFileRecord> CSurveyFile::ReadRecordAt(FilePosition position) {
  const std::optional<RecordHead> head = ReadHeadAt(position);
  const std::optional<QByteArray> bytes = head ? ReadAt(position, head->GetRecordSize()) : std::nullopt;
  std::unique_ptr<CSurveyFileRecord> record = bytes ? DecodeRecord(*bytes, GetSurplusRule()) : nullptr;
  if (record) record->SetFilePosition(position);
  return record;
}

/// The head at the record's position, provided that it is this record's.
std::optional<RecordHead> CSurveyFile::FindStoredHead(const CSurveyFileRecord& record) {
  const std::optional<RecordHead> head = ReadHeadAt(record.GetFilePosition());
  const bool matches = head && head->type == record.GetTypeId() && head->number == record.GetId().GetNumber();
  return matches ? head : std::nullopt;
}

bool CSurveyFile::WriteAt(FilePosition position, QByteArrayView bytes) {
  if (!m_file.WriteAt(position, bytes)) return false;
  m_hasUnsyncedWrites = true;
  if (m_flushEachRecord) return Sync();
  // A long run of delayed writes, as an import of many points makes, goes to the disk as it grows, so that the wait
  // for it at the end is for its last part.
  m_unstartedBytes += bytes.size();
  if (m_unstartedBytes >= kWritebackStep) {
    m_file.StartWriteback();
    m_unstartedBytes = 0;
  }
  return true;
}

bool CSurveyFile::WriteFlagsAt(FilePosition position, std::uint16_t flags) {
  ByteWriter word;
  word.Write<std::uint16_t>(flags);
  return WriteAt(position, word.Bytes());
}

bool CSurveyFile::Sync() {
  if (m_hasUnsyncedWrites && !m_file.Sync()) return false;
  m_hasUnsyncedWrites = false;
  return true;
}

}  // namespace jobfile
