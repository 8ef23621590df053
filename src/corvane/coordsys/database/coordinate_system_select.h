#pragma once

#include <vector>

#include <QStringList>

#include "components/database/database.h"
#include "corvane/coordsys/records/record_wrapper.h"

namespace framework {
class CCustomComboBox;
}  // namespace framework

namespace corvane {

/// An entry of a list that is offered to the surveyor. Positions count from 1, and include the records left out.
struct ListedRecord {
  QString name;
  int position = 0;
};

struct GeoidFile {
  QString modelName;
  QString fileName;
};

/// The program's one way into the coordinate-system database. Most operations open the database when it is closed. A
/// look-up leaves what it found as the current record. Loading and saving forget that, and a load replaces every
/// record, so keep names and not records across them. Like the settings, it belongs to the home: when the geodata
/// folder changes, it starts afresh there. For the user-interface thread only.
class CCoordinateSystemSelect {
 public:
  using List = components::RecordList;
  enum class Messages { Shown, Quiet };
  enum class Reopen { No, Yes };

  static CCoordinateSystemSelect& Instance();

  /// It ends in a separator.
  [[nodiscard]] const QString& GetFolder() const { return m_folder; }
  void SetFolder(const QString& folder);
  [[nodiscard]] const QString& GetDatabaseFile() const { return m_databaseFile; }
  /// Takes effect at the next load or save, and lasts while the geodata folder stays the same.
  void SetDatabaseFile(const QString& path) { m_databaseFile = path; }
  /// In localization mode the lists offer only localizations, and otherwise everything else.
  void SetLocalizationMode(bool on) { m_localizationMode = on; }
  [[nodiscard]] bool IsLocalizationMode() const { return m_localizationMode; }
  void SetSkipDatumFiles(bool hide) { m_hideRtdFiles = hide; }

  [[nodiscard]] bool IsDatabaseOpen() const { return m_database != nullptr; }
  /// Null when it cannot be opened.
  [[nodiscard]] components::Database* GetDatabase();
  [[nodiscard]] ResultCode OpenDatabase() { return LoadDatabase(Messages::Shown); }
  /// A file that is missing is made anew, and so is one that cannot be read, once that has been moved aside. When no
  /// database can be had at all, the program is asked to end, unless the load is quiet.
  [[nodiscard]] ResultCode LoadDatabase(Messages messages);
  [[nodiscard]] ResultCode SaveDatabase(Reopen reopen = Reopen::No);
  void CloseDatabase();
  void CreateEmptyDatabase();
  /// Also registers the geoid files that are new. Fails when the database is closed.
  [[nodiscard]] ResultCode RefreshLists();

  [[nodiscard]] RecordPtr GetAddRefInterface() const { return m_current; }
  void SetCurrentRecord(RecordPtr record) { m_current = std::move(record); }
  void ReleaseCurrentRecord() { m_current.reset(); }

  // These three neither open nor save the database.
  [[nodiscard]] ResultCode AddRecordToDatabase(const RecordPtr& record);
  /// Takes the stored datum and geoid for their namesakes in the record, even when they differ.
  [[nodiscard]] ResultCode AddRecordToDatabaseUsingExisting(const RecordPtr& record);
  [[nodiscard]] ResultCode DeleteRecordFromDatabase(const RecordPtr& record);

  // The lists. Adding and removing save nothing, and what is removed must be the stored object itself.
  [[nodiscard]] int GetZoneGroupCount() { return Opened(m_zoneGroups).GetCount(); }
  [[nodiscard]] bool IsZoneGroupListEmpty() { return GetZoneGroupCount() == 0; }
  [[nodiscard]] ResultCode SelectZoneGroupAt(int position) { return Select(Opened(m_zoneGroups).GetItem(position)); }
  [[nodiscard]] ResultCode FindZoneGroup(const QString& name) { return Select(Opened(m_zoneGroups).GetItem(name)); }
  [[nodiscard]] bool ZoneGroupExists(const QString& name) { return Succeeded(FindZoneGroup(name)); }
  [[nodiscard]] ResultCode AddZoneGroup(const RecordPtr& group) { return Opened(m_zoneGroups).Add(group); }
  [[nodiscard]] ResultCode AddSiteZoneGroup();
  [[nodiscard]] ResultCode RemoveZoneGroup(const RecordPtr& group) { return Remove(Opened(m_zoneGroups), group); }
  [[nodiscard]] QStringList ListZoneGroups() { return ListNames(Opened(m_zoneGroups)); }

  // The zones without a group's name are those of the group that was loaded last.
  [[nodiscard]] ResultCode LoadZonesOfGroup(const QString& groupName);
  [[nodiscard]] ResultCode LoadZonesOfGroupRecord(const RecordPtr& group);
  [[nodiscard]] int GetZoneCount() const { return m_zones.GetCount(); }
  [[nodiscard]] int GetZoneCountOfGroup(const QString& groupName) { return ZonesOf(groupName).GetCount(); }
  [[nodiscard]] int GetLocalizationZoneCount();
  [[nodiscard]] ResultCode SelectZoneAt(int position) { return Select(m_zones.GetItem(position)); }
  [[nodiscard]] ResultCode SelectZoneOfGroupAt(int position, const QString& groupName);
  [[nodiscard]] ResultCode FindZone(const QString& name) { return Select(Opened(m_zones).GetItem(name)); }
  [[nodiscard]] ResultCode FindZoneInGroup(const QString& groupName, const QString& zoneName);
  [[nodiscard]] bool ZoneInGroupExists(const QString& groupName, const QString& zoneName);
  [[nodiscard]] ResultCode AddZoneToGroup(const RecordPtr& zone, const QString& groupName);
  [[nodiscard]] ResultCode RemoveZoneFromGroup(const RecordPtr& zone, const QString& groupName);
  [[nodiscard]] QStringList ListZonesOfGroup(const QString& groupName) { return ListNames(ZonesOf(groupName)); }
  /// Names the zone and puts it into a new group, without storing either.
  [[nodiscard]] static ResultCode CreateZoneGroupForZone(const RecordPtr& zone, const QString& zoneName,
                                                         const QString& groupName);

  [[nodiscard]] int GetSiteCount() { return Opened(m_sites).GetCount(); }
  [[nodiscard]] int GetListedSiteCount() { return static_cast<int>(ListSites().size()); }
  [[nodiscard]] ResultCode SelectSiteAt(int position) { return Select(Opened(m_sites).GetItem(position)); }
  [[nodiscard]] ResultCode FindSite(const QString& name) { return Select(Opened(m_sites).GetItem(name)); }
  [[nodiscard]] bool SiteExists(const QString& name) { return Succeeded(FindSite(name)); }
  [[nodiscard]] ResultCode AddSite(const RecordPtr& site) { return Opened(m_sites).Add(site); }
  [[nodiscard]] ResultCode RemoveSite(const RecordPtr& site) { return Remove(Opened(m_sites), site); }
  [[nodiscard]] QStringList ListSites() { return ListNames(Opened(m_sites)); }
  [[nodiscard]] QStringList ListSitesOfZone(const QString& groupName, const QString& zoneName) const;
  /// Puts the sites whose zone has this zone's name and group on this zone.
  [[nodiscard]] ResultCode ReattachSitesToZone(const RecordPtr& zone);

  [[nodiscard]] int GetDatumCount() { return Opened(m_datums).GetCount(); }
  [[nodiscard]] ResultCode SelectDatumAt(int position) { return Select(Opened(m_datums).GetItem(position)); }
  [[nodiscard]] ResultCode FindDatum(const QString& name) { return Select(Opened(m_datums).GetItem(name)); }
  [[nodiscard]] ResultCode FindGridDatum(const QString& name);
  [[nodiscard]] ResultCode FindWgs84Datum();
  [[nodiscard]] ResultCode FindItrfDatum();
  [[nodiscard]] bool DatumNameExists(const QString& name) { return Opened(m_datums).GetItem(name) != nullptr; }
  [[nodiscard]] ResultCode AddDatum(const RecordPtr& datum) { return m_datums.Add(datum); }
  [[nodiscard]] ResultCode RemoveDatum(const RecordPtr& datum) { return Remove(m_datums, datum); }
  [[nodiscard]] QStringList ListDatums() { return ListNames(Opened(m_datums)); }
  /// The RTD files at position 0, unless they are hidden. Then, unless the record has a broadcast datum, its own datum
  /// at position 1 and the datums of the database.
  [[nodiscard]] std::vector<ListedRecord> ListDatumChoices(const CMorwickProjectionRecord* record);

  [[nodiscard]] int GetEllipsoidCount() { return Opened(m_ellipsoids).GetCount(); }
  [[nodiscard]] ResultCode SelectEllipsoidAt(int position) { return Select(Opened(m_ellipsoids).GetItem(position)); }
  [[nodiscard]] ResultCode FindEllipsoid(const QString& name) { return Select(Opened(m_ellipsoids).GetItem(name)); }
  [[nodiscard]] bool EllipsoidNameExists(const QString& name) { return Opened(m_ellipsoids).GetItem(name) != nullptr; }
  [[nodiscard]] ResultCode AddEllipsoid(const RecordPtr& ellipsoid) { return Opened(m_ellipsoids).Add(ellipsoid); }
  [[nodiscard]] ResultCode RemoveEllipsoid(const RecordPtr& record) { return Remove(Opened(m_ellipsoids), record); }
  [[nodiscard]] QStringList ListEllipsoids() { return ListNames(Opened(m_ellipsoids)); }

  [[nodiscard]] int GetGeoidCount() { return Opened(m_geoids).GetCount(); }
  [[nodiscard]] ResultCode SelectGeoidAt(int position) { return Select(Opened(m_geoids).GetItem(position)); }
  [[nodiscard]] ResultCode FindGeoid(const QString& name) { return Select(Opened(m_geoids).GetItem(name)); }
  /// Leaves the current record alone.
  [[nodiscard]] std::shared_ptr<components::GeoidRecord> GetGeoidRecord(const QString& name);
  [[nodiscard]] bool GeoidNameExists(const QString& name) { return GetGeoidRecord(name) != nullptr; }
  [[nodiscard]] ResultCode AddGeoid(const RecordPtr& geoid) { return Opened(m_geoids).Add(geoid); }
  [[nodiscard]] ResultCode RemoveGeoid(const RecordPtr& geoid) { return Remove(Opened(m_geoids), geoid); }
  [[nodiscard]] QStringList ListGeoids() { return ListNames(Opened(m_geoids)); }

  // The first stored record that equals the given one becomes the current record.
  /// Geoids are compared and names are not. Success is ResultCode::False.
  [[nodiscard]] ResultCode FindMatchingZone(const RecordPtr& record);
  [[nodiscard]] ResultCode FindMatchingSite(const RecordPtr& record, const RecordComparison& compare);
  [[nodiscard]] ResultCode FindMatchingDatum(const RecordPtr& record, bool compareNames = false);
  [[nodiscard]] ResultCode FindMatchingEllipsoid(const RecordPtr& record, bool compareNames = false);
  [[nodiscard]] ResultCode FindMatchingGeoid(const RecordPtr& record, bool compareNames, bool compareFileNames);

  // These save the database.
  /// The last zone of a group takes the group with it.
  [[nodiscard]] ResultCode DeleteZone(const QString& groupName, const QString& zoneName);
  [[nodiscard]] ResultCode DeleteSite(const QString& name);
  [[nodiscard]] ResultCode SetGeoidGridFile(const QString& geoidName, const QString& fileName);
  /// Copies every grid file of the model as a global grid of that name, and registers a geoid on the last copy.
  [[nodiscard]] ResultCode MakeGlobalGeoid(const QString& modelText, const QString& globalName);

  /// The geoid grids of the folder whose model name contains the text, in either case. None for an empty text.
  [[nodiscard]] static std::vector<GeoidFile> FindGeoidFiles(const QString& folder, const QString& modelText);

  // For the screens (ui/database_combos.cpp). An entry's item data is its position, but sites have none.
  void FillZoneGroupCombo(CCustomComboBox& combo);
  void FillZoneCombo(CCustomComboBox& combo, const QString& groupName);
  void FillSiteCombo(CCustomComboBox& combo);
  void FillDatumCombo(CCustomComboBox& combo, const CMorwickProjectionRecord* record);
  void FillEllipsoidCombo(CCustomComboBox& combo);
  void FillGeoidCombo(CCustomComboBox& combo);

 private:
  CCoordinateSystemSelect();

  void FollowGeodataFolder();

  ResultCode ReplaceDatabaseFile(Messages messages);
  ResultCode AddStandardDatums();
  ResultCode CreateDefaultWgs84Datum();
  ResultCode CreateItrfDatum();
  ResultCode StoreStandardDatum(const std::shared_ptr<components::DatumRecord>& datum, const QString& ellipsoidName,
                                double inverseFlattening);

  /// The list, once the database has been opened. It is empty when that fails.
  List& Opened(List& list);
  List& ZonesOf(const QString& groupName);
  ResultCode Select(RecordPtr record);
  ResultCode SelectFirst(const List& list, const std::function<bool(const RecordPtr&)>& matches);
  static ResultCode Remove(List& list, const RecordPtr& record);

  std::vector<ListedRecord> ListRecordNames(const List& list) const;
  QStringList ListNames(const List& list) const;
  bool IsRecordListed(const RecordPtr& record) const;
  bool IsZoneGroupListed(const components::ZoneGroupRecord& group) const;
  bool BelongsToMode(const QString& groupName) const;

  void AddDefaultGeoids();
  void RegisterGeoidFiles();
  void RelinkGeoidUsers(const std::shared_ptr<components::GridGeoidRecord>& geoid);

  std::shared_ptr<components::Database> m_database;
  List m_zoneGroups;
  List m_zones;
  List m_sites;
  List m_datums;
  List m_geoids;
  List m_ellipsoids;
  RecordPtr m_current;
  bool m_hideRtdFiles = false;
  bool m_localizationMode = false;
  /// The geodata folder that the rest was set up for.
  QString m_geodataFolder;
  QString m_folder;
  QString m_databaseFile;
};

}  // namespace corvane
