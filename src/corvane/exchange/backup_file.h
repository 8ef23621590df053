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

/// The type that a file is backed up as, by its extension; nothing for a file that a backup never holds.
[[nodiscard]] std::optional<BackupRecordType> BackupRecordTypeOf(const QString& fileName);
/// The name of a type for the surveyor.
[[nodiscard]] QString BackupRecordTypeText(BackupRecordType type);

/// One file of a backup, or its picture of the map.
struct CBackupFileRecord {
  BackupRecordType type = BackupRecordType::Job;
  QString name;       ///< Without a folder. It comes from the file, so it must not be trusted as a path.
  QByteArray packed;  ///< By CArithmeticPacker.
};

/// The files of one backup, in the order they were packed, and last its snapshot if it has one.
class CBackupArchive {
 public:
  CBackupArchive() = default;
  /// Records in the order of a file, the snapshot last.
  CBackupArchive(std::initializer_list<CBackupFileRecord> records) : m_records(records) {}

  /// A file of a type that a backup keeps; any other is ignored.
  void AddFile(const QString& name, QByteArray packed, BackupRecordType type);
  /// The picture after the files, named by its width, height, bits per pixel and colours.
  void AddSnapshot(QByteArray packed, int width, int height, int bits, int colours);
  /// A record as a file holds it.
  void AddRecord(CBackupFileRecord record) { m_records.push_back(std::move(record)); }

  /// The records that are files, the snapshot not counted.
  [[nodiscard]] std::size_t GetFileCount() const { return m_records.size() - HasSnapshot(); }
  [[nodiscard]] bool HasSnapshot() const;
  [[nodiscard]] const CBackupFileRecord* GetSnapshotRecord() const;
  /// The bytes that the records take in the backup file.
  [[nodiscard]] std::uint64_t GetTotalLength() const;
  [[nodiscard]] QString GetRecordName(std::size_t index) const { return m_records.at(index).name; }
  [[nodiscard]] BackupRecordType GetRecordType(std::size_t index) const { return m_records.at(index).type; }
  [[nodiscard]] QString GetRecordTypeText(std::size_t index) const;

  // Every record, in the order of the file.
  [[nodiscard]] auto begin() const { return m_records.begin(); }
  [[nodiscard]] auto end() const { return m_records.end(); }
  [[nodiscard]] std::size_t size() const { return m_records.size(); }
  [[nodiscard]] bool empty() const { return m_records.empty(); }
  [[nodiscard]] const CBackupFileRecord& at(std::size_t index) const { return m_records.at(index); }
  [[nodiscard]] const CBackupFileRecord& front() const { return m_records.front(); }

 private:
  std::vector<CBackupFileRecord> m_records;
};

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
  [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }

  /// In the order of their creation. An entry is addressed by its index in this list.
  [[nodiscard]] const std::vector<Entry>& Entries() const { return m_entries; }
  [[nodiscard]] std::size_t GetEntryCount() const { return m_entries.size(); }
  [[nodiscard]] QDateTime GetEntryTime(std::size_t index) const { return m_entries.at(index).time; }
  [[nodiscard]] static bool IsEntryUsed(const Entry& entry) { return entry.offset != 0; }
  [[nodiscard]] static bool EntryHasSnapshot(const Entry& entry) { return entry.hasSnapshot; }
  /// The directory names the backup only once all of it is on the disk, so a failure leaves no half of one.
  [[nodiscard]] bool AddBackup(const QString& name, const QDateTime& time, const CBackupArchive& archive);
  /// Nothing for an entry whose records do not lie whole within the file.
  [[nodiscard]] std::optional<CBackupArchive> ReadArchive(const Entry& entry);

  /// A named entry that holds no backup yet; fails when 64 are in use.
  [[nodiscard]] bool AddEntry(const QString& name);
  [[nodiscard]] bool RenameEntry(std::size_t index, const QString& name);
  [[nodiscard]] bool SetEntryTime(std::size_t index, const QDateTime& time);
  /// Stores the archive as the entry's backup. The new data is on the disk and named before the old data goes, so a
  /// failure leaves the entry with one of the two.
  [[nodiscard]] bool WriteArchive(std::size_t index, const CBackupArchive& archive);
  /// Takes the entry's data out of the file; the entry stays, empty.
  [[nodiscard]] bool RemoveEntryData(std::size_t index);
  [[nodiscard]] bool DeleteEntry(std::size_t index);

 private:
  /// Moves the entries' data down over the space that no entry names and shortens the file; a failure leaves every
  /// entry whole, with space wasted.
  [[nodiscard]] bool Compact();
  /// Where the last entry's data ends; nothing when entries overlap or lie beyond the file.
  [[nodiscard]] std::optional<std::int64_t> FindDataEnd() const;
  /// Copies between places that do not overlap, and syncs.
  [[nodiscard]] bool CopyData(std::int64_t from, std::int64_t to, std::int64_t length);
  /// Copies the entry's data to the place and names it there.
  [[nodiscard]] bool MoveEntryData(Entry& entry, std::int64_t to);
  [[nodiscard]] bool AppendBlock(const QByteArray& block, std::uint32_t& offset);
  [[nodiscard]] bool WriteHeader();

  File m_file;
  std::vector<Entry> m_entries;
};

}  // namespace corvane
