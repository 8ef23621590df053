#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "corvane/namespace.h"
#include "platform/files/file.h"

namespace corvane {

enum class BackupRecordType : std::uint32_t { Road = 0, Template = 1, Snapshot = 2, Job = 3, FeatureLibrary = 4 };

/// One file of a backup, or its picture of the map.
struct CBackupFileRecord {
  BackupRecordType type = BackupRecordType::Job;
  QString name;       ///< Without a folder. It comes from the file, so it must not be trusted as a path.
  QByteArray packed;  ///< By CArithmeticPacker.
};

/// The files of one backup, and last its snapshot if it has one.
using CBackupArchive = std::vector<CBackupFileRecord>;

/// The file beside a job that holds its backups: a directory of fixed size, then each backup's records in one block.
/// It is locked against other writers while it is open.
class CBackupFile {
 public:
  static constexpr std::size_t kMostEntries = 64;

  struct Entry {
    QString name;              ///< The file keeps 63 characters.
    std::uint32_t offset = 0;  ///< 0 while the entry holds no backup.
    std::uint32_t length = 0;
    std::uint32_t fileCount = 0;
    bool hasSnapshot = false;
    QDateTime time;  ///< Local.
  };

  [[nodiscard]] static QString GetExtension() { return ".surveybackup"; }

  /// Fails when there is such a file.
  [[nodiscard]] bool Create(const QString& path);
  [[nodiscard]] bool OpenExisting(const QString& path);
  [[nodiscard]] bool Close() { return m_file.Close(); }

  [[nodiscard]] const std::vector<Entry>& Entries() const { return m_entries; }
  /// The directory names the backup only once all of it is on the disk, so a failure leaves no half of one.
  [[nodiscard]] bool AddBackup(const QString& name, const QDateTime& time, const CBackupArchive& archive);
  [[nodiscard]] std::optional<CBackupArchive> ReadArchive(const Entry& entry);
  // TODO(exchange): for the backup wizard, empty entries, and renaming, overwriting and deleting one.

 private:
  [[nodiscard]] bool WriteHeader();

  File m_file;
  std::vector<Entry> m_entries;
};

}  // namespace corvane
