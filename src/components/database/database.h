#pragma once

#include <QDateTime>
#include <QStringList>

#include "components/database/site_records.h"

namespace components {

/// The records of one family in a database, or the zones of one of its groups, in the order in which they were added.
/// A list follows the changes to its database, and keeps it alive. Positions count from 1, and names ignore case.
class RecordList {
 public:
  /// An empty list, to which nothing can be added.
  RecordList() = default;

  int GetCount() const;
  /// These give null when there is no such item.
  std::shared_ptr<Record> GetItem(int position) const;
  std::shared_ptr<Record> GetItem(const QString& name) const;
  std::shared_ptr<Record> GetItemOfType(const QString& name, RecordKind kind) const;
  std::vector<std::shared_ptr<Record>> GetItems() const { return Items(); }

  /// As the database adds and deletes records. A zone that is added joins the list's group.
  [[nodiscard]] ResultCode Add(const std::shared_ptr<Record>& record);
  [[nodiscard]] ResultCode Remove(int position);

 private:
  friend class Database;

  RecordList(std::shared_ptr<Database> database, RecordFamily family, std::shared_ptr<ZoneGroupRecord> group = nullptr)
      : m_database(std::move(database)), m_family(family), m_group(std::move(group)) {}

  const std::vector<std::shared_ptr<Record>>& Items() const;

  std::shared_ptr<Database> m_database;
  RecordFamily m_family = RecordFamily::None;
  std::shared_ptr<ZoneGroupRecord> m_group;
  mutable std::vector<std::shared_ptr<Record>> m_items;
  mutable std::optional<std::uint64_t> m_itemsRevision;
};

/// A coordinate-system database in memory. It must be owned by a std::shared_ptr.
class Database : public std::enable_shared_from_this<Database> {
 public:
  RecordList GetZoneGroupList() { return {shared_from_this(), RecordFamily::ZoneGroup}; }
  RecordList GetSiteList() { return {shared_from_this(), RecordFamily::Site}; }
  RecordList GetDatumList() { return {shared_from_this(), RecordFamily::Datum}; }
  RecordList GetGeoidList() { return {shared_from_this(), RecordFamily::Geoid}; }
  RecordList GetEllipsoidList() { return {shared_from_this(), RecordFamily::Ellipsoid}; }
  /// Empty for a group that is not in this database.
  RecordList GetZoneList(const ZoneGroupRecord& group);

  /// Stores the object itself, unless its family (for a zone, its group) has one of that name. Each sub-record is
  /// exchanged for the stored one of its name if the two are equal, and is added if there is none. One that differs
  /// from its namesake stays with its owner, unlisted, so adding a record never changes what it computes.
  [[nodiscard]] ResultCode AddRecord(const std::shared_ptr<Record>& record);
  /// The same, but stored datums and geoids are taken for their namesakes even when they differ.
  [[nodiscard]] ResultCode AddRecordUsingExisting(const std::shared_ptr<Record>& record);
  /// Deletes the stored record of that name, and with a group its zones. Records that use it keep it, unlisted.
  [[nodiscard]] ResultCode DeleteRecord(const std::shared_ptr<Record>& record);

  /// The release of the system records.
  std::uint16_t GetUpgradeLevel() const { return m_upgradeLevel; }
  void SetUpgradeLevel(std::uint16_t level) { m_upgradeLevel = level; }

  /// The file that the database was loaded from, and when that had last been written.
  const QString& GetSourceFile() const { return m_sourceFile; }
  void SetSourceFile(const QString& path) { m_sourceFile = path; }
  const QDateTime& GetFileTime() const { return m_fileTime; }
  void SetFileTime(const QDateTime& time) { m_fileTime = time; }

  /// The grid and parameter files that the records name, each once.
  QStringList GetSupportFiles() const;

 private:
  friend class RecordList;
  friend class WorkAreaDatabase;

  enum class Namesakes { UseIfEqual, UseDatumsAndGeoids };

  ResultCode Add(const std::shared_ptr<Record>& record, Namesakes namesakes);
  void Store(const std::shared_ptr<Record>& record);
  void Enlist(const std::shared_ptr<Record>& record);
  std::shared_ptr<Record> FindNamesake(const Record& record) const;
  void MergeSubRecords(Record& record, Namesakes namesakes);
  template <class Class>
  std::shared_ptr<Class> Merged(const std::shared_ptr<Class>& record, Namesakes namesakes);

  std::vector<std::shared_ptr<Record>> m_records;
  std::uint64_t m_revision = 0;
  std::uint16_t m_upgradeLevel = 0;
  QString m_sourceFile;
  QDateTime m_fileTime;
};

/// Loads and saves databases. Work areas (".zcf"), datum groups (".ZCW") and export files (".ZCX") share one format.
class WorkAreaDatabase {
 public:
  /// `database` is null after a failure.
  [[nodiscard]] ResultCode LoadFile(const QString& path, std::shared_ptr<Database>& database) const;
  /// The file is never seen half written.
  [[nodiscard]] ResultCode SaveFile(const QString& path, Database& database) const;
  /// The upgrade level of a file, read from its head alone.
  [[nodiscard]] ResultCode ReadUpgradeLevel(const QString& path, std::uint16_t& level) const;
  /// Saves to the source file, unless that has been written since the database's file time.
  [[nodiscard]] ResultCode UpdateSourceFile(Database& database) const;

 private:
  /// Reads the records of a file into the database; false for bytes that are damaged or hold what no record takes.
  static bool ReadRecords(const QByteArray& records, std::uint16_t format, Database& database);
};

}  // namespace components
