#pragma once

#include <functional>
#include <vector>

#include "cscore/records/record.h"

namespace components {
class Database;
}

namespace cscore {

class tDatumConversionRecord;
class tDatumGridRecord;
class tEllipsoidRecord;
class tGeoidConversionRecord;
class tMolodenskyRecord;
class tMultipleRegressionRecord;
class tSevenParameterRecord;
class tSiteRecord;
class tZoneGroupRecord;
class tZoneRecord;

/// A record that must go with others, and the record that made it do so (null for those that were asked for).
struct tDependent {
  tGeolibDatabaseRecord* m_Record = nullptr;
  const tGeolibDatabaseRecord* m_Cause = nullptr;
};
using tDependents = std::vector<tDependent>;

/// Answers whether to go on, having seen what goes with the records.
using tDependentsConfirmation = std::function<bool(const tDependents&)>;

/// A whole coordinate-system database in memory: it owns every record, in the order in which they were added, and
/// does what concerns several records: references between them, what depends on what, deletion, unique names, and
/// the exchange with the outside component. User-interface thread only.
class tGeolibDatabase {
 public:
  static constexpr std::uint16_t kCurrentFormatVersion = 8;

  tGeolibDatabase();
  tGeolibDatabase(const tGeolibDatabase&) = delete;
  tGeolibDatabase& operator=(const tGeolibDatabase&) = delete;
  virtual ~tGeolibDatabase();

  int GetRecordCount() const { return static_cast<int>(m_Records.size()); }
  tGeolibDatabaseRecord* GetRecord(int index) const { return m_Records[static_cast<std::size_t>(index)].get(); }
  /// Takes the record, and gives it back borrowed.
  tGeolibDatabaseRecord* AddRecord(std::unique_ptr<tGeolibDatabaseRecord> record);
  /// The position of the record; -1 when it is not here.
  int IndexOf(const tGeolibDatabaseRecord* record) const;

  std::uint16_t GetFormatVersion() const { return m_FormatVersion; }
  static constexpr std::uint16_t GetCurrentFormatVersion() { return kCurrentFormatVersion; }
  /// The release of the system records that the records were last upgraded to.
  std::uint16_t GetUpgradeLevel() const { return m_UpgradeLevel; }
  void SetUpgradeLevel(std::uint16_t level) { m_UpgradeLevel = level; }

  /// The records of one kind or family, in database order; derived kinds count.
  template <class Kind>
  std::vector<Kind*> GetRecordsOf() const {
    std::vector<Kind*> records;
    for (const auto& record : m_Records) {
      if (auto* kind = dynamic_cast<Kind*>(record.get())) records.push_back(kind);
    }
    return records;
  }
  std::vector<tEllipsoidRecord*> GetEllipsoids() const;
  std::vector<tDatumConversionRecord*> GetDatumConversions() const;
  /// The seven-parameter ones among them.
  std::vector<tMolodenskyRecord*> GetMolodenskyRecords() const;
  std::vector<tMultipleRegressionRecord*> GetMultipleRegressionRecords() const;
  std::vector<tSevenParameterRecord*> GetSevenParameterRecords() const;
  std::vector<tDatumGridRecord*> GetDatumGrids() const;
  std::vector<tGeoidConversionRecord*> GetGeoidModels() const;
  std::vector<tZoneGroupRecord*> GetZoneGroups() const;
  std::vector<tZoneRecord*> GetZones() const;
  std::vector<tSiteRecord*> GetSites() const;
  std::vector<tZoneRecord*> GetZonesOfGroup(const tZoneGroupRecord* group) const;

  /// The reference's index becomes its record's position; a record that is not here is dropped.
  void IndexReference(tRecordReference& reference) const;
  /// Every reference of every record becomes its index, as before the database is written.
  void IndexReferences();
  /// Every reference of every record becomes the record at its index, as after the records were read from a stream.
  void ResolveIndices();
  /// What would go with the records: they themselves, then the datums on their ellipsoids, the zones on those
  /// datums or their geoids, and the sites on any of these, each with what made it go. A record appears once for
  /// each cause.
  tDependents GetDependents(const std::vector<tGeolibDatabaseRecord*>& records) const;
  /// Deletes the records that are not the program's own, with their groups' zones and everything that depends on
  /// them, once `confirm` agrees to the list. False, with nothing deleted, when it does not.
  bool DeleteRecords(std::vector<tGeolibDatabaseRecord*> records, const tDependentsConfirmation& confirm);
  /// Gives a record that is to be added names that no record of its family here has, by adding " (1)" to
  /// " (999)"; false, with the names unchanged, when all of those are taken.
  bool MakeNameUnique(tGeolibDatabaseRecord& record) const;

  /// Moves the user's records of this database into `target`, a newly installed system database: they are attached
  /// to its system records where those are the same, and kept consistent by copies of their own where those have
  /// changed. Program records that are gone but still carry the user's records become the user's. Each callback sees
  /// the records concerned with what depends on them; when one declines, the upgrade does not take place. This
  /// database is changed on the way and is to be discarded after an upgrade.
  bool Upgrade(tGeolibDatabase& target, const tDependentsConfirmation& confirmObsolete,
               const tDependentsConfirmation& confirmChanged);

  /// The record of that key; null when there is none. The key of the no-geoid record finds the shared one.
  tGeolibDatabaseRecord* FindByKey(QByteArrayView key) const;

  /// Writes the upgrade level and a new outside record for each record, in order, until one fails.
  [[nodiscard]] virtual ResultCode ExportTo(components::Database& outside) const;
  /// The record that has the outside record's key.
  [[nodiscard]] virtual ResultCode FindRecordForOutsideObject(const components::Record& object,
                                                              tGeolibDatabaseRecord*& record) const;
  /// Makes an empty record of the outside record's kind in `record` and has it import itself; with `add`, a record
  /// that imported is added, and `added` gives it. A record that failed to import stays in `record`. A constant
  /// separation, which has no record kind, imports into the record that `record` already holds.
  [[nodiscard]] virtual ResultCode ImportRecord(const components::Record& object,
                                                std::unique_ptr<tGeolibDatabaseRecord>& record, bool add,
                                                tGeolibDatabaseRecord** added = nullptr);

 protected:
  std::vector<std::unique_ptr<tGeolibDatabaseRecord>> m_Records;

 private:
  friend class tTemporaryGeolibDatabase;

  std::uint16_t m_FormatVersion = kCurrentFormatVersion;
  std::uint16_t m_UpgradeLevel = 0;
};

/// A database that borrows another's records for one operation, and must go before they do.
class tTemporaryGeolibDatabase : public tGeolibDatabase {
 public:
  tTemporaryGeolibDatabase() = default;
  ~tTemporaryGeolibDatabase() override;

  void Borrow(tGeolibDatabaseRecord* record) { m_Records.emplace_back(record); }
};

}  // namespace cscore
