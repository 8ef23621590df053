// A database file is its signature, the format's number and the upgrade level, and then a compressed archive of the
// listed records. The compression also gives it a checksum. Files of every earlier format are read; a file is written
// in the newest.
#include <QFile>
#include <QFileInfo>

#include "components/database/database.h"
#include "components/database/record_archive.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"

namespace components {
namespace {

constexpr QByteArrayView kSignature = "Coordinate System Database\x1A";
constexpr std::uint32_t kMaxArchiveBytes = 64 << 20;

QDateTime FileTime(const QString& path) {
  return QFileInfo(platform::ResolvePath(path)).lastModified();
}

constexpr qsizetype kHeadBytes = kSignature.size() + 2 * sizeof(std::uint16_t);

/// Reads the signature and the format; false when they are not those of a database file.
bool ReadHead(platform::ByteReader& reader, std::uint16_t& format) {
  if (reader.ReadBytes(kSignature.size()) != kSignature) return false;
  format = reader.Read<std::uint16_t>();
  return format >= RecordArchive::kFirstFormat && format <= RecordArchive::kCurrentFormat;
}

/// Empty for damaged bytes.
QByteArray Uncompressed(QByteArrayView compressed) {
  platform::ByteReader reader(compressed, std::endian::big);
  if (reader.Read<std::uint32_t>() > kMaxArchiveBytes || reader.AtEnd()) return {};
  return qUncompress(compressed.toByteArray());
}

}  // namespace

ResultCode WorkAreaDatabase::LoadFile(const QString& path, std::shared_ptr<Database>& database) const {
  database.reset();
  const auto contents = platform::ReadWholeFile(path);
  if (!contents) return ResultCode::FileUnreadable;

  platform::ByteReader reader(*contents);
  std::uint16_t format = 0;
  if (!ReadHead(reader, format)) return ResultCode::FileDamaged;
  auto loaded = std::make_shared<Database>();
  loaded->SetUpgradeLevel(reader.Read<std::uint16_t>());

  if (!ReadRecords(Uncompressed(reader.ReadBytes(reader.Remaining())), format, *loaded)) return ResultCode::FileDamaged;

  loaded->SetSourceFile(path);
  loaded->SetFileTime(FileTime(path));
  database = std::move(loaded);
  return ResultCode::Ok;
}

bool WorkAreaDatabase::ReadRecords(const QByteArray& records, std::uint16_t format, Database& database) {
  RecordArchive archive(records, format, RecordArchive::Origin::File);
  for (std::size_t remaining = archive.Count(0); remaining > 0; --remaining) {
    const auto record = archive.Read();
    if (!record) return false;
    database.Enlist(record);
  }
  return archive.Ok() && archive.AtEnd();
}

ResultCode WorkAreaDatabase::SaveFile(const QString& path, Database& database) const {
  RecordArchive archive(RecordArchive::Content::Everything);
  archive.Count(database.m_records.size());
  for (const auto& record : database.m_records) archive.Write(*record);
  // A record holding what a file may not, as a scale of 0, would leave a file that cannot be opened again. That is a
  // value out of range, not a file that could not be written: the surveyor must not be sent to look for a full disk.
  if (const auto check = std::make_shared<Database>();
      !ReadRecords(archive.Bytes(), RecordArchive::kCurrentFormat, *check)) {
    return ResultCode::InvalidValue;
  }

  platform::ByteWriter writer;
  writer.WriteBytes(kSignature);
  writer.Write<std::uint16_t>(RecordArchive::kCurrentFormat);
  writer.Write<std::uint16_t>(database.GetUpgradeLevel());
  writer.WriteBytes(qCompress(archive.Bytes()));
  if (!platform::ReplaceFile(path, writer.Bytes())) return ResultCode::FileNotWritten;

  if (path == database.GetSourceFile()) database.SetFileTime(FileTime(path));
  return ResultCode::Ok;
}

ResultCode WorkAreaDatabase::ReadUpgradeLevel(const QString& path, std::uint16_t& level) const {
  QFile file(platform::ResolvePath(path));
  if (!file.open(QIODevice::ReadOnly)) return ResultCode::FileUnreadable;
  const QByteArray head = file.read(kHeadBytes);
  platform::ByteReader reader(head);
  std::uint16_t format = 0;
  if (head.size() != kHeadBytes || !ReadHead(reader, format)) return ResultCode::FileDamaged;
  level = reader.Read<std::uint16_t>();
  return ResultCode::Ok;
}

ResultCode WorkAreaDatabase::UpdateSourceFile(Database& database) const {
  const QString path = database.GetSourceFile();
  if (path.isEmpty()) return ResultCode::FileNotWritten;
  return FileTime(path) == database.GetFileTime() ? SaveFile(path, database) : ResultCode::FileChanged;
}

}  // namespace components
