#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "components/result_code.h"
#include "cscore/document/automation_result.h"
#include "cscore/entries/record_array.h"
#include "framework/ui/message_box.h"
#include "platform/system/messages.h"

namespace components {
class Database;
class Record;
class ZoneBasedSiteRecord;
class ZoneRecord;
class DatumRecord;
class GeoidRecord;
class RecordList;
}  // namespace components

namespace platform {
class NamedMutex;
}

namespace cscore {

class CVARNUDatumGroupRecord;
class CVARNUDatumMethodRecord;
class CVARNUZoneGroupRecord;
class tAziParameters;
class tDatumConversionRecord;
class tGeoidConversionRecord;
class tGeolibDatabase;
class tGeolibDatabaseRecord;

/// One coordinate-system database file, held open for the manager, the selection library and their automation
/// clients. The outside component reads the file; the document copies every record into its own database model,
/// which is from then on what lists, sheets, the selection wizard and clients read and change. The file changes only
/// when the whole model is saved back. The document keeps an entry for each record in five lists (sites, groups of
/// coordinate systems, datum groups, ellipsoids, geoid models) and a map from record to entry.
/// User-interface thread only.
class CVARNUDoc {
 public:
  enum class tEditingMode { None, RemoteEdit, RemoteEditAndWait };
  enum class tOpenMode { ForReading = 0, Interactive = 1, ForWriting = 2 };

  static constexpr std::uint16_t kDefaultUpgradeLevel = 38;
  static constexpr double kDefaultCSIBVersion = 1.1;
  static constexpr double kNoSeparation = 1e308;

  CVARNUDoc();
  CVARNUDoc(const CVARNUDoc&) = delete;
  CVARNUDoc& operator=(const CVARNUDoc&) = delete;
  virtual ~CVARNUDoc();

  /// The file's records in a new model, or null. With `fetchFileTime` the document remembers when the file was
  /// last written. Reports nothing.
  std::unique_ptr<tGeolibDatabase> LoadDatabase(const QString& path, bool fetchFileTime);
  /// The system database from which new databases and upgrades are made; says so when it cannot be read.
  std::unique_ptr<tGeolibDatabase> LoadSystemDatabase();
  /// "SystemDatabaseFile" of the shared settings, the user's first; else "template.cst" of the home.
  static QString GetSystemDatabasePath();

  virtual bool OnOpenDocument(const QString& path);
  virtual bool OnSaveDocument(const QString& path);
  virtual void DeleteContents();

  /// Rebuilds the five lists and the map from the model.
  void BuildRecordLists();
  void AddZonesOfGroup(CVARNUZoneGroupRecord& group);

  /// The list that holds the entry; null for none.
  CVARNURecordArray* FindArrayOf(const CVARNURecord& entry);
  /// The entry of the record with that key; null when there is none.
  CVARNURecord* FindRecordByKey(QByteArrayView key) const;
  /// The entries that a system description names, with its constant separation (unset when it names none). Null
  /// when the description cannot be resolved.
  struct tFoundSystem {
    CVARNURecord* m_System = nullptr;
    CVARNURecord* m_Datum = nullptr;
    CVARNURecord* m_Geoid = nullptr;
    double m_Separation = 1e308;
  };
  CVARNURecord* FindSystem(QByteArrayView description, tFoundSystem& found) const;
  /// The program's own method without a datum transformation, from the first datum group that has it.
  CVARNUDatumMethodRecord* FindDefaultDatum() const;
  /// The entry of a record; null for one without.
  CVARNURecord* EntryOf(const tGeolibDatabaseRecord* record) const;
  /// The entry's share, for lists that keep it.
  CVARNURecordPtr ShareOf(const tGeolibDatabaseRecord* record) const;
  /// The entry stands for its record from now on, as when a new or pasted record joins the database.
  void MapRecord(const CVARNURecordPtr& entry);
  /// The record no longer has an entry, as when it leaves the database.
  void UnmapRecord(const tGeolibDatabaseRecord* record);

  /// What of `source` is shown: visible entries (hidden ones too in the manager while it shows them, never for
  /// clients), of the document's block version. Returns the count.
  int GetVisibleRecords(const CVARNURecordArray& source, CVARNURecordArray& visible, bool forClient) const;
  int GetVisibleDatumGroups(CVARNURecordArray& visible, bool allGroups, bool forClient) const;
  void AddIfVisible(const CVARNURecordPtr& entry, CVARNURecordArray& visible, bool forClient) const;

  /// Zone-based sites on the coordinate system take `datum` as their own, before the system loses its datum.
  void SetDatumOfDependentSites(const tGeolibDatabaseRecord& system, tDatumConversionRecord* datum);

  /// Loads the file unless it is the one loaded and unchanged since.
  [[nodiscard]] tAutomationResult OpenForReading(const QString& path);
  /// Loads the file to change it.
  [[nodiscard]] tAutomationResult OpenForWriting(const QString& path);
  /// Another file than the document's, or written since the document read it.
  bool IsFileChanged(const QString& path) const;

  /// The block of a zone or site with its own datum and geoid, at the document's block version; none when the
  /// records do not describe a whole system.
  std::optional<QByteArray> BuildSystemBlock(const tGeolibDatabaseRecord& system) const {
    return BuildBlock(system, nullptr, nullptr, kNoSeparation, nullptr, false);
  }

  /// The entry's sheet; this document shows records only, whatever `readOnly` says.
  virtual framework::DialogResult EditRecord(CVARNURecord& entry, bool readOnly);

  // Copying the outside component's database into the model, site by site.
  [[nodiscard]] virtual components::ResultCode ImportZoneBasedSite(components::ZoneBasedSiteRecord& site,
                                                                   tGeolibDatabase& model);
  [[nodiscard]] virtual components::ResultCode ImportZoneBasedSites(const components::RecordList& sites,
                                                                    tGeolibDatabase& model);
  /// Whether the file's zone equals the model's once the site takes over the geoid or datum that differ.
  virtual bool MatchZoneToExisting(components::ZoneRecord& zone, components::ZoneRecord& existing,
                                   components::ZoneBasedSiteRecord& site);
  virtual void MoveGeoidToSite(const std::shared_ptr<components::GeoidRecord>& zoneGeoid,
                               const std::shared_ptr<components::GeoidRecord>& existingGeoid,
                               components::ZoneBasedSiteRecord& site, components::ZoneRecord& zone);
  virtual void MoveDatumToSite(const std::shared_ptr<components::DatumRecord>& zoneDatum,
                               const std::shared_ptr<components::DatumRecord>& existingDatum,
                               components::ZoneBasedSiteRecord& site, components::ZoneRecord& zone);
  [[nodiscard]] virtual components::ResultCode ImportSiteDependencies(components::ZoneBasedSiteRecord& site,
                                                                      tGeolibDatabase& model);

  const QString& GetPathName() const { return m_PathName; }
  void SetPathName(const QString& path) { m_PathName = path; }
  bool IsModified() const { return m_Modified; }
  void SetModifiedFlag(bool modified = true) { m_Modified = modified; }
  tGeolibDatabase* GetDatabase() const { return m_Database.get(); }
  /// Takes a model that was made without a file, such as a new database from the system database.
  void SetDatabase(std::unique_ptr<tGeolibDatabase> database);

  // What automation clients ask of the document. Every loading method names the file, which is read again only when
  // it is another or has changed.

  /// The application's resource directory.
  QString ResourceDirectory() const;
  [[nodiscard]] tAutomationResult LoadFile(const QString& file);
  /// The block of the system that a system key names, or of the no-transformation datum for an empty key. A units
  /// word that is not 0 gives the units (bit 0, units in bits 28 to 31 and 24 to 27) and the height reference
  /// (bit 1, in bits 22 and 23) of the block.
  [[nodiscard]] tAutomationResult LoadGeodeticSystem(const QString& file, const QString& systemKey,
                                                     std::int32_t unitsWord, QByteArray& block);
  /// Adds the records of the kinds (bit 0 ellipsoid to bit 5 site) that a block describes to the file, and gives
  /// the key of the last. `strict` has the records that they depend on found by their export names.
  [[nodiscard]] tAutomationResult CreateRecord(const QString& file, const QByteArray& block, std::int32_t kinds,
                                               bool strict, QString& name);
  /// The names of what clients are shown: no hidden records, only those of the document's block version. None when
  /// there is nothing to name.
  std::optional<QStringList> GetSiteNames();
  std::optional<QStringList> GetZoneGroupNames();
  std::optional<QStringList> GetDatumNames();
  /// Geoid grids only when their file is in the resource directory.
  std::optional<QStringList> GetGeoidNames();
  /// The first entry of that exact name, hidden or not; null for none.
  CVARNURecordPtr GetIDispatchForSite(const QString& name) const;
  CVARNURecordPtr GetIDispatchForZoneGroup(const QString& name) const;
  CVARNURecordPtr GetIDispatchForGeoid(const QString& name) const;
  /// The default method of the datum of that name, for the document's block version.
  CVARNURecordPtr GetIDispatchForDatum(const QString& name) const;
  /// The method of a type: 1 Molodensky, 2 seven parameter, 3 multiple regression, 4 datum grid, else none.
  CVARNURecordPtr GetIDispatchForDatumType(const QString& name, std::int32_t type) const;
  // The selection methods run the selection wizard over the caller's window, after the flags are checked (bit 7
  // applies `units`) and the file is loaded; `section` is where the wizard keeps its recent choices. Cancel
  // answers Ok and leaves the results empty.

  /// The chosen system's key; `unitsWord`, when given, gets the chosen units (flags bit 3) and altitude reference
  /// (bit 1) in the form that LoadGeodeticSystem takes. It must be given when the flags are not 0.
  [[nodiscard]] tAutomationResult SelectGeodeticSystem(const QString& file, const std::optional<QString>& section,
                                                       WindowHandle window, const QString& initialKey,
                                                       std::int32_t flags, std::int32_t units, QString& key,
                                                       std::int32_t* unitsWord);
  /// The block of the chosen system, starting from the system that a key or a block names.
  [[nodiscard]] tAutomationResult SelectLoadGeodeticSystem(const QString& file, const std::optional<QString>& section,
                                                           WindowHandle window, const QString& initialKey,
                                                           std::int32_t flags, std::int32_t units, QByteArray& block);
  [[nodiscard]] tAutomationResult SelectLoadGeodeticSystemEx(const QString& file, const std::optional<QString>& section,
                                                             WindowHandle window, const QByteArray& initialBlock,
                                                             std::int32_t flags, std::int32_t units, QByteArray& block);
  /// Writes the systems that the keys name, with all they use, to an export file.
  [[nodiscard]] tAutomationResult CreateZCXFile(const QString& file, const QStringList& names);
  /// What the selection calls check before anything else: bit 11 clear and the units in bits 28 to 31 and 24 to 27
  /// at most 12, whenever the flags are not 0.
  [[nodiscard]] static tAutomationResult CheckSelectionFlags(std::int32_t flags);
  /// The units argument of the selection calls (flags bit 7): the distance unit in byte 0, the height unit in byte 1,
  /// the angle unit in byte 2, the angle format and the latitude and longitude format in the halves of byte 3. They
  /// hold for the rest of the run, without being stored.
  [[nodiscard]] static tAutomationResult ApplyUnitsArgument(std::int32_t units);
  /// -1 asks for the newest version that the outside component writes; any other value is taken as it is.
  [[nodiscard]] tAutomationResult SetCSIBVersion(double version);

  // Hands a file, or a new database without one, to a manager program of the client's own for the surveyor to edit.
  // The manager, which the editor's class in the registry names, keeps running with the file open.
  /// 0, or the code of the manager's refusal or of why it could not be reached.
  virtual std::int32_t EditFile(const QString* path);
  /// The same, and then waits until the surveyor has finished: the manager holds the client's mutex, which the
  /// client has made unowned, while the file is open. The result of that wait: 0 when the mutex was had, 0x80 when
  /// the manager ended without releasing it, 0xFFFFFFFF when it could not be waited on.
  virtual std::int32_t EditFileAndWait(const QString* path, const QString& mutexName, const QString& clientName);

  const CVARNURecordArray& GetSites() const { return m_Sites; }
  const CVARNURecordArray& GetZoneGroups() const { return m_ZoneGroups; }
  const CVARNURecordArray& GetDatumGroups() const { return m_DatumGroups; }
  const CVARNURecordArray& GetEllipsoids() const { return m_Ellipsoids; }
  const CVARNURecordArray& GetGeoidModels() const { return m_GeoidModels; }
  /// The list that holds the entries of a kind group (sites, coordinate-system groups, datum groups, ellipsoids,
  /// geoid models); null for the kinds that live inside groups.
  CVARNURecordArray* GetListOf(tKindGroup group);

  bool IsReadOnly() const { return m_ReadOnly; }
  tOpenMode GetOpenMode() const { return m_OpenMode; }
  void SetOpenMode(tOpenMode mode) { m_OpenMode = mode; }
  tEditingMode GetEditingMode() const { return m_EditingMode; }
  void SetEditingMode(tEditingMode mode) { m_EditingMode = mode; }
  const QString& GetClientName() const { return m_ClientName; }
  void SetClientName(const QString& name) { m_ClientName = name; }
  /// The mutex of the client that waits for a remote edit; the document releases it when the edit ends, or when the
  /// document goes.
  void SetClientMutex(std::unique_ptr<platform::NamedMutex> mutex);
  void ReleaseClientMutex();
  bool GetShowHidden() const { return m_ShowHidden; }
  void SetShowHidden(bool show) { m_ShowHidden = show; }
  double GetCSIBVersion() const { return m_CSIBVersion; }
  /// The upgrade level of the system database, as the component gives it when the document is made.
  std::uint16_t GetAvailableUpgradeLevel() const { return m_AvailableUpgradeLevel; }
  void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
  const QDateTime& GetFileTime() const { return m_FileTime; }
  /// Where the selection wizard keeps its recent choices; none until a selection method gives one.
  const std::optional<QString>& GetProfileSection() const { return m_ProfileSection; }
  void SetProfileSection(std::optional<QString> section) { m_ProfileSection = std::move(section); }

 private:
  void ClearRecordLists();
  /// The block of a system, by the document's own writer at version 1.1 and otherwise by the outside component's.
  std::optional<QByteArray> BuildBlock(const tGeolibDatabaseRecord& system, const tDatumConversionRecord* datum,
                                       const tGeoidConversionRecord* geoid, double separation,
                                       const tAziParameters* units, bool aboveEllipsoid) const;
  /// The checks and loading that every selection method does first.
  [[nodiscard]] tAutomationResult PrepareSelection(const QString& file, const std::optional<QString>& section,
                                                   WindowHandle window, std::int32_t flags, std::int32_t units);
  [[nodiscard]] tAutomationResult SelectBlock(const QString& file, const std::optional<QString>& section,
                                              WindowHandle window, const QString& initialKey,
                                              const QByteArray& initialBlock, std::int32_t flags, std::int32_t units,
                                              QByteArray& block);
  [[nodiscard]] tAutomationResult CreateRecordThroughComponent(const QString& file, const QByteArray& block,
                                                               QString& name);
  [[nodiscard]] tAutomationResult CreateRecordInModel(const QString& file, const QByteArray& block, std::int32_t kinds,
                                                      bool strict, QString& name);
  static CVARNURecordPtr FindByDisplayName(const CVARNURecordArray& entries, const QString& name);
  void AddDatumMethod(tGeolibDatabaseRecord& record);
  template <class Entry>
  std::shared_ptr<Entry> MapNew(std::shared_ptr<Entry> entry);
  enum class tWriteWay { WholeFile, InPlace };
  tWriteWay ChooseWriteWay(const QString& path) const;
  [[nodiscard]] bool WriteFile(const QString& path, components::Database& outside);

  std::unordered_map<const tGeolibDatabaseRecord*, CVARNURecordPtr> m_RecordMap;
  QString m_ClientName;
  tEditingMode m_EditingMode = tEditingMode::None;
  std::unique_ptr<platform::NamedMutex> m_ClientMutex;
  CVARNURecordArray m_Sites;
  CVARNURecordArray m_ZoneGroups;
  CVARNURecordArray m_DatumGroups;
  CVARNURecordArray m_Ellipsoids;
  CVARNURecordArray m_GeoidModels;
  std::unique_ptr<tGeolibDatabase> m_Database;
  bool m_ReadOnly = false;
  tOpenMode m_OpenMode = tOpenMode::ForReading;
  bool m_ShowHidden = false;
  double m_CSIBVersion = kDefaultCSIBVersion;
  QDateTime m_FileTime;
  std::optional<QString> m_ProfileSection;
  std::uint16_t m_AvailableUpgradeLevel = kDefaultUpgradeLevel;
  QString m_PathName;
  bool m_Modified = false;
};

/// The copy of the outside component's database into the model, kind by kind; stops at the first failure.
[[nodiscard]] components::ResultCode CopyDatabase(CVARNUDoc& document, tGeolibDatabase& model,
                                                  components::Database& outside);
/// The record added to the model, or, when the model has a different one of its key, under numbered names " (1)"
/// to " (999)" unless one of those is equal to it.
[[nodiscard]] components::ResultCode ImportRecordUnique(components::Record& record, tGeolibDatabase& model);
/// Names that end in " (n)" and are at most 32 characters long.
void MakeNumberedNames(int n, QString& name, QString& exportName);

}  // namespace cscore
