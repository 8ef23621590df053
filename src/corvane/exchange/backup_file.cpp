#include "corvane/exchange/backup_file.h"

#include <algorithm>
#include <limits>
#include <tuple>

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

std::optional<QByteArray> ReadBlock(File& file, std::int64_t offset, std::int64_t length) {
  if (offset + length > file.Size() || !file.Seek(offset)) return std::nullopt;
  QByteArray bytes(length, '\0');
  return file.Read({bytes.data(), static_cast<std::size_t>(length)}) == length ? std::optional(bytes) : std::nullopt;
}

}  // namespace

bool CBackupFile::Create(const QString& path) {
  m_entries.clear();
  return m_file.Open(path, OpenMode::CreateNew) && m_file.TryLock() && WriteHeader() && SyncParentFolder(path);
}

bool CBackupFile::OpenExisting(const QString& path) {
  m_entries.clear();
  if (!m_file.Open(path, OpenMode::ReadWrite) || !m_file.TryLock()) return false;
  const std::optional<QByteArray> header = ReadBlock(m_file, 0, kHeaderSize);
  if (!header || !header->startsWith(kSignature)) return false;

  ByteReader reader(*header);
  reader.Skip(kSignatureSize);
  const auto version = reader.Read<std::uint32_t>();
  const auto count = reader.Read<std::uint32_t>();
  if (version != kVersion || count > kMostEntries) return false;
  while (m_entries.size() < count) m_entries.push_back(ReadEntry(reader));
  return true;
}

bool CBackupFile::AddBackup(const QString& name, const QDateTime& time, const CBackupArchive& archive) {
  const QByteArray block = Encode(archive);
  const std::int64_t end = m_file.Size();
  const bool fits = end >= kHeaderSize && end + block.size() <= std::numeric_limits<std::uint32_t>::max();
  if (m_entries.size() >= kMostEntries || !fits) return false;
  if (!m_file.Seek(end) || !m_file.Write(block) || !m_file.Sync()) {
    std::ignore = m_file.Resize(end);
    return false;
  }

  const bool hasSnapshot = !archive.empty() && archive.back().type == BackupRecordType::Snapshot;
  m_entries.push_back({name, static_cast<std::uint32_t>(end), static_cast<std::uint32_t>(block.size()),
                       static_cast<std::uint32_t>(archive.size() - hasSnapshot), hasSnapshot, time});
  if (WriteHeader()) return true;
  m_entries.pop_back();
  return false;
}

std::optional<CBackupArchive> CBackupFile::ReadArchive(const Entry& entry) {
  const std::optional<QByteArray> block = ReadBlock(m_file, entry.offset, entry.length);
  if (!block) return std::nullopt;
  ByteReader reader(*block);
  CBackupArchive archive;
  while (reader.Ok() && archive.size() < std::size_t{entry.fileCount} + entry.hasSnapshot) {
    CBackupFileRecord& record = archive.emplace_back();
    record.type = reader.Read<BackupRecordType>();
    const auto packedSize = reader.Read<std::uint32_t>();
    const auto nameSize = reader.Read<std::uint32_t>();
    record.packed = reader.ReadBytes(packedSize).toByteArray();
    record.name = reader.ReadUtf16(nameSize / kBytesPerCharacter);
  }
  return reader.Ok() ? std::optional(archive) : std::nullopt;
}

bool CBackupFile::WriteHeader() {
  ByteWriter writer;
  writer.WritePadded(kSignature, kSignatureSize);
  writer.Write<std::uint32_t>(kVersion);
  writer.Write<std::uint32_t>(static_cast<std::uint32_t>(m_entries.size()));
  for (const Entry& entry : m_entries) WriteEntry(writer, entry);
  writer.WritePadded({}, kHeaderSize - writer.Size());
  return m_file.Seek(0) && m_file.Write(writer.Bytes()) && m_file.Sync();
}

}  // namespace corvane
