#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "cscore/document/document.h"
#include "cscore/records/database.h"
#include "csmanager/list_modes.h"

namespace cscore {
class tZoneRecord;
}

namespace csmanager {

class CDependantRecordSet;
class CVARNURecordSet;
class CVARNUDoc2;

/// What the editor document asks of the program's window: its panes, its status line and its caption. The main
/// frame implements it; without one the document works alone, as in a setup or upgrade run.
class tEditorWindow {
 public:
  virtual ~tEditorWindow() = default;
  /// Every pane but `sender` handles the hint.
  virtual void UpdateAllViews(const void* sender, tViewHint hint, CVARNURecord* entry) = 0;
  /// An empty text shows the idle message.
  virtual void SetStatusText(const QString& text) = 0;
  virtual void UpdateCaption() = 0;
  /// A database was opened or saved under that name: it heads the File menu's recent files.
  virtual void NoteRecentFile(const QString& path) = 0;
  virtual int GetSelectedTab() const = 0;
  /// With `refill` the pane lists again in that mode; without, only the mode changes.
  virtual void SetLeftPaneMode(tListMode mode, bool refill) = 0;
  virtual void SendToLeftPane(int commandId) = 0;
  /// A database has been loaded: the panes list it from the selected tab on.
  virtual void OnDocumentLoaded() = 0;
  virtual void PostFrameCommand(int commandId) = 0;
  /// Renders what the program put on the clipboard, before the records that it names go.
  virtual void FlushClipboard() = 0;
  /// For a remote edit: the window comes to the front, or goes out of sight without closing.
  virtual void ShowAndActivate() = 0;
  virtual void HideWindow() = 0;
};

/// The dialogs in which the surveyor decides for the document. The program's screens implement them.
class tEditorPrompts {
 public:
  virtual ~tEditorPrompts() = default;
  /// The records concerned with what depends on them; true to go on. A caption or warning of none keeps the
  /// dialog's own; the help id is that of the command.
  virtual bool ConfirmDependants(const tDependents& pairs, TextId caption, TextId warning, int helpId) = 0;
  /// A copy under new names, already in `list` and in the database; null when cancelled or when nothing is copied.
  virtual CVARNURecordPtr DuplicateRecord(CVARNUDoc2& document, CVARNURecord& entry, CVARNURecordArray& list) = 0;
  /// True when the entry took new names, unique in `list`.
  virtual bool RenameRecord(CVARNUDoc2& document, CVARNURecord& entry, CVARNURecordArray& list) = 0;
  /// Gives the pasted entry names that `list` does not have; false cancels the paste.
  virtual bool ResolveNameConflict(CVARNUDoc2& document, CVARNURecord& pasted, CVARNURecord& existing,
                                   CVARNURecordArray& list) = 0;
  /// The datum transformation chosen for a new site; null when cancelled or when there is none to choose.
  virtual CVARNURecordPtr ChooseSiteDatum(CVARNUDoc2& document, const QString& siteName) = 0;
};

/// The document of the manager program: the coordinate-system database that the surveyor edits, with what an
/// interactive editor adds to the automation document: a new database from the system database, the upgrade, the
/// confirmation of edits that reach dependent records, and the record operations of the lists (create, duplicate,
/// rename, hide, unhide, delete) and of the clipboard. User-interface thread only.
class CVARNUDoc2 : public CVARNUDoc {
 public:
  static constexpr double kEditorCSIBVersion = 10.3;

  /// `editor` is the application's started-as-editor flag.
  explicit CVARNUDoc2(bool editor);
  ~CVARNUDoc2() override;

  void SetWindow(tEditorWindow* window) { m_Window = window; }
  tEditorWindow* GetWindow() const { return m_Window; }
  void SetPrompts(tEditorPrompts* prompts) { m_Prompts = prompts; }
  tEditorPrompts* GetPrompts() const { return m_Prompts; }
  bool IsEditor() const { return m_Editor; }
  /// The application runs an upgrade of a file without asking; the document then offers none itself.
  void SetUpgradeRun(bool upgradeRun) { m_UpgradeRun = upgradeRun; }

  /// Empties the document and loads a new database from the system database.
  bool OnNewDocument();
  bool OnOpenDocument(const QString& path) override;
  bool OnSaveDocument(const QString& path) override;
  void DeleteContents() override;
  void SetModifiedFlag(bool modified = true);
  /// The name shown in the caption: the file's name, or "Untitled".
  QString GetTitle() const;

  // The menu states of the File menu.
  bool OnUpdateFileSave() const { return !IsReadOnly(); }
  bool OnUpdateFileUpgrade() const;
  /// "E&xit && Return to <client>" during a remote edit that a client waits for, else "E&xit".
  QString OnUpdateAppExit() const;

  /// Whether the main window may close: during a remote edit it is hidden instead, once the surveyor has saved or
  /// declined to.
  bool CanCloseFrame();

  // A remote edit, which another program starts through automation; it ends when the surveyor closes the window.
  /// 0, or STG_E_INUSE during another remote edit, or the document's failure codes.
  std::int32_t EditFile(const QString* path) override;
  /// A remote edit for a client that waits on its mutex, which the document holds until the edit ends. The mutex
  /// must exist (its system error with 0x10000000 otherwise) and be free (the result of the try otherwise).
  std::int32_t EditFileAndWait(const QString* path, const QString& mutexName, const QString& clientName) override;
  /// The editor's state for a remote edit, the window in front, and the file or a new database loaded.
  std::int32_t BeginEditing(const QString* path);

  framework::DialogResult EditRecord(CVARNURecord& entry, bool readOnly) override;

  // Records made by the lists' add commands, by the commands' ids: each new record is edited first and joins the
  // database only on OK.
  CVARNURecordPtr NewEllipsoid();
  CVARNURecordPtr NewGeoidModel();
  CVARNURecordPtr NewZoneGroup();
  CVARNURecordPtr NewSite(int commandId);
  /// A transformation of the command's method; with a group it joins the group, which must not have one of that
  /// method yet.
  CVARNURecordPtr NewDatumMethod(CVARNUDatumGroupRecord* group, int commandId);
  /// A new datum group around a new transformation, which becomes its default method.
  CVARNURecordPtr NewDatumGroup(int commandId);
  /// A coordinate system of the command's projection in the group, with the group's units and orientation.
  CVARNURecordPtr NewZone(CVARNUZoneGroupRecord& group, int commandId);

  CVARNURecordPtr DuplicateRecord(CVARNURecord& entry);
  bool RenameRecord(CVARNURecord& entry);

  enum class tHideResult { Cancelled = 0, Hidden = 1, HiddenWithDependants = 2 };
  tHideResult HideRecords(const std::vector<tGeolibDatabaseRecord*>& records);
  /// Shows the entry again, and the records that it uses, so that no shown record refers to a hidden one.
  void UnhideRecord(CVARNURecord& entry);

  /// The records go with what depends on them, once the surveyor agrees; true when they went.
  bool DeleteRecord(CVARNURecord& entry);
  bool DeleteRecords(const std::vector<CVARNURecord*>& entries);
  bool DeleteDatabaseRecords(const std::vector<tGeolibDatabaseRecord*>& records);

  /// Moves the user's records into a fresh copy of the system database, which then replaces the database; true when
  /// it did. Each callback sees the records concerned with their dependants and may decline.
  bool Upgrade(const tDependentsConfirmation& confirmObsolete, const tDependentsConfirmation& confirmUpgrade);
  /// The Upgrade command, which asks in dialogs; the two callbacks pass a list of nothing without asking.
  void OnFileUpgrade();
  bool ConfirmObsoleteConversion(const tDependents& pairs) const;
  bool ConfirmUpgrade(const tDependents& pairs) const;
  /// The left pane lists what the selected tab stands for.
  void SyncListMode();

  /// The record becomes the user's, joins the database and is known by its entry; an entry that owns its record
  /// hands it over.
  void AddToDatabase(CVARNURecord& entry);
  /// The datum group of that display name; null for none.
  CVARNUDatumGroupRecord* FindDatumGroupByName(const QString& name) const;

  // Records that come from the clipboard or a drop, as blocks of record sets. Each paste settles, record by record,
  // what exists already (an equal record is used again, a name that clashes is changed by the surveyor) and inserts
  // the rest; a cancelled name conflict, or a block that cannot be read, inserts nothing.
  /// The database's format version and upgrade level, which a block must match to be pasted.
  QByteArray BuildVersionBlock() const;
  bool AcceptsVersionBlock(QByteArrayView block) const;
  /// Ellipsoids or geoid models into their list.
  bool PasteRecords(CVARNURecordArray& list, QByteArrayView block);
  /// Sites into the site list, or coordinate-system groups into theirs, with all they use.
  bool PasteDependantRecords(CVARNURecordArray& list, QByteArrayView block);
  /// Transformations into a group, each only when the group has none of its method; without a group into the
  /// groups of their names.
  bool PasteDatumMethods(QByteArrayView block, CVARNUDatumGroupRecord* group);
  /// Coordinate systems into a group; without one into the groups they came with.
  bool PasteZones(QByteArrayView block, CVARNUZoneGroupRecord* group);
  /// A new site on each pasted coordinate system, named like it.
  bool PasteZonesAsSites(QByteArrayView block);
  /// The coordinate-system information blocks of a set's sites, or else of its coordinate systems, each after its
  /// 16-bit length, after their 32-bit count. A system without a datum transformation is told of and left out; none
  /// when nothing is left or a block cannot be made. A version that the outside component cannot write gives way to
  /// the newest that it writes.
  std::optional<QByteArray> BuildCsibBlock(const CDependantRecordSet& set);

  // The export file (".ZCW"), which the outside component writes; the grid, geoid and parameter files that the
  // written records name are added to `supportFiles`.
  /// The records given, with what they depend on.
  bool ExportRecords(const QString& path, const std::vector<tGeolibDatabaseRecord*>& records,
                     QStringList& supportFiles) const;
  /// The visible records of the program, of the user, or both, with what they depend on.
  bool ExportDatabase(const QString& path, bool predefined, bool userDefined, QStringList& supportFiles) const;
  /// The chosen path with its extension, whatever it was, made ".ZCW".
  static QString ExportPathFor(const QString& chosen);

 private:
  template <class Entry, class Record>
  CVARNURecordPtr CreateRecord(std::unique_ptr<Record> record, CVARNURecordArray* list);
  bool ConfirmDependants(const tDependents& pairs, TextId caption, TextId warning, int helpId) const;
  void ShowStatus(TextId text, const QString& argument = {}) const;
  void ShowIdleStatus() const;
  void RemoveDeletedEntries(const std::vector<CVARNURecordPtr>& deleted);

  /// Where each pasted record goes: its group, and whether that group is the document's already.
  struct tPasteTargets {
    std::vector<CVARNURecordPtr> m_Groups;
    std::vector<bool> m_Existing;
    void Accept(CVARNURecordPtr group, bool existing) {
      m_Groups.push_back(std::move(group));
      m_Existing.push_back(existing);
    }
  };
  CVARNURecord* ResolvePasteConflict(CVARNURecord& pasted, CVARNURecordArray& list, bool& identical);
  static CVARNURecord* FindSameNamedRecord(const CVARNURecord& entry, const CVARNURecordArray& list);
  void ReplacePasted(CVARNURecordSet& set, int index, CVARNURecord& pasted, CVARNURecord& existing);
  bool ResolvePastedRecords(CVARNURecordSet& set, CVARNURecordArray& list);
  int InsertPastedRecords(CVARNURecordSet& set, CVARNURecordArray& list);
  bool PasteDatumMethodsByGroup(CDependantRecordSet& set, tPasteTargets& targets);
  bool PasteDatumMethodsIntoGroup(CDependantRecordSet& set, CVARNUDatumGroupRecord& group, tPasteTargets& targets);
  bool PasteZonesByGroup(CDependantRecordSet& set, tPasteTargets& targets);
  bool ResolveSharedRecords(CDependantRecordSet& set, tPasteTargets& datumTargets);
  bool ResolveDependantRecords(CDependantRecordSet& set, tPasteTargets& datumTargets, tPasteTargets& zoneTargets,
                               CVARNURecordArray* list);
  void InsertDependantRecords(CDependantRecordSet& set, const tPasteTargets& datumTargets,
                              const tPasteTargets& zoneTargets, CVARNURecordArray* list);
  CVARNURecordPtr MakeSiteOnZone(const CVARNURecordPtr& zone);
  /// The dependant set of a block, for a paste that starts afresh; null when the block cannot be read.
  std::unique_ptr<CDependantRecordSet> ReadPastedSet(QByteArrayView block);
  /// The block of a system for other programs, at the document's version or else at the newest.
  std::optional<QByteArray> BuildBlockForOthers(const tGeolibDatabaseRecord& system);

  /// The existing entry that each pasted one was found equal to, during one paste.
  std::unordered_map<const CVARNURecord*, CVARNURecord*> m_Replaced;

  tEditorWindow* m_Window = nullptr;
  tEditorPrompts* m_Prompts = nullptr;
  bool m_Editor = false;
  bool m_UpgradeRun = false;
};

/// Which transformation method a datum command makes, by the kind of its record; none for other commands.
tEntryKind DatumMethodKindOfCommand(int commandId);
/// A new coordinate-system record of the projection that an add command names; null for other commands.
std::unique_ptr<tZoneRecord> MakeZoneRecordForCommand(int commandId);

}  // namespace csmanager
