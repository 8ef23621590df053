// Backup files, with the packed files and the map picture that each backup holds.
#include "corvane/exchange/backup_file.h"

#include <QDir>
#include <QFile>

#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/backup_snapshot.h"

namespace {

constexpr QByteArrayView kSignature("Halvor Data Systems Backup File");
constexpr qsizetype kSignatureSize = 32;
constexpr std::uint32_t kVersion = 2;
constexpr qsizetype kHeaderSize = 10280;
constexpr qsizetype kEntrySize = 160;
constexpr int kMostEntriesTried = 3;

/// The fuzzer is spared the signature, the version and most of the fixed directory: the input gives a count of up to
/// three entries, the entries, and then whatever follows the directory.
QByteArray BackupFileOf(QByteArrayView input) {
  QByteArray file = kSignature.toByteArray().leftJustified(kSignatureSize, '\0');
  file.append(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
  const std::uint32_t count = input.isEmpty() ? 0 : static_cast<std::uint8_t>(input.front()) % (kMostEntriesTried + 1);
  input = input.sliced(input.isEmpty() ? 0 : 1);
  file.append(reinterpret_cast<const char*>(&count), sizeof count);
  const qsizetype entries = std::min(input.size(), qsizetype{count} * kEntrySize);
  file.append(input.first(entries).toByteArray());
  file = file.leftJustified(kHeaderSize, '\0');
  file.append(input.sliced(entries).toByteArray());
  return file;
}

}  // namespace

// A backup file, whatever it holds, is opened or refused, and each of its backups read, unpacked and pictured or
// refused: never a crash, and never more memory than the file's own size calls for.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = QDir::temp().filePath("fuzzed.surveybackup");
  {
    const QByteArray bytes = BackupFileOf({reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)});
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::abort();
  }
  corvane::CBackupFile backups;
  if (!backups.OpenExisting(path)) return 0;
  for (const corvane::CBackupFile::Entry& entry : backups.Entries()) {
    const std::optional<corvane::CBackupArchive> archive = backups.ReadArchive(entry);
    if (!archive) continue;
    for (const corvane::CBackupFileRecord& record : *archive) {
      if (record.type == corvane::BackupRecordType::Snapshot) {
        std::ignore = corvane::ReadBackupSnapshot(record);
      } else {
        std::ignore = corvane::CArithmeticPacker::Unpack(record.packed);
      }
    }
  }
  std::ignore = backups.Close();
  return 0;
}
