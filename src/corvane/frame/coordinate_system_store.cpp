#include "corvane/frame/coordinate_system_store.h"

#include <algorithm>
#include <optional>

#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/record_name_prompts.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr int kRecordNameLength = 32;
constexpr int kLastSiteNumber = 1000;
constexpr TextId kNumberedSiteName{4022};

constexpr TextId kNoCoordinateSystem{3915};
constexpr TextId kSiteNameTaken{3916};
constexpr TextId kZoneNameTaken{3917};
constexpr TextId kAlreadyStored{3918};
constexpr TextId kStored{3919};
constexpr TextId kStoredUnderNewName{3008};
constexpr TextId kOtherName{3632};
constexpr TextId kCancel{3563};
constexpr TextId kReplace{1641};

/// The group of the sites of a job on a map projection.
constexpr auto kMapSiteGroup = "Site";

/// A site, or a zone of any group, already has the name.
bool DatabaseHoldsName(CCoordinateSystemSelect& database, const QString& name) {
  if (database.SiteExists(name)) {
    return true;
  }
  const QStringList groups = database.ListZoneGroups();
  return std::ranges::any_of(groups, [&](const QString& group) { return database.ZoneInGroupExists(group, name); });
}

bool IsZone(const CMorwickProjectionRecord& record) {
  return components::FamilyOf(record.GetKind()) == components::RecordFamily::Zone;
}

/// The stored record that has the record's name: for a zone, in the record's zone group.
RecordPtr FindNamesake(CCoordinateSystemSelect& database, const CMorwickProjectionRecord& record) {
  const ResultCode found = IsZone(record) ? database.FindZoneInGroup(record.GetZoneGroupName(), record.GetName())
                                          : database.FindSite(record.GetName());
  RecordPtr namesake = Succeeded(found) ? database.GetAddRefInterface() : nullptr;
  database.ReleaseCurrentRecord();
  return namesake;
}

ResultCode ReportDatabaseError(ResultCode result) {
  MessageBoxTextType(FormatCoordinateSystemError(ProjectionErrorKind::DatabaseNotWritten, result), MessageStyle::Error);
  return result;
}

enum class TakenName { OtherName, Replace, Cancel };

/// What to do when a different record has the name. One that came with the program can only be given another name.
TakenName AskAboutTakenName(TextId question, bool isLocked) {
  if (isLocked) {
    const DialogResult answer =
        MessageBoxByIds(question, MessageStyle::YesNo | MessageStyle::Question, kOtherName, kCancel);
    return answer == DialogResult::Yes ? TakenName::OtherName : TakenName::Cancel;
  }
  switch (MessageBoxByIds(question, MessageStyle::YesNoCancel | MessageStyle::Question, kOtherName, kReplace)) {
    case DialogResult::Yes:
      return TakenName::OtherName;
    case DialogResult::No:
      return TakenName::Replace;
    default:
      return TakenName::Cancel;
  }
}

/// The name of a new site, or of a new zone, in a group that the surveyor does not choose. Nothing when cancelled.
std::optional<CProjectionSaveRecordPrompt::Names> AskForNames(const QString& name, const QString& group, bool isSite) {
  CProjectionSaveRecordPrompt prompt;
  prompt.m_recordName = name;
  prompt.m_presetZoneGroup = group;
  prompt.m_isSite = isSite;
  prompt.m_chooseGroup = false;
  prompt.m_allowNewGroup = false;
  if (prompt.DoModal() != DialogResult::Ok) return std::nullopt;
  return prompt.GetNames();
}

/// One store of the job's coordinate system. It works on a copy of the engine's record, so that renaming it for the
/// database leaves the job's system alone until the stored record is put in force.
class JobSystemStore {
 public:
  JobSystemStore(CCorvaneDoc& document, CCoordinateSystemSelect& database)
      : m_document(document),
        m_engine(document.GetCurrentSetup().GetProjectionEngine()),
        m_database(database),
        m_record(m_engine.GetProjectionRecord(false).GetZoneRecord()) {}

  bool Save(bool confirm) {
    if (!m_record.HasRecord()) {
      MessageBoxByIdType(kNoCoordinateSystem, MessageStyle::Error);
      return false;
    }
    if (!m_database.GetDatabase()) return false;
    std::optional<ResultCode> result;
    if (m_record.IsZoneBasedSite()) {
      result = SaveSite();
    } else if (IsZone(m_record)) {
      result = SaveZone();
    }
    if (!result || Failed(*result)) return false;
    if (confirm) MessageBoxById(kStored);
    return PutInForce();
  }

 private:
  // Each of these gives nothing when the record is not stored and no failure of the database is to be told.

  std::optional<ResultCode> SaveSite() {
    if (Succeeded(m_database.FindMatchingSite(m_record.GetRecord(), {.geoid = true}))) return ReportAlreadyStored();
    if (m_record.GetName() == MakeSiteName(false) && !NameAfterJob()) return std::nullopt;

    if (Failed(m_database.FindSite(m_record.GetName()))) {
      return AddOrReplaceDatabaseRecord(m_record, DatabaseEntry::Add);
    }
    const CMorwickProjectionRecord stored(m_database.GetAddRefInterface());
    if (m_record.IsSiteEqual(stored, {.names = true, .geoid = true})) return std::nullopt;
    switch (AskAboutTakenName(kSiteNameTaken, stored.IsRecordLocked())) {
      case TakenName::Replace:
        return Replace();
      case TakenName::OtherName:
        return SaveSiteUnderOtherName();
      case TakenName::Cancel:
        break;
    }
    return std::nullopt;
  }

  std::optional<ResultCode> SaveZone() {
    if (Succeeded(m_database.FindMatchingZone(m_record.GetRecord()))) return ReportAlreadyStored();

    const QString group = m_record.GetZoneGroupName();
    if (Failed(m_database.FindZoneInGroup(group, m_record.GetName()))) return SaveRecordWithLinks(m_record);
    const CMorwickProjectionRecord stored(m_database.GetAddRefInterface());
    if (m_record.IsSameCoordinateSystem(stored, {.names = true, .geoid = true})) return std::nullopt;
    switch (AskAboutTakenName(kZoneNameTaken, stored.IsRecordLocked())) {
      case TakenName::Replace:
        return Replace();
      case TakenName::OtherName:
        return SaveZoneUnderOtherName(group);
      case TakenName::Cancel:
        break;
    }
    return std::nullopt;
  }

  /// A site named after the job is offered a name of its own, in the group of the job's kind of system.
  bool NameAfterJob() {
    const auto names = AskForNames(MakeSiteName(true), SiteGroup(), true);
    if (!names || Failed(m_record.SetZoneGroupName(names->record, names->zoneGroup))) return false;
    m_renamed = names->record != MakeSiteName(false);
    return true;
  }

  std::optional<ResultCode> SaveSiteUnderOtherName() {
    const auto names = AskForNames(MakeSiteName(true), SiteGroup(), true);
    if (!names || Failed(m_record.AssignZoneGroup(names->zoneGroup, nullptr)) ||
        Failed(m_record.SetName(names->record))) {
      return std::nullopt;
    }
    return Renamed(AddOrReplaceDatabaseRecord(m_record, DatabaseEntry::Add));
  }

  std::optional<ResultCode> SaveZoneUnderOtherName(const QString& group) {
    const auto names = AskForNames({}, group, false);
    if (!names || Failed(m_record.SetName(names->record))) return std::nullopt;
    return Renamed(SaveRecordWithLinks(m_record));
  }

  ResultCode Replace() {
    m_database.ReleaseCurrentRecord();
    return AddOrReplaceDatabaseRecord(m_record, DatabaseEntry::Replace);
  }

  ResultCode Renamed(ResultCode result) {
    if (Succeeded(result)) m_renamed = true;
    return result;
  }

  std::optional<ResultCode> ReportAlreadyStored() {
    m_record.AttachRecord(m_database.GetAddRefInterface());
    MessageBoxText(FormatResourceStringValue(kAlreadyStored, m_record.GetName()));
    return std::nullopt;
  }

  QString SiteGroup() const {
    if (m_engine.GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::MapProjection)) {
      return kMapSiteGroup;
    }
    return branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
  }

  /// The job takes a copy of the stored record, which holds the database's own parts.
  bool PutInForce() {
    CMorwickProjectionRecord copy = m_record.GetZoneRecord();
    if (!copy.HasRecord()) return false;
    // Shares the database's equal geoid, datum and ellipsoid, so that the record adds no copies of them: where it
    // cannot, the record keeps its own, which are the same.
    (void)AttachExistingDatumAndEllipsoid(m_database, copy);
    QStringList notes;
    if (m_renamed) notes << LoadResourceString(kStoredUnderNewName);
    return m_document.CoordinateSystem().StoreProjection(copy, notes);
  }

  CCorvaneDoc& m_document;
  CProjectionEngine& m_engine;
  CCoordinateSystemSelect& m_database;
  CMorwickProjectionRecord m_record;
  bool m_renamed = false;
};

}  // namespace

QString MakeSiteName(const QString& jobFilePath, bool unique, CCoordinateSystemSelect& database) {
  const QString jobName = RemoveFileExtension(GetFileNameFromPath(jobFilePath));
  if (!unique) {
    return jobName.left(kRecordNameLength);
  }
  QString name;
  for (int number = 1; number <= kLastSiteNumber; ++number) {
    name = FormatResourceStringValue(kNumberedSiteName, number, jobName).left(kRecordNameLength);
    if (!DatabaseHoldsName(database, name)) {
      break;
    }
  }
  return name;
}

QString MakeSiteName(bool unique) {
  const CCorvaneDoc* document = GetJobDocument();
  return MakeSiteName(document ? document->GetJobFilePath() : QString(), unique, CCoordinateSystemSelect::Instance());
}

bool SaveJobCoordinateSystem() {
  return SaveCoordinateSystemRecord(true);
}

bool SaveCoordinateSystemRecord(bool confirm) {
  CCorvaneDoc* document = GetJobDocument();
  if (!document || !document->HasJob()) {
    MessageBoxByIdType(kNoCoordinateSystem, MessageStyle::Error);
    return false;
  }
  return JobSystemStore(*document, CCoordinateSystemSelect::Instance()).Save(confirm);
}

ResultCode AddOrReplaceDatabaseRecord(CMorwickProjectionRecord& record, DatabaseEntry entry) {
  if (!record.HasRecord()) return ResultCode::Fail;
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();

  // The stored record goes only once the new one is stored and saved, and comes back otherwise.
  const RecordPtr replaced = entry == DatabaseEntry::Replace ? FindNamesake(database, record) : nullptr;
  if (replaced) {
    if (const ResultCode removed = database.DeleteRecordFromDatabase(replaced); Failed(removed)) {
      return ReportDatabaseError(removed);
    }
  }
  ResultCode result = database.AddRecordToDatabase(record.GetRecord());
  if (Succeeded(result)) {
    result = database.SaveDatabase();
    // Undone as far as the database allows; the error of the save is what is reported below.
    if (Failed(result)) (void)database.DeleteRecordFromDatabase(record.GetRecord());
  }
  if (Failed(result)) {
    // Put back as far as the database allows, as the undo above; the error of the add or save is reported below.
    if (replaced) (void)database.AddRecordToDatabase(replaced);
    return ReportDatabaseError(result);
  }
  return result;
}

ResultCode SaveRecordWithLinks(CMorwickProjectionRecord& record) {
  if (!record.HasRecord()) return ResultCode::Fail;
  // The database itself takes its own equal namesakes, and stores the parts that it lacks.
  const ResultCode linked = AttachExistingDatumAndEllipsoid(CCoordinateSystemSelect::Instance(), record);
  if (Failed(linked)) return linked;
  return AddOrReplaceDatabaseRecord(record, DatabaseEntry::Add);
}

}  // namespace corvane
