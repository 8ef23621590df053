/*
 * Loads a coordinate-system file through the outside component, copies it into the document's own
 * model, and wraps the model's records in entries that lists and lookups share. Opening probes the
 * file for access, drops the old contents, loads the new model and rebuilds the lists; saving
 * exports the model to a fresh component database and writes that out. Entries refer to model
 * records by plain pointer, so lists and map must be cleared before the model goes and rebuilt
 * after it changes. m_OpenMode must be set before OnOpenDocument, and m_PathName and m_FileTime
 * together decide whether a later read needs the disk.
 */
#include "cscore/document/document.h"

#include <QFile>
#include <QFileInfo>

#include "components/database/database.h"
#include "components/database/zcf_registry.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/database.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_group_record.h"
#include "framework/ui/message_box.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/resources.h"
#include "platform/system/named_mutex.h"
#include "platform/system/registry.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace cscore {
namespace {

constexpr TextId kOpenedReadOnly{223};
constexpr TextId kFileIsReadOnly{225};
constexpr TextId kOlderFormat{341};
constexpr TextId kFileChangedOutside{363};
// A format text, unlike the others here: LoadSystemDatabase fills in the path that was tried.
constexpr TextId kNoSystemDatabase{364};
constexpr TextId kFailedToOpen{61697};
constexpr TextId kFailedToSave{61698};

void Report(TextId text) {
  framework::MessageBoxByIdType(text, framework::MessageStyle::Warning);
}

bool AskYesNo(TextId text, framework::MessageStyle icon) {
  return framework::MessageBoxByIdType(text, framework::MessageStyle::YesNo | icon) == framework::DialogResult::Yes;
}

// Compares the spelling only, without regard to case. Two different spellings of one file count as
// different unless the caller resolves them first, as ChooseWriteWay does.
bool SamePath(const QString& first, const QString& second) {
  return QString::compare(first, second, Qt::CaseInsensitive) == 0;
}

// Gives an invalid time for a file that does not exist, which callers must test for before
// comparing.
QDateTime LastWritten(const QString& path) {
  return QFileInfo(platform::ResolvePath(path)).lastModified();
}

}  // namespace

CVARNUDoc::CVARNUDoc() {
  // The newest release of the system records, against which a database is offered its upgrade; a component that
  // cannot tell leaves the level of the first release.
  std::uint16_t newest = 0;
  if (Succeeded(components::ZCFRegistry().GetNewestUpgradeLevel(newest))) m_AvailableUpgradeLevel = newest;
}

CVARNUDoc::~CVARNUDoc() {
  // The lists are cleared by hand because m_Database is declared after them and would otherwise be
  // destroyed first, leaving entries that point at records already gone.
  ReleaseClientMutex();
  ClearRecordLists();
}

void CVARNUDoc::SetClientMutex(std::unique_ptr<platform::NamedMutex> mutex) {
  ReleaseClientMutex();
  m_ClientMutex = std::move(mutex);
}

void CVARNUDoc::ReleaseClientMutex() {
  m_ClientMutex.reset();
}

// Returns the model without installing it, so the document's current contents stay as they are.
// m_FileTime is set only once the copy has succeeded; a failed load leaves the earlier time in
// place.
std::unique_ptr<tGeolibDatabase> CVARNUDoc::LoadDatabase(const QString& path, bool fetchFileTime) {
  std::shared_ptr<components::Database> outside;
  if (Failed(components::WorkAreaDatabase().LoadFile(path, outside)) || !outside) return nullptr;
  auto model = std::make_unique<tGeolibDatabase>();
  if (Failed(CopyDatabase(*this, *model, *outside))) return nullptr;
  if (fetchFileTime) m_FileTime = outside->GetFileTime();
  return model;
}

QString CVARNUDoc::GetSystemDatabasePath() {
  return components::ZCFRegistry::SystemDatabaseFile();
}

std::unique_ptr<tGeolibDatabase> CVARNUDoc::LoadSystemDatabase() {
  const QString path = GetSystemDatabasePath();
  // No file time is fetched: m_FileTime must go on describing the document's own file, not the
  // system database.
  auto model = LoadDatabase(path, false);
  if (!model) {
    framework::MessageBoxTextType(Format(platform::LoadResource(kNoSystemDatabase), path),
                                  framework::MessageStyle::Warning);
  }
  return model;
}

// Does not set m_PathName; the caller does so after success. If the access probe fails, the old
// model stays loaded. If the load itself fails, the document is left without a model.
bool CVARNUDoc::OnOpenDocument(const QString& path) {
  // The component reads the file itself: this only finds out whether it can be had in the wanted way.
  QFile file(platform::ResolvePath(path));
  const bool wantsWriting = m_OpenMode != tOpenMode::ForReading;
  m_ReadOnly = !wantsWriting;
  if (!file.open(wantsWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
    const bool refused = file.error() == QFileDevice::PermissionsError || file.error() == QFileDevice::OpenError;
    // Only the Interactive mode can fall back to read-only here. ForWriting must have write access
    // or fail, and ForReading has already tried a read-only open.
    if (m_OpenMode == tOpenMode::ForWriting || !refused || !QFileInfo::exists(file.fileName()) ||
        !file.open(QIODevice::ReadOnly)) {
      Report(kFailedToOpen);
      return false;
    }
    m_ReadOnly = true;
    Report(kOpenedReadOnly);
  }
  file.close();

  // The old model goes before the new one is read, so there is nothing to return to if loading
  // fails. The modified flag set next is cleared only when the load succeeds.
  DeleteContents();
  SetModifiedFlag();
  m_Database = LoadDatabase(path, true);
  if (!m_Database) {
    // With an invalid time IsFileChanged answers true, so the next OpenForReading loads again even
    // for the path still held in m_PathName.
    m_FileTime = {};
    Report(kFailedToOpen);
    return false;
  }
  BuildRecordLists();
  SetModifiedFlag(false);
  return true;
}

// In place means that the target is the very file the document came from. Canonical paths see
// through links and relative parts, but are empty for a missing file, hence the existence test
// first. If only the document's own file has gone, its empty path cannot match and the whole file
// is written.
CVARNUDoc::tWriteWay CVARNUDoc::ChooseWriteWay(const QString& path) const {
  if (m_PathName.isEmpty() || !QFileInfo::exists(platform::ResolvePath(path))) return tWriteWay::WholeFile;
  const QString ours = QFileInfo(platform::ResolvePath(m_PathName)).canonicalFilePath();
  const QString target = QFileInfo(platform::ResolvePath(path)).canonicalFilePath();
  return SamePath(ours, target) ? tWriteWay::InPlace : tWriteWay::WholeFile;
}

bool CVARNUDoc::WriteFile(const QString& path, components::Database& outside) {
  const components::WorkAreaDatabase workArea;
  if (ChooseWriteWay(path) == tWriteWay::InPlace) {
    outside.SetSourceFile(m_PathName);
    // Gives the component the time at which the document last knew the file, the basis for its
    // FileChanged answer.
    outside.SetFileTime(m_FileTime);
    const components::ResultCode updated = workArea.UpdateSourceFile(outside);
    if (updated != components::ResultCode::FileChanged) return components::Succeeded(updated);
    // Yes falls through to the whole-file write below, which replaces what was written from
    // outside. No returns false, which OnSaveDocument handles like a failed write.
    if (!AskYesNo(kFileChangedOutside, framework::MessageStyle::Question)) return false;
  }
  outside.SetSourceFile(path);
  return components::Succeeded(workArea.SaveFile(path, outside));
}

bool CVARNUDoc::OnSaveDocument(const QString& path) {
  const QFileInfo target(platform::ResolvePath(path));
  if ((m_ReadOnly && path == m_PathName) || (target.exists() && !target.isWritable())) {
    Report(kFileIsReadOnly);
    return false;
  }
  if (!m_Database) return false;
  // The question comes only when the document's own file would be overwritten; saving under
  // another path goes ahead without it.
  if (path == m_PathName && m_Database->GetFormatVersion() != tGeolibDatabase::GetCurrentFormatVersion() &&
      !AskYesNo(kOlderFormat, framework::MessageStyle::Warning)) {
    return false;
  }

  const CWaitCursor wait;
  auto outside = std::make_shared<components::Database>();
  if (Failed(m_Database->ExportTo(*outside)) || !WriteFile(path, *outside)) {
    Report(kFailedToSave);
    return false;
  }
  // Remembering the time of this save keeps IsFileChanged from taking the document's own write for
  // a change from outside. The disk's time stands in when the component has none.
  m_FileTime = outside->GetFileTime().isValid() ? outside->GetFileTime() : LastWritten(path);
  // A copy saved elsewhere is writable even if the original was not. m_PathName is still the old
  // path here, and changing it is up to the caller.
  if (path != m_PathName) m_ReadOnly = false;
  SetModifiedFlag(false);
  return true;
}

void CVARNUDoc::DeleteContents() {
  // Entries go before the records that they point at.
  ClearRecordLists();
  m_Database.reset();
}

void CVARNUDoc::SetDatabase(std::unique_ptr<tGeolibDatabase> database) {
  DeleteContents();
  m_Database = std::move(database);
  BuildRecordLists();
}

void CVARNUDoc::ClearRecordLists() {
  m_Sites.ReleaseAll();
  m_ZoneGroups.ReleaseAll();
  m_DatumGroups.ReleaseAll();
  m_Ellipsoids.ReleaseAll();
  m_GeoidModels.ReleaseAll();
  m_RecordMap.clear();
}

template <class Entry>
std::shared_ptr<Entry> CVARNUDoc::MapNew(std::shared_ptr<Entry> entry) {
  // The key is the record's address, and a second entry for the same record replaces the first.
  m_RecordMap[entry->GetDatabaseRecord()] = entry;
  return entry;
}

// Puts the method into the first datum group whose display name equals the record's name, case
// included, or starts a new group with it. If groups show their methods' name, records named A, B,
// A give two groups, the first with two methods. The cast requires that m_DatumGroups hold nothing
// but datum groups.
void CVARNUDoc::AddDatumMethod(tGeolibDatabaseRecord& record) {
  auto method = MapNew(std::make_shared<CVARNUDatumMethodRecord>(&record));
  // Datum transformations of exactly one name are the methods of one datum.
  for (const auto& entry : m_DatumGroups) {
    auto& group = static_cast<CVARNUDatumGroupRecord&>(*entry);
    if (group.GetDisplayName() == record.GetName()) {
      group.AddMember(std::move(method));
      return;
    }
  }
  m_DatumGroups.Add(std::make_shared<CVARNUDatumGroupRecord>(std::move(method), m_CSIBVersion));
}

// One pass over the model's records sorts them by type; a record of no type tested here gets no
// entry. Zones come in through their group, so a zone whose group is not among the records cannot
// be found by EntryOf.
void CVARNUDoc::BuildRecordLists() {
  ClearRecordLists();
  if (m_Database) {
    for (int index = 0; index < m_Database->GetRecordCount(); ++index) {
      tGeolibDatabaseRecord* record = m_Database->GetRecord(index);
      if (dynamic_cast<tDatumConversionRecord*>(record)) {
        AddDatumMethod(*record);
      } else if (dynamic_cast<tEllipsoidRecord*>(record)) {
        m_Ellipsoids.Add(MapNew(std::make_shared<CVARNUEllipsoidRecord>(record)));
      } else if (dynamic_cast<tSiteRecord*>(record)) {
        m_Sites.Add(MapNew(std::make_shared<CVARNUSiteRecord>(record)));
      } else if (dynamic_cast<tGeoidConversionRecord*>(record)) {
        m_GeoidModels.Add(MapNew(std::make_shared<CVARNUGeoidRecord>(record)));
      } else if (dynamic_cast<tZoneGroupRecord*>(record)) {
        auto group = MapNew(std::make_shared<CVARNUZoneGroupRecord>(record, m_CSIBVersion));
        m_ZoneGroups.Add(group);
        AddZonesOfGroup(*group);
      }
    }
  }
  // No list shows the shared no-geoid record, but lookups of it find an entry.
  MapNew(std::make_shared<CVARNUGeoidRecord>(&SharedNoGeoidRecord()));
}

// Searches all zones of the model for each group and matches by the group record's address, not
// its name. Each zone entry is handed a pointer to its group entry.
void CVARNUDoc::AddZonesOfGroup(CVARNUZoneGroupRecord& group) {
  if (!m_Database) return;
  const auto* groupRecord = dynamic_cast<const tZoneGroupRecord*>(group.GetDatabaseRecord());
  for (tZoneRecord* zone : m_Database->GetZones()) {
    if (zone->GetZoneGroup() == groupRecord) group.AddMember(MapNew(std::make_shared<CVARNUZoneRecord>(zone, &group)));
  }
}

// Zones and datum methods live in their group's member list, so those are found by searching the
// groups for this very entry. For the other kinds the list follows from the kind alone, without a
// check that the entry is in it. Kind groups not named in the switch go to the sites.
CVARNURecordArray* CVARNUDoc::FindArrayOf(const CVARNURecord& entry) {
  const auto memberListOf = [&entry](CVARNURecordArray& groups) -> CVARNURecordArray* {
    for (const auto& group : groups) {
      if (auto* datumGroup = dynamic_cast<CVARNUDatumGroupRecord*>(group.get());
          datumGroup && datumGroup->GetMembers().Contains(&entry)) {
        return &datumGroup->GetMembers();
      }
      if (auto* zoneGroup = dynamic_cast<CVARNUZoneGroupRecord*>(group.get());
          zoneGroup && zoneGroup->GetMembers().Contains(&entry)) {
        return &zoneGroup->GetMembers();
      }
    }
    return nullptr;
  };
  switch (entry.GetKindGroup()) {
    case tKindGroup::None:
      return nullptr;
    case tKindGroup::Ellipsoid:
      return &m_Ellipsoids;
    case tKindGroup::Geoid:
      return &m_GeoidModels;
    case tKindGroup::DatumGroup:
      return &m_DatumGroups;
    case tKindGroup::DatumMethod:
      return memberListOf(m_DatumGroups);
    case tKindGroup::ZoneGroup:
      return &m_ZoneGroups;
    case tKindGroup::Zone:
      return memberListOf(m_ZoneGroups);
    default:
      return &m_Sites;
  }
}

CVARNURecord* CVARNUDoc::EntryOf(const tGeolibDatabaseRecord* record) const {
  if (!record) return nullptr;
  const auto found = m_RecordMap.find(record);
  return found == m_RecordMap.end() ? nullptr : found->second.get();
}

CVARNURecordPtr CVARNUDoc::ShareOf(const tGeolibDatabaseRecord* record) const {
  const auto found = m_RecordMap.find(record);
  return found == m_RecordMap.end() ? nullptr : found->second;
}

void CVARNUDoc::MapRecord(const CVARNURecordPtr& entry) {
  // Changes the map only; adding the entry to a list is a separate step.
  if (entry && entry->GetDatabaseRecord()) m_RecordMap[entry->GetDatabaseRecord()] = entry;
}

// Needed when a record leaves, because the map goes by address: a later record allocated at the
// same place would otherwise find the old entry.
void CVARNUDoc::UnmapRecord(const tGeolibDatabaseRecord* record) {
  m_RecordMap.erase(record);
}

CVARNURecordArray* CVARNUDoc::GetListOf(tKindGroup group) {
  switch (group) {
    case tKindGroup::Site:
      return &m_Sites;
    case tKindGroup::ZoneGroup:
      return &m_ZoneGroups;
    case tKindGroup::DatumGroup:
      return &m_DatumGroups;
    case tKindGroup::Ellipsoid:
      return &m_Ellipsoids;
    case tKindGroup::Geoid:
      return &m_GeoidModels;
    default:
      return nullptr;
  }
}

CVARNURecord* CVARNUDoc::FindRecordByKey(QByteArrayView key) const {
  return m_Database ? EntryOf(m_Database->FindByKey(key)) : nullptr;
}

// `found` is reset first, so a failure leaves no results of an earlier call. The return value can
// also be null after a successful parse, when the system's record has no entry.
CVARNURecord* CVARNUDoc::FindSystem(QByteArrayView description, tFoundSystem& found) const {
  found = {};
  tSystemDescription parts;
  if (!m_Database || !ParseKeyList(*m_Database, description, parts)) return nullptr;
  found = {EntryOf(parts.m_System), EntryOf(parts.m_Datum), EntryOf(parts.m_Geoid), parts.m_Separation};
  return found.m_System;
}

CVARNUDatumMethodRecord* CVARNUDoc::FindDefaultDatum() const {
  for (const auto& entry : m_DatumGroups) {
    if (auto* method = static_cast<CVARNUDatumGroupRecord&>(*entry).FindNoTransformationMethod()) return method;
  }
  return nullptr;
}

void CVARNUDoc::AddIfVisible(const CVARNURecordPtr& entry, CVARNURecordArray& visible, bool forClient) const {
  // m_ShowHidden counts only for the manager: with it set, a hidden entry is shown when
  // `forClient` is false and left out when it is true. The version test below applies to both.
  const bool shown = !entry->IsHidden() || (m_ShowHidden && !forClient);
  if (shown && entry->IsSupportedByVersion(m_CSIBVersion)) visible.Add(entry);
}

// `source` and `visible` must be different arrays, since `visible` is emptied before `source` is
// read.
int CVARNUDoc::GetVisibleRecords(const CVARNURecordArray& source, CVARNURecordArray& visible, bool forClient) const {
  visible.ReleaseAll();
  for (const auto& entry : source) AddIfVisible(entry, visible, forClient);
  return visible.GetSize();
}

int CVARNUDoc::GetVisibleDatumGroups(CVARNURecordArray& visible, bool allGroups, bool forClient) const {
  visible.ReleaseAll();
  for (const auto& entry : m_DatumGroups) {
    const auto& members = static_cast<const CVARNUDatumGroupRecord&>(*entry).GetMembers();
    const bool allHidden =
        std::ranges::all_of(members, [](const CVARNURecordPtr& member) { return member->IsHidden(); });
    // A group with two hidden methods is skipped for a client but not for the manager, and an
    // empty group is skipped for both. `allGroups` lifts these two tests, yet AddIfVisible still
    // judges the group entry itself.
    if (!allGroups && (members.IsEmpty() || (forClient && allHidden))) continue;
    AddIfVisible(entry, visible, forClient);
  }
  return visible.GetSize();
}

void CVARNUDoc::SetDatumOfDependentSites(const tGeolibDatabaseRecord& system, tDatumConversionRecord* datum) {
  if (!m_Database) return;
  for (const tDependent& dependent : m_Database->GetDependents({const_cast<tGeolibDatabaseRecord*>(&system)})) {
    // The exact type is wanted, so classes derived from tZoneBasedSiteRecord are passed over. The
    // null test must come first, as typeid of a null dereference throws.
    if (dependent.m_Record && typeid(*dependent.m_Record) == typeid(tZoneBasedSiteRecord)) {
      static_cast<tZoneBasedSiteRecord*>(dependent.m_Record)->SetDatum(datum);
    }
  }
}

// Only a strictly later time counts as changed: with 10:00:00 remembered, 10:00:05 on disk gives
// true and 10:00:00 gives false. A file that has vanished has no valid time and counts as
// unchanged, so the loaded model goes on serving.
bool CVARNUDoc::IsFileChanged(const QString& path) const {
  if (!SamePath(path, m_PathName)) return true;
  const QDateTime written = LastWritten(path);
  return !m_FileTime.isValid() || (written.isValid() && m_FileTime < written);
}

tAutomationResult CVARNUDoc::OpenForReading(const QString& path) {
  if (m_EditingMode != tEditingMode::None) return tAutomationResult::InUse;
  // Must be set before OnOpenDocument, which takes the wanted access from it.
  m_OpenMode = tOpenMode::ForReading;
  if (!IsFileChanged(path)) return tAutomationResult::Ok;
  if (!OnOpenDocument(path)) return tAutomationResult::CannotOpenFile;
  SetModifiedFlag(false);
  m_PathName = path;
  return tAutomationResult::Ok;
}

// Loads again even when the file is unchanged, so edits in the model that were not saved are lost.
// A remote edit in progress refuses the call before anything is touched.
tAutomationResult CVARNUDoc::OpenForWriting(const QString& path) {
  if (m_EditingMode != tEditingMode::None) return tAutomationResult::InUse;
  m_OpenMode = tOpenMode::ForWriting;
  if (!OnOpenDocument(path)) return tAutomationResult::CannotOpenFile;
  m_PathName = path;
  SetModifiedFlag(false);
  return tAutomationResult::Ok;
}

framework::DialogResult CVARNUDoc::EditRecord(CVARNURecord& entry, bool) {
  return entry.Edit(true, *this);
}

}  // namespace cscore
