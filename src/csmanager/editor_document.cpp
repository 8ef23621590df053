/*
 * Keeps the manager's database document in step with its window while the database is created,
 * opened, saved, edited, upgraded and exported. A new entry owns its record while its sheet is
 * open; only after OK does the entry join its list or group and the record pass to the database
 * through AddToDatabase. Deletion runs the other way: the database works out which records go, the
 * confirmation collects their entries, and RemoveDeletedEntries clears the lists. A remote edit
 * starts in EditFile or EditFileAndWait, is tracked by the editing mode, and ends in
 * CanCloseFrame. Status texts and captions are skipped when there is no window, and questions
 * about dependants count as refused when there are no prompts.
 */
#include "csmanager/editor_document.h"

#include <functional>
#include <map>

#include <QFileInfo>

#include "cscore/entries/database_entries.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/ellipsoid_record.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/record_export.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/records/zone_kinds.h"
#include "csmanager/warnings.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/system/named_mutex.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace csmanager {
namespace {

constexpr TextId kOpeningDatabase{101};
constexpr TextId kSavingDatabase{102};
constexpr TextId kMethodExists{164};
constexpr TextId kCreatingDatabase{179};
constexpr TextId kDeleteWarning{239};
constexpr TextId kConfirmDelete{241};
constexpr TextId kUpgradingDatabase{260};
constexpr TextId kConfirmUpgrade{261};
constexpr TextId kUpgradeWarning{262};
constexpr TextId kUpgradeAvailable{264};
constexpr TextId kExit{265};
constexpr TextId kConfirmObsolete{297};
constexpr TextId kObsoleteWarning{298};
constexpr TextId kUpgradeNotDone{299};
constexpr TextId kConfirmHide{391};
constexpr TextId kHideWarning{392};
constexpr TextId kExitAndReturn{61580};
constexpr TextId kUntitled{393};
constexpr char kExportExtension[] = "ZCW";

constexpr int kUpgradeCommand = 32823;
constexpr int kRefreshCommand = 32777;

// The help of a confirmation is that of its command, as a signed 16-bit number.
constexpr int kEditItemHelp = 32857 - 65536;
// Gives -32757, which has the same low 16 bits as 32779.
constexpr int kHideHelp = 32779 - 65536;
constexpr int kUpgradeHelp = 219;

// With the top bit set these values lie beyond the positive range of 32 bits, so the casts make
// them negative. Callers of the edit methods can rely on 0 alone meaning success.
constexpr std::int32_t kInUse = static_cast<std::int32_t>(0x80030100);
constexpr std::int32_t kCannotOpenForEditing = static_cast<std::int32_t>(0x81000001);
constexpr std::int32_t kCannotMakeNewDatabase = static_cast<std::int32_t>(0x81000002);
// Marks a system error number as the result of a call.
constexpr std::int32_t kSystemErrorFlag = 0x10000000;

// Each instantiation has the same signature whatever the record type, which lets the table below
// hold plain function pointers.
template <class Record>
std::unique_ptr<tZoneRecord> MakeZone() {
  return std::make_unique<Record>();
}

/// The add commands of the coordinate-system lists and the projection that each makes.
const std::map<int, std::unique_ptr<tZoneRecord> (*)()>& ZoneFactories() {
  // Built on the first call and shared afterwards. The ids have gaps, 32800 for one, and 32872
  // stands apart, so a factory is looked up by key and not by an offset from the first id.
  static const std::map<int, std::unique_ptr<tZoneRecord> (*)()> kFactories = {
      {32797, MakeZone<tPlaneZoneRecord>},
      {32798, MakeZone<tMercatorZoneRecord>},
      {32799, MakeZone<tTransverseMercatorZoneRecord>},
      {32801, MakeZone<tLambertOneParallelZoneRecord>},
      {32802, MakeZone<tLambertTwoParallelZoneRecord>},
      {32803, MakeZone<tObliqueMercatorAngleZoneRecord>},
      {32804, MakeZone<tObliqueMercatorTwoPointsZoneRecord>},
      {32805, MakeZone<tObliqueConformalCylindricalZoneRecord>},
      {32806, MakeZone<tObliqueStereographicZoneRecord>},
      {32807, MakeZone<tPolarStereographicZoneRecord>},
      {32808, MakeZone<tRDStereographicZoneRecord>},
      {32809, MakeZone<tAlbersZoneRecord>},
      {32810, MakeZone<tCassiniZoneRecord>},
      {32811, MakeZone<tKrovakZoneRecord>},
      {32812, MakeZone<tNZMapGridZoneRecord>},
      {32813, MakeZone<tUKNationalGridZoneRecord>},
      {32814, MakeZone<tDenmarkZoneRecord>},
      {32815, MakeZone<tHungarianZoneRecord>},
      {32816, MakeZone<tDoubleStereographicZoneRecord>},
      {32872, MakeZone<tGridProjectionZoneRecord>},
  };
  return kFactories;
}

// Null for a kind that is not a datum method, None included; NewDatumMethod relies on this to turn
// down an unknown command.
std::unique_ptr<tDatumConversionRecord> MakeDatumRecord(tEntryKind kind) {
  switch (kind) {
    case tEntryKind::Molodensky:
      return std::make_unique<tMolodenskyRecord>();
    case tEntryKind::SevenParameter:
      return std::make_unique<tSevenParameterRecord>();
    case tEntryKind::MultipleRegression:
      return std::make_unique<tMultipleRegressionRecord>();
    case tEntryKind::DatumGrid:
      return std::make_unique<tDatumGridRecord>();
    default:
      return nullptr;
  }
}

}  // namespace

// Two commands lead to each method: 32782 and 32863 both give Molodensky. Another id gives None,
// for which MakeDatumRecord makes no record.
tEntryKind DatumMethodKindOfCommand(int commandId) {
  switch (commandId) {
    case 32782:
    case 32863:
      return tEntryKind::Molodensky;
    case 32783:
    case 32864:
      return tEntryKind::SevenParameter;
    case 32784:
    case 32865:
      return tEntryKind::MultipleRegression;
    case 32785:
    case 32866:
      return tEntryKind::DatumGrid;
    default:
      return tEntryKind::None;
  }
}

// Each call makes a new record that the caller owns; an id outside the table, such as 32800, gives
// null.
std::unique_ptr<tZoneRecord> MakeZoneRecordForCommand(int commandId) {
  const auto& factories = ZoneFactories();
  const auto found = factories.find(commandId);
  return found == factories.end() ? nullptr : found->second();
}

CVARNUDoc2::CVARNUDoc2(bool editor) : m_Editor(editor) {
  SetOpenMode(tOpenMode::Interactive);
  // A document made without the editor flag gets this version later, in BeginEditing, when a
  // remote edit starts.
  if (m_Editor) (void)SetCSIBVersion(kEditorCSIBVersion);
}

CVARNUDoc2::~CVARNUDoc2() = default;

void CVARNUDoc2::ShowStatus(TextId text, const QString& argument) const {
  if (!m_Window) return;
  const QString message = platform::LoadResource(text);
  // The test is for null and not for empty: an empty argument is still put into the text, and only
  // a null one leaves the text as it was loaded.
  m_Window->SetStatusText(argument.isNull() ? message : Format(message, argument));
}

void CVARNUDoc2::ShowIdleStatus() const {
  if (m_Window) m_Window->SetStatusText({});
}

void CVARNUDoc2::DeleteContents() {
  // The clipboard and the panes let go of their entries before the entries let go of their records.
  if (m_Window) {
    m_Window->FlushClipboard();
    m_Window->UpdateAllViews(nullptr, tViewHint::DeleteContents, nullptr);
  }
  CVARNUDoc::DeleteContents();
}

// The old contents go before the new database is loaded, so a failed load returns false and does
// not bring them back.
bool CVARNUDoc2::OnNewDocument() {
  DeleteContents();
  SetPathName({});
  // The base method is called by name to pass over this class's override, which would update the
  // caption now; that is done once, at the end.
  CVARNUDoc::SetModifiedFlag(false);
  ShowStatus(kCreatingDatabase);
  bool loaded = false;
  {
    // The wait cursor lasts to the end of this block and is gone before the status and the caption
    // are refreshed.
    const CWaitCursor wait;
    if (auto database = LoadSystemDatabase()) {
      SetDatabase(std::move(database));
      SetReadOnly(false);
      SyncListMode();
      if (m_Window) m_Window->OnDocumentLoaded();
      loaded = true;
    }
  }
  ShowIdleStatus();
  if (m_Window) m_Window->UpdateCaption();
  return loaded;
}

bool CVARNUDoc2::OnOpenDocument(const QString& path) {
  ShowStatus(kOpeningDatabase, path);
  const bool opened = CVARNUDoc::OnOpenDocument(path);
  if (opened) {
    SetPathName(path);
    if (m_Window) m_Window->NoteRecentFile(path);
    CVARNUDoc::SetModifiedFlag(false);
    SyncListMode();
    if (m_Window) m_Window->OnDocumentLoaded();
    const tGeolibDatabase* database = GetDatabase();
    // The tests run from left to right, so the question comes up only in an editor, outside an
    // upgrade run, and for a database below the available level: level 3 against 4 asks, 4 against
    // 4 does not. Answering No or Cancel still leaves the file open, as `opened` is not changed.
    if (!m_UpgradeRun && m_Editor && database && database->GetUpgradeLevel() < GetAvailableUpgradeLevel() &&
        framework::MessageBoxTextType(platform::LoadResource(kUpgradeAvailable),
                                      framework::MessageStyle::YesNoCancel | framework::MessageStyle::Question) ==
            framework::DialogResult::Yes &&
        m_Window) {
      // After the open has finished.
      m_Window->PostFrameCommand(kUpgradeCommand);
    }
  }
  ShowIdleStatus();
  if (m_Window) m_Window->UpdateCaption();
  return opened;
}

bool CVARNUDoc2::OnSaveDocument(const QString& path) {
  ShowStatus(kSavingDatabase, path);
  const bool saved = CVARNUDoc::OnSaveDocument(path);
  // The path and the recent files are touched here only after a save that worked, so a failed save
  // under a new name does not record that name.
  if (saved) {
    SetPathName(path);
    if (m_Window) m_Window->NoteRecentFile(path);
  }
  ShowIdleStatus();
  if (m_Window) m_Window->UpdateCaption();
  return saved;
}

void CVARNUDoc2::SetModifiedFlag(bool modified) {
  CVARNUDoc::SetModifiedFlag(modified);
  if (m_Window) m_Window->UpdateCaption();
}

// A document without a path, such as one from OnNewDocument, gets the untitled text; otherwise the
// title is the file name without its folder.
QString CVARNUDoc2::GetTitle() const {
  return GetPathName().isEmpty() ? platform::LoadResource(kUntitled) : QFileInfo(GetPathName()).fileName();
}

bool CVARNUDoc2::OnUpdateFileUpgrade() const {
  const tGeolibDatabase* database = GetDatabase();
  return database && database->GetUpgradeLevel() < GetAvailableUpgradeLevel();
}

// The client is named only when it waits for the edit to end; a plain remote edit shows the usual
// exit text.
QString CVARNUDoc2::OnUpdateAppExit() const {
  if (GetEditingMode() == tEditingMode::RemoteEditAndWait) {
    return Format(platform::LoadResource(kExitAndReturn), GetClientName());
  }
  return platform::LoadResource(kExit);
}

// The frame may close only when no remote edit is running. Otherwise closing ends the edit
// instead: the client's name and mutex are let go and the mode returns to None, without which
// EditFile would go on answering kInUse.
bool CVARNUDoc2::CanCloseFrame() {
  if (GetEditingMode() == tEditingMode::None) return true;
  // The window of a remote edit goes out of sight; the client decides when the process ends.
  if (m_Window) m_Window->HideWindow();
  SetClientName({});
  ReleaseClientMutex();
  SetEditingMode(tEditingMode::None);
  return false;
}

// Returns 0 on success and a code otherwise. The mode is set before BeginEditing, which puts it
// back to None if the database cannot be loaded.
std::int32_t CVARNUDoc2::EditFile(const QString* path) {
  if (GetEditingMode() != tEditingMode::None) return kInUse;
  SetEditingMode(tEditingMode::RemoteEdit);
  return BeginEditing(path);
}

std::int32_t CVARNUDoc2::EditFileAndWait(const QString* path, const QString& mutexName, const QString& clientName) {
  if (GetEditingMode() != tEditingMode::None) return kInUse;
  int error = 0;
  auto mutex = platform::NamedMutex::Open(mutexName, error);
  // System error 2 becomes 0x10000002. The flag also keeps the result from being 0, which would
  // mean success.
  if (!mutex) return error | kSystemErrorFlag;
  // Anything but a free mutex, even one that its last holder left, refuses the edit; the mutex goes with `mutex`.
  if (const auto taken = mutex->TryLock(); taken != platform::NamedMutex::WaitResult::Obtained) {
    return static_cast<std::int32_t>(taken);
  }
  // The mode changes only once the mutex is held, so a refused lock leaves the document free for
  // the next request.
  SetEditingMode(tEditingMode::RemoteEditAndWait);
  if (const std::int32_t begun = BeginEditing(path); begun != 0) return begun;
  // This has to follow BeginEditing, which clears the client's name. The mutex is handed over last
  // as well, so that a failed start drops it with the local variable, while a successful one keeps
  // it until CanCloseFrame.
  SetClientName(clientName);
  SetClientMutex(std::move(mutex));
  return 0;
}

std::int32_t CVARNUDoc2::BeginEditing(const QString* path) {
  (void)SetCSIBVersion(kEditorCSIBVersion);
  SetClientName({});
  // Only a document that was not yet an editor forgets its path here; m_Editor then stays true for
  // later edits.
  if (!m_Editor) SetPathName({});
  m_Editor = true;
  SetModifiedFlag(false);
  if (m_Window) m_Window->ShowAndActivate();
  // A null pointer asks for a new database; an empty string is still a path to open.
  const bool loaded = path ? OnOpenDocument(*path) : OnNewDocument();
  if (!loaded) {
    // Without this a failed start would leave the mode set, and each later request would be
    // answered with kInUse.
    SetEditingMode(tEditingMode::None);
    return path ? kCannotOpenForEditing : kCannotMakeNewDatabase;
  }
  return 0;
}

// Without prompts the answer is no, so nothing that needs the surveyor's consent goes ahead
// unasked.
bool CVARNUDoc2::ConfirmDependants(const tDependents& pairs, TextId caption, TextId warning, int helpId) const {
  return m_Prompts && m_Prompts->ConfirmDependants(pairs, caption, warning, helpId);
}

framework::DialogResult CVARNUDoc2::EditRecord(CVARNURecord& entry, bool readOnly) {
  // Outside an editor every sheet opened through here is read-only, whatever the caller asks for.
  if (!m_Editor) readOnly = true;
  if (!readOnly && GetDatabase() && entry.GetDatabaseRecord()) {
    const tDependents pairs = GetDatabase()->GetDependents({entry.GetDatabaseRecord()});
    // The pairs count the record itself: one pair means that nothing else depends on it and the
    // sheet opens at once, two or more ask first.
    if (pairs.size() > 1 && !ConfirmDependants(pairs, TextId{}, TextId{}, kEditItemHelp)) {
      return framework::DialogResult::Cancel;
    }
  }
  const framework::DialogResult result = entry.Edit(readOnly, *this);
  // A read-only sheet closed with OK changes nothing, so it must not mark the document as
  // modified.
  if (result == framework::DialogResult::Ok && !readOnly) SetModifiedFlag(true);
  return result;
}

// Precondition: a shared pointer already holds the entry, since shared_from_this throws otherwise.
// Does nothing for an entry without a record or a document without a database.
void CVARNUDoc2::AddToDatabase(CVARNURecord& entry) {
  tGeolibDatabaseRecord* record = entry.GetDatabaseRecord();
  if (!record || !GetDatabase()) return;
  record->SetSystem(false);
  // Ownership moves from the entry to the database here. An entry that has no record to give is
  // only mapped, which keeps a record from being added twice.
  if (auto owned = entry.TakeRecord()) GetDatabase()->AddRecord(std::move(owned));
  MapRecord(entry.shared_from_this());
}

template <class Entry, class Record>
CVARNURecordPtr CVARNUDoc2::CreateRecord(std::unique_ptr<Record> record, CVARNURecordArray* list) {
  // The entry takes the raw pointer before the record is moved into it. From then on the entry
  // owns the record, so cancelling the sheet destroys both and leaves the lists, the database and
  // the modified flag alone.
  auto entry = std::make_shared<Entry>(record.get());
  entry->OwnRecord(std::move(record));
  if (EditRecord(*entry, false) != framework::DialogResult::Ok) return nullptr;
  if (list) list->Add(entry);
  AddToDatabase(*entry);
  SetModifiedFlag(true);
  return entry;
}

CVARNURecordPtr CVARNUDoc2::NewEllipsoid() {
  return CreateRecord<CVARNUEllipsoidRecord>(std::make_unique<tEllipsoidRecord>(), GetListOf(tKindGroup::Ellipsoid));
}

CVARNURecordPtr CVARNUDoc2::NewGeoidModel() {
  return CreateRecord<CVARNUGeoidRecord>(std::make_unique<tGeoidGridRecord>(), GetListOf(tKindGroup::Geoid));
}

CVARNURecordPtr CVARNUDoc2::NewSite(int /*commandId*/) {
  return CreateRecord<CVARNUSiteRecord>(std::make_unique<tZoneBasedSiteRecord>(), GetListOf(tKindGroup::Site));
}

CVARNURecordPtr CVARNUDoc2::NewZoneGroup() {
  auto record = std::make_unique<tZoneGroupRecord>();
  // The same steps as in CreateRecord, written out because this entry's constructor also needs the
  // block version.
  auto entry = std::make_shared<CVARNUZoneGroupRecord>(record.get(), GetCSIBVersion());
  entry->OwnRecord(std::move(record));
  if (EditRecord(*entry, false) != framework::DialogResult::Ok) return nullptr;
  GetListOf(tKindGroup::ZoneGroup)->Add(entry);
  AddToDatabase(*entry);
  SetModifiedFlag(true);
  return entry;
}

// With a group, the new method joins it; with null, as from NewDatumGroup, the caller has to put
// the returned method into a group.
CVARNURecordPtr CVARNUDoc2::NewDatumMethod(CVARNUDatumGroupRecord* group, int commandId) {
  auto record = MakeDatumRecord(DatumMethodKindOfCommand(commandId));
  if (!record) return nullptr;
  auto entry = std::make_shared<CVARNUDatumMethodRecord>(record.get());
  entry->OwnRecord(std::move(record));
  if (group) {
    // The names are compared before the sheet opens: if a member already has the new entry's
    // display name, the surveyor gets a warning and nothing is added.
    for (const auto& member : group->GetMembers()) {
      if (member->GetDisplayName() == entry->GetDisplayName()) {
        ShowWarning(kMethodExists);
        return nullptr;
      }
    }
    // The sheet opens with the group's names and the ellipsoid of its first member already set.
    // The ellipsoid is left alone when the group has no first member or the document has no entry
    // for that ellipsoid.
    entry->SetNames(group->GetDisplayName(), group->GetExportName());
    if (const CVARNUDatumMethodRecord* first = group->GetMember(0)) {
      if (const CVARNURecord* ellipsoid = EntryOf(first->GetEllipsoid())) (void)entry->SetEllipsoid(*ellipsoid);
    }
  }
  if (EditRecord(*entry, false) != framework::DialogResult::Ok) return nullptr;
  if (group) group->AddMember(entry);
  AddToDatabase(*entry);
  SetModifiedFlag(true);
  return entry;
}

CVARNURecordPtr CVARNUDoc2::NewDatumGroup(int commandId) {
  // The cast holds because NewDatumMethod returns either a datum method entry or null, and null
  // passes through it. The sheet has been confirmed and the method's record filed by the time this
  // returns.
  auto method = std::static_pointer_cast<CVARNUDatumMethodRecord>(NewDatumMethod(nullptr, commandId));
  if (!method) return nullptr;
  auto group = std::make_shared<CVARNUDatumGroupRecord>(method, GetCSIBVersion());
  // Only the list gets the group; no record of its own goes to the database, which already has the
  // record of the method.
  GetListOf(tKindGroup::DatumGroup)->Add(group);
  group->SetDefaultMethod(*method);
  return group;
}

CVARNURecordPtr CVARNUDoc2::NewZone(CVARNUZoneGroupRecord& group, int commandId) {
  auto record = MakeZoneRecordForCommand(commandId);
  if (!record) return nullptr;
  if (const auto* groupRecord = dynamic_cast<const tZoneGroupRecord*>(group.GetDatabaseRecord())) {
    const tAziParameters& defaults = groupRecord->GetDefaultParameters();
    // A copy of the record's own parameters: the group's units and axis directions replace those
    // in the copy, which is then set back, so the other defaults of the projection survive.
    tAziParameters units = record->GetDefaultParameters();
    units.SetHorizontalUnit(defaults.GetHorizontalUnit());
    units.SetVerticalUnit(defaults.GetVerticalUnit());
    units.SetSouthAzimuth(defaults.GetSouthAzimuth());
    units.SetNorthingSouth(defaults.GetNorthingSouth());
    units.SetEastingWest(defaults.GetEastingWest());
    record->SetDefaultParameters(units);
  }
  auto entry = std::make_shared<CVARNUZoneRecord>(record.get(), &group);
  entry->OwnRecord(std::move(record));
  // The zone knows its group before the sheet opens, but the group gets the zone only after OK, so
  // a cancelled zone never shows up among the members.
  entry->SetGroup(&group);
  if (EditRecord(*entry, false) != framework::DialogResult::Ok) return nullptr;
  group.AddMember(entry);
  AddToDatabase(*entry);
  SetModifiedFlag(true);
  return entry;
}

// Null when the entry is in no list, when there are no prompts, or when the prompt yields no copy.
CVARNURecordPtr CVARNUDoc2::DuplicateRecord(CVARNURecord& entry) {
  CVARNURecordArray* list = FindArrayOf(entry);
  if (!list || !m_Prompts) return nullptr;
  CVARNURecordPtr copy = m_Prompts->DuplicateRecord(*this, entry, *list);
  if (!copy) return nullptr;
  // Set before the sheet opens, because the copy counts as a change even if the sheet is then
  // cancelled.
  SetModifiedFlag(true);
  // The copy is in the document already; the surveyor may leave the editor without a change.
  (void)copy->Edit(false, *this);
  return copy;
}

// The modified flag is set only when the prompt reports a rename; an entry that is in no list
// cannot be renamed.
bool CVARNUDoc2::RenameRecord(CVARNURecord& entry) {
  CVARNURecordArray* list = FindArrayOf(entry);
  if (!list || !m_Prompts || !m_Prompts->RenameRecord(*this, entry, *list)) return false;
  SetModifiedFlag(true);
  return true;
}

CVARNUDoc2::tHideResult CVARNUDoc2::HideRecords(const std::vector<tGeolibDatabaseRecord*>& records) {
  if (!GetDatabase()) return tHideResult::Cancelled;
  const tDependents pairs = GetDatabase()->GetDependents(records);
  // The pairs include the given records: 2 records with 5 pairs have 3 dependants and need a
  // confirmation, while 2 with 2 are hidden without a question.
  const bool withDependants = pairs.size() > records.size();
  if (withDependants && !ConfirmDependants(pairs, kConfirmHide, kHideWarning, kHideHelp)) {
    return tHideResult::Cancelled;
  }
  // The loop runs over the pairs and not over the given records, so the dependants are hidden too.
  // Records without an entry in this document are passed over.
  for (const tDependent& pair : pairs) {
    if (CVARNURecord* entry = EntryOf(pair.m_Record)) entry->SetHidden(true);
  }
  return withDependants ? tHideResult::HiddenWithDependants : tHideResult::Hidden;
}

// Looks the other way from HideRecords: the records that this one uses come back into view with
// it, while entries that depend on it stay as they are.
void CVARNUDoc2::UnhideRecord(CVARNURecord& entry) {
  entry.SetHidden(false);
  const tGeolibDatabaseRecord* record = entry.GetDatabaseRecord();
  if (!record) return;
  std::vector<const tGeolibDatabaseRecord*> used;
  record->CollectReferences(used);
  for (const tGeolibDatabaseRecord* usedRecord : used) {
    if (CVARNURecord* usedEntry = EntryOf(usedRecord)) usedEntry->SetHidden(false);
  }
}

namespace {

// A datum group stands for the records of its members, so those are what gets deleted. The group's
// own entry goes later, in RemoveDeletedEntries, when it has no members left.
void AppendRecordsToDelete(CVARNURecord& entry, std::vector<tGeolibDatabaseRecord*>& records) {
  if (entry.GetKindCode() == tEntryKind::DatumGroup) {
    for (const auto& member : static_cast<CVARNUDatumGroupRecord&>(entry).GetMembers()) {
      records.push_back(member->GetDatabaseRecord());
    }
  } else {
    records.push_back(entry.GetDatabaseRecord());
  }
}

}  // namespace

bool CVARNUDoc2::DeleteRecord(CVARNURecord& entry) {
  std::vector<tGeolibDatabaseRecord*> records;
  AppendRecordsToDelete(entry, records);
  return DeleteDatabaseRecords(records);
}

// The records are gathered first and deleted in a single database call, not entry by entry, so
// dependants are worked out for the selection as a whole.
bool CVARNUDoc2::DeleteRecords(const std::vector<CVARNURecord*>& entries) {
  std::vector<tGeolibDatabaseRecord*> records;
  for (CVARNURecord* entry : entries) AppendRecordsToDelete(*entry, records);
  return DeleteDatabaseRecords(records);
}

bool CVARNUDoc2::DeleteDatabaseRecords(const std::vector<tGeolibDatabaseRecord*>& records) {
  if (!GetDatabase()) return false;
  // Filled inside the confirmation, where the records to go, dependants included, are known and
  // can still be looked up. The shares keep the entries alive while RemoveDeletedEntries takes
  // them out of the lists.
  std::vector<CVARNURecordPtr> deleted;
  const auto confirmDelete = [&](const tDependents& pairs) {
    if (!ConfirmDependants(pairs, kConfirmDelete, kDeleteWarning, 0)) return false;
    for (const tDependent& pair : pairs) {
      if (CVARNURecordPtr entry = ShareOf(pair.m_Record)) deleted.push_back(std::move(entry));
    }
    return true;
  };
  // When this fails the lists, the map and the modified flag stay as they were, even if the
  // confirmation has already collected entries.
  if (!GetDatabase()->DeleteRecords(records, confirmDelete)) return false;
  RemoveDeletedEntries(deleted);
  SetModifiedFlag(true);
  return true;
}

void CVARNUDoc2::RemoveDeletedEntries(const std::vector<CVARNURecordPtr>& deleted) {
  // Zone groups wait until the loop is over, because deleted zones may still have to be taken out
  // of a group's member array. The plain pointers stay valid, as `deleted` holds a share of each
  // group.
  std::vector<CVARNURecord*> groups;
  for (const CVARNURecordPtr& entry : deleted) {
    if (entry->GetKindCode() == tEntryKind::ZoneGroup) {
      groups.push_back(entry.get());
    } else if (CVARNURecordArray* list = FindArrayOf(*entry)) {
      list->Remove(entry.get());
    }
    // Without this the map would still lead from a deleted record to its entry.
    UnmapRecord(entry->GetDatabaseRecord());
  }
  CVARNURecordArray& zoneGroups = *GetListOf(tKindGroup::ZoneGroup);
  for (CVARNURecord* group : groups) zoneGroups.Remove(group);
  // A datum group is its members: one left without any goes.
  CVARNURecordArray& datumGroups = *GetListOf(tKindGroup::DatumGroup);
  // Runs from the end because a removal shifts the later entries down. With groups 1 and 2 of four
  // empty, 2 goes and then 1; counting up, the removal of 1 would move the other into its place
  // and skip it.
  for (int index = datumGroups.GetSize() - 1; index >= 0; --index) {
    const auto& group = static_cast<const CVARNUDatumGroupRecord&>(*datumGroups.GetAt(index));
    if (group.GetMembers().IsEmpty()) datumGroups.Remove(&group);
  }
}

bool CVARNUDoc2::Upgrade(const tDependentsConfirmation& confirmObsolete,
                         const tDependentsConfirmation& confirmUpgrade) {
  // Loaded beside the current database, which stays in the document until the upgrade has
  // succeeded; on failure the fresh one is simply destroyed.
  std::unique_ptr<tGeolibDatabase> fresh = LoadSystemDatabase();
  if (!fresh || !GetDatabase()) return false;
  if (!GetDatabase()->Upgrade(*fresh, confirmObsolete, confirmUpgrade)) return false;
  // The old database has given its user records to the fresh one and goes.
  SetDatabase(std::move(fresh));
  SetModifiedFlag(true);
  return true;
}

// With no pairs there is nothing to ask, and the empty list counts as consent; ConfirmUpgrade
// follows the same rule.
bool CVARNUDoc2::ConfirmObsoleteConversion(const tDependents& pairs) const {
  return pairs.empty() || ConfirmDependants(pairs, kConfirmObsolete, kObsoleteWarning, kUpgradeHelp);
}

bool CVARNUDoc2::ConfirmUpgrade(const tDependents& pairs) const {
  return pairs.empty() || ConfirmDependants(pairs, kConfirmUpgrade, kUpgradeWarning, kUpgradeHelp);
}

void CVARNUDoc2::OnFileUpgrade() {
  // Declared outside the block so that the warning below appears after the wait cursor has gone.
  // False covers a system database that did not load as well as an upgrade that the database
  // turned down.
  bool upgraded = false;
  {
    const CWaitCursor wait;
    ShowStatus(kUpgradingDatabase);
    upgraded = Upgrade([this](const tDependents& pairs) { return ConfirmObsoleteConversion(pairs); },
                       [this](const tDependents& pairs) { return ConfirmUpgrade(pairs); });
    if (upgraded) {
      // The database has been replaced at this point, so the left pane is set up for the selected
      // tab again and then told to refresh.
      SyncListMode();
      if (m_Window) m_Window->SendToLeftPane(kRefreshCommand);
    }
  }
  if (!upgraded) ShowWarning(kUpgradeNotDone);
  ShowIdleStatus();
}

void CVARNUDoc2::SyncListMode() {
  if (m_Window) m_Window->SetLeftPaneMode(LeftModeOfTab(m_Window->GetSelectedTab()), false);
}

// "Sites.txt.ZCW" loses ".ZCW", then ".txt", and becomes "Sites.ZCW"; plain "Sites" gives the
// same. Only the last typed extension goes: "a.b.txt" becomes "a.b.ZCW".
QString CVARNUDoc2::ExportPathFor(const QString& chosen) {
  const QFileInfo file(chosen);
  QString path = chosen;
  // A chooser that adds the extension to a name typed with another gives both: the typed one goes too.
  if (file.suffix().compare(kExportExtension, Qt::CaseInsensitive) == 0) path.chop(file.suffix().size() + 1);
  // Read from the shortened path and not from `file`, which still describes the name as chosen.
  // The extra 1 in each chop is the dot.
  const QString typed = QFileInfo(path).suffix();
  if (!typed.isEmpty()) path.chop(typed.size() + 1);
  return path + '.' + kExportExtension;
}

bool CVARNUDoc2::ExportRecords(const QString& path, const std::vector<tGeolibDatabaseRecord*>& records,
                               QStringList& supportFiles) const {
  if (!GetDatabase()) return false;
  tRecordExportJob job;
  (void)job.SetJob(path, ResourceDirectory());
  // The upgrade level is passed beside the records, which come here without their database;
  // ExportDatabase hands over the database itself.
  return job.ExportRecordsToFile(records, supportFiles, GetDatabase()->GetUpgradeLevel(), false);
}

bool CVARNUDoc2::ExportDatabase(const QString& path, bool predefined, bool userDefined,
                                QStringList& supportFiles) const {
  if (!GetDatabase()) return false;
  tRecordExportJob job;
  (void)job.SetJob(path, ResourceDirectory());
  return job.ExportDatabaseRecords(*GetDatabase(), supportFiles, predefined, userDefined);
}

// An exact, case-sensitive comparison in list order, so the first of two equal names wins. The
// pointer carries no share: it lasts only as long as the list or another holder keeps the group.
CVARNUDatumGroupRecord* CVARNUDoc2::FindDatumGroupByName(const QString& name) const {
  for (const auto& group : GetDatumGroups()) {
    if (group->GetDisplayName() == name) return static_cast<CVARNUDatumGroupRecord*>(group.get());
  }
  return nullptr;
}

}  // namespace csmanager
