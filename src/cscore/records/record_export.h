#pragma once

#include <vector>

#include <QStringList>

#include "cscore/records/outside.h"

namespace cscore {

class tGeolibDatabase;
class tGeolibDatabaseRecord;

/// One export of records to a datum-group file (".ZCW") and, on request, an export file (".ZCX") beside it. It
/// borrows the records.
class tRecordExportJob {
 public:
  /// `path` has a four-character extension, which the written files replace. The data folder is the application's.
  bool SetJob(const QString& path, const QString& dataFolder);
  const QString& GetPath() const { return m_Path; }
  const QString& GetDataFolder() const { return m_DataFolder; }

  /// The records, completed with all that they depend on, ordered so that each comes after what it refers to.
  /// False, writing nothing, for no records or more than 65535 of one kind; otherwise whether the files were
  /// written. `supportFiles` gets the grid and parameter files that the records name.
  bool ExportRecordsToFile(const std::vector<tGeolibDatabaseRecord*>& records, QStringList& supportFiles,
                           std::uint16_t upgradeLevel, bool exportFile);
  /// The visible records of the program, of the user or both, with the database's upgrade level.
  bool ExportDatabaseRecords(const tGeolibDatabase& database, QStringList& supportFiles, bool includePredefined,
                             bool includeUserDefined);

  /// The records in the order in which the last export wrote them.
  const std::vector<tGeolibDatabaseRecord*>& GetOrdered() const { return m_Ordered; }

 private:
  bool Write(QStringList& supportFiles, std::uint16_t upgradeLevel, bool exportFile) const;
  /// The path with another extension.
  QString PathWith(const char* extension) const;

  QString m_Path;
  QString m_DataFolder;
  std::vector<tGeolibDatabaseRecord*> m_Ordered;
};

/// Appends the record unless it is null or already in the list at or after `from`.
void AppendIfAbsent(std::vector<tGeolibDatabaseRecord*>& records, std::size_t from, tGeolibDatabaseRecord* record);
/// By export name, without regard to letter case.
void SortRecordsByExportName(std::vector<tGeolibDatabaseRecord*>& records);

/// Writes the datum-group and export files of the coordinate systems that the descriptions name: InvalidValue for
/// no descriptions or none that names a record, RecordNotFound for one that does not resolve, and FileNotWritten
/// when the files cannot be written.
[[nodiscard]] ResultCode CreateZcxFile(const tGeolibDatabase& database, const QString& path,
                                       const QStringList& descriptions, const QString& dataFolder);

}  // namespace cscore
