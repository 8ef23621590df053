#include "corvane/exchange/backup_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <tuple>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "framework/text/resource_strings.h"
#include "platform/files/bytes.h"

namespace corvane {
namespace {

using Entry = CBackupFile::Entry;

constexpr QByteArrayView kSignature("Halvor Data Systems Backup File");
constexpr qsizetype kSignatureSize = 32;
constexpr std::uint32_t kVersion = 2;
constexpr qsizetype kHeaderSize = 10280;
constexpr qsizetype kNameCharacters = 64;
constexpr qsizetype kBytesPerCharacter = 2;
constexpr int kDaysPerWeek = 7;
constexpr qsizetype kRecordHeadSize = 12;
constexpr qsizetype kDirectoryAt = 40;
constexpr qsizetype kEntrySize = 160;
constexpr const char* kSnapshotName = "%d,%d,%d,%d";

void WriteEntry(ByteWriter& writer, const Entry& entry) {
  writer.WriteUtf16(entry.name.left(kNameCharacters - 1).leftJustified(kNameCharacters, u'\0'));
  for (const std::uint32_t field : {entry.offset, entry.length, entry.fileCount, std::uint32_t{entry.hasSnapshot}}) {
    writer.Write<std::uint32_t>(field);
  }
  const QDate date = entry.time.date();
  const QTime time = entry.time.time();
  for (const int field : {date.year(), date.month(), date.dayOfWeek() % kDaysPerWeek, date.day(), time.hour(),
                          time.minute(), time.second(), time.msec()}) {
    writer.Write<std::uint16_t>(static_cast<std::uint16_t>(std::max(field, 0)));
  }
}

Entry ReadEntry(ByteReader& reader) {
  Entry entry;
  entry.name = reader.ReadUtf16(kNameCharacters).section(u'\0', 0, 0);
  entry.offset = reader.Read<std::uint32_t>();
  entry.length = reader.Read<std::uint32_t>();
  entry.fileCount = reader.Read<std::uint32_t>();
  entry.hasSnapshot = reader.Read<std::uint32_t>() != 0;
  std::array<int, 8> fields{};
  for (int& field : fields) field = reader.Read<std::uint16_t>();
  const auto [year, month, weekday, day, hour, minute, second, millisecond] = fields;
  entry.time = QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond));
  return entry;
}

QByteArray Encode(const CBackupArchive& archive) {
  ByteWriter writer;
  for (const CBackupFileRecord& record : archive) {
    writer.Write<BackupRecordType>(record.type);
    writer.Write<std::uint32_t>(static_cast<std::uint32_t>(record.packed.size()));
    writer.Write<std::uint32_t>(static_cast<std::uint32_t>(record.name.size() * kBytesPerCharacter));
    writer.WriteBytes(record.packed);
    writer.WriteUtf16(record.name);
  }
  return writer.Bytes();
}

/// Gives the finished, synced file the name, which no file may have yet, in one durable step. A rename that replaces
/// nothing serves every volume a job lies on, memory cards included, which keep no links; a link serves the volumes
/// whose renames cannot refuse to replace.
bool GiveNewName(const QString& source, const QString& name) {
  const QByteArray from = QFile::encodeName(source);
  const QByteArray to = QFile::encodeName(name);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
    const bool isRenameRefused = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
    if (!isRenameRefused || ::link(from.constData(), to.constData()) != 0) return false;
  }
  return SyncParentFolder(name);
}

QByteArray EncodeHeader(const std::vector<Entry>& entries) {
  ByteWriter writer;
  writer.WritePadded(kSignature, kSignatureSize);
  writer.Write<std::uint32_t>(kVersion);
  writer.Write<std::uint32_t>(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& entry : entries) WriteEntry(writer, entry);
  writer.WritePadded({}, kHeaderSize - writer.Size());
  return writer.Bytes();
}

/// Whether the file holds less than a header, and that the start of a new file's: what a program killed as it made
/// the file left, which holds no backup.
bool IsUnfinishedNewFile(File& file) {
  const std::int64_t size = file.Size();
  if (size < 0 || size >= kHeaderSize || !file.Seek(0)) return false;
  QByteArray bytes(size, '\0');
  if (file.Read({bytes.data(), static_cast<std::size_t>(size)}) != size) return false;
  return EncodeHeader({}).startsWith(bytes);
}

std::optional<QByteArray> ReadBlock(File& file, std::int64_t offset, std::int64_t length) {
  if (offset + length > file.Size() || !file.Seek(offset)) return std::nullopt;
  QByteArray bytes(length, '\0');
  return file.Read({bytes.data(), static_cast<std::size_t>(length)}) == length ? std::optional(bytes) : std::nullopt;
}

}  // namespace

std::optional<BackupRecordType> BackupRecordTypeOf(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix();
  const QString jobExtension = branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
  const auto is = [&extension](QStringView wanted) { return extension.compare(wanted, Qt::CaseInsensitive) == 0; };
  if (is(QStringView(jobExtension).mid(jobExtension.startsWith(u'.') ? 1 : 0))) return BackupRecordType::Job;
  if (is(u"RD5")) return BackupRecordType::Road;
  if (is(u"TP5")) return BackupRecordType::Template;
  if (is(u"kdl")) return BackupRecordType::FeatureLibrary;
  return std::nullopt;
}

QString BackupRecordTypeText(BackupRecordType type) {
  switch (type) {
    case BackupRecordType::Road:
      return LoadResourceString(TextId{2793});
    case BackupRecordType::Template:
      return LoadResourceString(TextId{5597});
    case BackupRecordType::Snapshot:
      return LoadResourceString(TextId{1882});
    case BackupRecordType::Job:
      return LoadResourceString(TextId{5470});
    case BackupRecordType::FeatureLibrary:
      return LoadResourceString(TextId{5468});
  }
  return LoadResourceString(TextId{3585});
}

void CBackupArchive::AddFile(const QString& name, QByteArray packed, BackupRecordType type) {
  const bool isFileType = type == BackupRecordType::Road || type == BackupRecordType::Template ||
                          type == BackupRecordType::Job || type == BackupRecordType::FeatureLibrary;
  if (!isFileType) return;
  // The snapshot stays last.
  const auto at = HasSnapshot() ? std::prev(m_records.end()) : m_records.end();
  m_records.insert(at, {type, name, std::move(packed)});
}

void CBackupArchive::AddSnapshot(QByteArray packed, int width, int height, int bits, int colours) {
  CBackupFileRecord record{BackupRecordType::Snapshot, Format(kSnapshotName, width, height, bits, colours),
                           std::move(packed)};
  if (HasSnapshot()) {
    m_records.back() = std::move(record);
  } else {
    m_records.push_back(std::move(record));
  }
}

bool CBackupArchive::HasSnapshot() const {
  return !m_records.empty() && m_records.back().type == BackupRecordType::Snapshot;
}

const CBackupFileRecord* CBackupArchive::GetSnapshotRecord() const {
  return HasSnapshot() ? &m_records.back() : nullptr;
}

std::uint64_t CBackupArchive::GetTotalLength() const {
  std::uint64_t total = 0;
  for (const CBackupFileRecord& record : m_records) {
    total += kRecordHeadSize + static_cast<std::uint64_t>(record.packed.size()) +
             static_cast<std::uint64_t>(record.name.size()) * kBytesPerCharacter;
  }
  return total;
}

QString CBackupArchive::GetRecordTypeText(std::size_t index) const {
  return BackupRecordTypeText(GetRecordType(index));
}

bool CBackupFile::Create(const QString& path) {
  m_entries.clear();
  RemoveLeftoversBeside(path);
  // Written whole under a name of its own, and only then given the backup file's, so that a program killed on the way
  // leaves no file of that name that no backup can open.
  const QString temporary = UniqueNameBeside(path);
  const bool isCreated =
      m_file.Open(temporary, OpenMode::CreateNew) && m_file.TryLock() && WriteHeader() && GiveNewName(temporary, path);
  // The file is created under its own name or not at all; a second name that cannot go is removed as a leftover.
  std::ignore = RemoveFile(temporary);
  if (!isCreated) std::ignore = m_file.Close();  // a file that was not created has nothing to keep
  return isCreated;
}

bool CBackupFile::OpenExisting(const QString& path) {
  m_entries.clear();
  RemoveLeftoversBeside(path);
  if (!m_file.Open(path, OpenMode::ReadWrite) || !m_file.TryLock()) return false;
  // Made whole, as the file that its maker meant, rather than refusing every backup from now on.
  if (IsUnfinishedNewFile(m_file)) return WriteHeader();
  const std::optional<QByteArray> header = ReadBlock(m_file, 0, kHeaderSize);
  if (!header || !header->startsWith(kSignature)) return false;

  ByteReader reader(*header);
  reader.Skip(kSignatureSize);
  const auto version = reader.Read<std::uint32_t>();
  const auto count = reader.Read<std::uint32_t>();
  if (version != kVersion || count > kMostEntries) return false;
  while (m_entries.size() < count) m_entries.push_back(ReadEntry(reader));
  // Every entry from the count on is all zero. One that is not is a backup whose count was damaged, and which the next
  // write would lose: its data would be taken for space that no entry names.
  return std::ranges::all_of(QByteArrayView(*header).sliced(kDirectoryAt + count * kEntrySize),
                             [](char byte) { return byte == 0; });
}

bool CBackupFile::AddBackup(const QString& name, const QDateTime& time, const CBackupArchive& archive) {
  if (m_entries.size() >= kMostEntries) return false;
  const QByteArray block = Encode(archive);
  std::uint32_t offset = 0;
  if (!AppendBlock(block, offset)) return false;

  m_entries.push_back({name.left(kNameCharacters - 1), offset, static_cast<std::uint32_t>(archive.GetTotalLength()),
                       static_cast<std::uint32_t>(archive.GetFileCount()), archive.HasSnapshot(), time});
  if (WriteHeader()) {
    // The backup is stored; space that a killed program left unnamed is only wasted until a later write frees it.
    std::ignore = Compact();
    return true;
  }
  m_entries.pop_back();
  // Takes off the block that the header does not name: one left behind is never read, only wasted, and the caller
  // reports the failure.
  std::ignore = m_file.Resize(offset);
  return false;
}

std::optional<CBackupArchive> CBackupFile::ReadArchive(const Entry& entry) {
  if (!IsEntryUsed(entry)) return CBackupArchive{};
  // An offset into the directory would read the header as records.
  if (entry.offset < kHeaderSize) return std::nullopt;
  const std::optional<QByteArray> block = ReadBlock(m_file, entry.offset, entry.length);
  if (!block) return std::nullopt;
  ByteReader reader(*block);
  CBackupArchive archive;
  const std::size_t records = std::size_t{entry.fileCount} + entry.hasSnapshot;
  while (reader.Ok() && archive.size() < records) {
    CBackupFileRecord record;
    record.type = reader.Read<BackupRecordType>();
    const auto packedSize = reader.Read<std::uint32_t>();
    const auto nameSize = reader.Read<std::uint32_t>();
    record.packed = reader.ReadBytes(packedSize).toByteArray();
    // A name of an odd number of bytes is no text, and would shift every record after it.
    if (nameSize % kBytesPerCharacter != 0) return std::nullopt;
    record.name = reader.ReadUtf16(nameSize / kBytesPerCharacter);
    // The picture is the record after the files, and only there.
    const bool isSnapshotPlace = entry.hasSnapshot && archive.size() + 1 == records;
    if (reader.Ok() && (record.type == BackupRecordType::Snapshot) != isSnapshotPlace) return std::nullopt;
    archive.AddRecord(std::move(record));
  }
  // The directory gives the length of the records as well as their count: a directory that does not agree with
  // itself has been damaged, and either of the two may be the wrong one.
  return reader.Ok() && reader.AtEnd() ? std::optional(archive) : std::nullopt;
}

bool CBackupFile::AddEntry(const QString& name) {
  if (m_entries.size() >= kMostEntries) return false;
  m_entries.push_back({.name = name.left(kNameCharacters - 1)});
  if (WriteHeader()) return true;
  m_entries.pop_back();
  return false;
}

bool CBackupFile::RenameEntry(std::size_t index, const QString& name) {
  if (index >= m_entries.size()) return false;
  const QString old = std::exchange(m_entries[index].name, name.left(kNameCharacters - 1));
  if (WriteHeader()) return true;
  m_entries[index].name = old;
  return false;
}

bool CBackupFile::SetEntryTime(std::size_t index, const QDateTime& time) {
  if (index >= m_entries.size()) return false;
  m_entries[index].time = time;
  return WriteHeader();
}

bool CBackupFile::WriteArchive(std::size_t index, const CBackupArchive& archive) {
  if (index >= m_entries.size()) return false;
  const Entry old = m_entries[index];
  const QByteArray block = Encode(archive);
  std::uint32_t offset = 0;
  if (!AppendBlock(block, offset)) return false;

  Entry& entry = m_entries[index];
  entry.offset = offset;
  entry.length = static_cast<std::uint32_t>(archive.GetTotalLength());
  entry.fileCount = static_cast<std::uint32_t>(archive.GetFileCount());
  entry.hasSnapshot = archive.HasSnapshot();
  if (!WriteHeader()) {
    entry = old;
    // Takes off the block that the header does not name: one left behind is never read, only wasted, and the caller
    // reports the failure.
    std::ignore = m_file.Resize(offset);
    return false;
  }
  // The new backup is stored; the old one's space, which a full card may leave no room to gather, is only wasted.
  std::ignore = Compact();
  return true;
}

bool CBackupFile::RemoveEntryData(std::size_t index) {
  if (index >= m_entries.size()) return false;
  const Entry old = m_entries[index];
  if (!IsEntryUsed(old)) return true;
  Entry& entry = m_entries[index];
  entry.offset = entry.length = entry.fileCount = 0;
  entry.hasSnapshot = false;
  // The directory forgets the data first, so that whatever goes wrong later no entry names moved bytes.
  if (!WriteHeader()) {
    entry = old;
    return false;
  }
  // The data is gone from the directory; space that a full card leaves no room to gather is only wasted.
  std::ignore = Compact();
  return true;
}

bool CBackupFile::DeleteEntry(std::size_t index) {
  if (index >= m_entries.size() || !RemoveEntryData(index)) return false;
  const Entry removed = m_entries[index];
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
  if (WriteHeader()) return true;
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), removed);
  return false;
}

bool CBackupFile::AppendBlock(const QByteArray& block, std::uint32_t& offset) {
  const std::int64_t end = m_file.Size();
  const bool fits = end >= kHeaderSize && end + block.size() <= std::numeric_limits<std::uint32_t>::max();
  if (!fits) return false;
  if (!m_file.Seek(end) || !m_file.Write(block) || !m_file.Sync()) {
    // Takes off the block that the header does not name: one left behind is never read, only wasted, and the caller
    // reports the failure.
    std::ignore = m_file.Resize(end);
    return false;
  }
  offset = static_cast<std::uint32_t>(end);
  return true;
}

std::optional<std::int64_t> CBackupFile::FindDataEnd() const {
  std::vector<const Entry*> used;
  for (const Entry& entry : m_entries) {
    if (IsEntryUsed(entry)) used.push_back(&entry);
  }
  // An entry of no length shares its place with the next one; it goes first so that it is no overlap.
  std::ranges::sort(used, {}, [](const Entry* entry) { return std::pair(entry->offset, entry->length); });
  std::int64_t end = kHeaderSize;
  for (const Entry* entry : used) {
    if (entry->offset < end) return std::nullopt;
    end = std::int64_t{entry->offset} + entry->length;
  }
  if (end > m_file.Size()) return std::nullopt;
  return end;
}

bool CBackupFile::CopyData(std::int64_t from, std::int64_t to, std::int64_t length) {
  constexpr qsizetype kCopyBlockBytes = 32768;
  QByteArray buffer(kCopyBlockBytes, '\0');
  for (std::int64_t done = 0; done < length;) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(kCopyBlockBytes, length - done));
    if (!m_file.Seek(from + done)) return false;
    const std::optional<qsizetype> read = m_file.Read({buffer.data(), wanted});
    if (!read || *read <= 0 || !m_file.Seek(to + done) || !m_file.Write(QByteArrayView(buffer).first(*read))) {
      return false;
    }
    done += *read;
  }
  return m_file.Sync();
}

bool CBackupFile::MoveEntryData(Entry& entry, std::int64_t to) {
  const Entry old = entry;
  const std::int64_t end = m_file.Size();
  if (to + entry.length > std::numeric_limits<std::uint32_t>::max()) return false;
  if (!CopyData(entry.offset, to, entry.length)) {
    // Only space that no entry names was written; what grew the file is taken off again.
    if (to >= end) std::ignore = m_file.Resize(end);
    return false;
  }
  entry.offset = static_cast<std::uint32_t>(to);
  if (WriteHeader()) return true;
  entry = old;
  return false;
}

bool CBackupFile::Compact() {
  // A directory whose entries overlap or run past the file is damaged: moving its data could only lose more of it.
  if (!FindDataEnd()) return true;
  // Each pass moves one entry, at most twice each.
  for (std::size_t pass = 0; pass <= 2 * m_entries.size(); ++pass) {
    std::vector<Entry*> used;
    for (Entry& entry : m_entries) {
      if (IsEntryUsed(entry)) used.push_back(&entry);
    }
    std::ranges::sort(used, {}, [](const Entry* entry) { return std::pair(entry->offset, entry->length); });
    std::int64_t packed = kHeaderSize;
    Entry* next = nullptr;
    for (Entry* entry : used) {
      if (entry->offset != packed) {
        next = entry;
        break;
      }
      packed += entry->length;
    }
    if (!next) return packed == m_file.Size() || (m_file.Resize(packed) && m_file.Sync());
    // Data is only ever written where the directory on the disk names none, and named in its new place before its old
    // one is free: a program killed at any moment leaves every backup whole. Data longer than the free space before it
    // goes past the end of the file first, which leaves space enough before it.
    const std::int64_t space = std::int64_t{next->offset} - packed;
    if (!MoveEntryData(*next, next->length <= space ? packed : m_file.Size())) return false;
  }
  return false;
}

bool CBackupFile::WriteHeader() {
  return m_file.Seek(0) && m_file.Write(EncodeHeader(m_entries)) && m_file.Sync();
}

}  // namespace corvane
