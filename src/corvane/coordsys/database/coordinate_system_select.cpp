// Loading and saving the database, and the records that every database has.
#include "corvane/coordsys/database/coordinate_system_select.h"

#include <QCoreApplication>
#include <QFile>

#include "corvane/coordsys/files/geodata_files.h"
#include "framework/files/file_operations.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

using Messages = CCoordinateSystemSelect::Messages;

constexpr TextId kNoDatabasePossible{17002};
constexpr TextId kDatabaseMadeAnew{17003};

constexpr char kItrfDatumName[] = "ITRF00 to NAD83(CORS96)";
constexpr double kGrs80InverseFlattening = 298.2572215381486;
/// The US National Geodetic Survey's parameters for 1997.0.
constexpr geodesy::SevenParameters kItrfToNad83{
    {0.9956, -1.9013, -0.5215}, {1.2563946545953626e-7, 4.5698537581384865e-8, 5.6233538871895076e-8}, 1 + 6.2e-10};

// Queued, so that the exit runs from the event loop after the current calls have returned. Called
// directly before the loop starts, exit would do nothing.
void EndProgram(Messages messages) {
  if (messages == Messages::Quiet || !qApp) return;
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

ResultCode GiveUp(Messages messages) {
  if (messages == Messages::Shown) MessageBoxById(kNoDatabasePossible);
  EndProgram(messages);
  return ResultCode::Fail;
}

// Adds the owner's write permission and keeps the others. A missing file is left for the load to
// deal with.
void MakeWritable(const QString& path) {
  QFile file(ResolvePath(path));
  if (file.exists()) file.setPermissions(file.permissions() | QFile::WriteOwner);
}

}  // namespace

// The folder is checked on every call. A change resets the object in place, so references to it
// stay valid but its state is lost.
CCoordinateSystemSelect& CCoordinateSystemSelect::Instance() {
  static CCoordinateSystemSelect instance;
  instance.FollowGeodataFolder();
  return instance;
}

// Members are initialised in the order of their declaration, so m_geodataFolder must stay declared
// before m_folder, and m_folder before m_databaseFile.
CCoordinateSystemSelect::CCoordinateSystemSelect()
    : m_geodataFolder(GetGeodataFolder()), m_folder(m_geodataFolder), m_databaseFile(m_folder + "current.zcf") {}

// The assignment also resets the database path, the localization mode and the hiding of RTD files.
// Nothing is opened here.
void CCoordinateSystemSelect::FollowGeodataFolder() {
  if (GetGeodataFolder() == m_geodataFolder) return;
  CloseDatabase();
  *this = CCoordinateSystemSelect();
}

// Leaves m_databaseFile as it is, so the database does not move with the folder.
void CCoordinateSystemSelect::SetFolder(const QString& folder) {
  m_folder = NormalizeSeparators(folder);
  if (!m_folder.endsWith(u'/')) m_folder += u'/';
}

components::Database* CCoordinateSystemSelect::GetDatabase() {
  return m_database || Succeeded(OpenDatabase()) ? m_database.get() : nullptr;
}

// The standard datums are added only once a database is open, whether it was read or made anew.
// The file is made writable early because later saves go to the same path.
ResultCode CCoordinateSystemSelect::LoadDatabase(Messages messages) {
  if (!CreateFolderTree(GetFolderOrPath(m_databaseFile))) return GiveUp(messages);
  MakeWritable(m_databaseFile);
  CloseDatabase();

  ResultCode result = components::WorkAreaDatabase().LoadFile(m_databaseFile, m_database);
  result = Succeeded(result) ? RefreshLists() : ReplaceDatabaseFile(messages);
  return Succeeded(result) ? AddStandardDatums() : result;
}

ResultCode CCoordinateSystemSelect::ReplaceDatabaseFile(Messages messages) {
  // The surveyor's zones and sites may yet be rescued from the old file, so nothing is saved while it is in the way.
  const QString extension = u'.' + GetFileExtension(m_databaseFile);
  if (FileExists(m_databaseFile) && !RenameToNumberedName(m_databaseFile, extension)) return GiveUp(messages);

  CreateEmptyDatabase();
  AddDefaultGeoids();
  // Saves without reopening, since that would go through LoadDatabase, which could lead back here.
  const ResultCode saved = SaveDatabase();
  if (Failed(saved)) {
    // Closing keeps a database that has no file from staying in use. The caller still gets the
    // save's own result, not that of GiveUp.
    CloseDatabase();
    GiveUp(messages);
  } else if (messages == Messages::Shown) {
    MessageBoxById(kDatabaseMadeAnew);
  }
  return saved;
}

// A failed write returns before the lists are touched, so the current record survives it. With
// Reopen::No the records in memory are kept and only the lists are fetched again; with Yes the
// file is read back.
ResultCode CCoordinateSystemSelect::SaveDatabase(Reopen reopen) {
  if (!m_database) return ResultCode::Fail;
  const CWaitCursor wait;
  const ResultCode saved = components::WorkAreaDatabase().SaveFile(m_databaseFile, *m_database);
  if (Failed(saved)) return saved;
  return reopen == Reopen::Yes ? OpenDatabase() : RefreshLists();
}

// Unsaved changes are lost, and pointers from GetDatabase must not be used afterwards.
void CCoordinateSystemSelect::CloseDatabase() {
  m_database.reset();
  for (List* list : {&m_zoneGroups, &m_zones, &m_sites, &m_datums, &m_geoids, &m_ellipsoids}) *list = {};
  ReleaseCurrentRecord();
}

void CCoordinateSystemSelect::CreateEmptyDatabase() {
  CloseDatabase();
  m_database = std::make_shared<components::Database>();
}

ResultCode CCoordinateSystemSelect::RefreshLists() {
  if (!m_database) return ResultCode::Fail;
  ReleaseCurrentRecord();
  m_zoneGroups = m_database->GetZoneGroupList();
  // These belong to a single group, so they stay empty until a group is loaded again. A plain save
  // therefore clears them too.
  m_zones = {};
  m_sites = m_database->GetSiteList();
  m_datums = m_database->GetDatumList();
  m_geoids = m_database->GetGeoidList();
  m_ellipsoids = m_database->GetEllipsoidList();
  RegisterGeoidFiles();
  return ResultCode::Ok;
}

// Searches m_datums directly, so it opens nothing and finds no datum while the database is closed.
ResultCode CCoordinateSystemSelect::FindWgs84Datum() {
  return Select(m_datums.GetItem(kWgs84DatumName));
}

ResultCode CCoordinateSystemSelect::FindItrfDatum() {
  return Select(m_datums.GetItem(kItrfDatumName));
}

ResultCode CCoordinateSystemSelect::AddStandardDatums() {
  ResultCode result = Succeeded(FindWgs84Datum()) ? ResultCode::Ok : CreateDefaultWgs84Datum();
  if (Failed(FindItrfDatum())) result = CreateItrfDatum();
  // The searches above leave their find as the current record, which must not outlast the load.
  ReleaseCurrentRecord();
  return result;
}

ResultCode CCoordinateSystemSelect::CreateDefaultWgs84Datum() {
  return StoreStandardDatum(MakeNamedRecord<components::WGS84DatumRecord>(kWgs84DatumName), kWgs84EllipsoidName,
                            kWgs84InverseFlattening);
}

ResultCode CCoordinateSystemSelect::CreateItrfDatum() {
  CMorwickProjectionRecord datum;
  const ResultCode made =
      datum.CreateSevenParameterDatum(kItrfDatumName, kItrfToNad83, components::DatumDirection::Wgs84ToLocal);
  return Failed(made) ? made
                      : StoreStandardDatum(datum.GetDatum(), "Geodetic Ref System 1980", kGrs80InverseFlattening);
}

// The flattening counts only when no ellipsoid of that name is stored. A new one takes the WGS84
// semi-major axis for either datum, since GRS 1980 has the same one.
ResultCode CCoordinateSystemSelect::StoreStandardDatum(const std::shared_ptr<components::DatumRecord>& datum,
                                                       const QString& ellipsoidName, double inverseFlattening) {
  CMorwickProjectionRecord ellipsoid(m_ellipsoids.GetItem(ellipsoidName));
  ResultCode result = ellipsoid.HasRecord()
                          ? ResultCode::Ok
                          : ellipsoid.CreateEllipsoid(ellipsoidName, {kWgs84SemiMajorAxis, inverseFlattening});
  datum->SetEllipsoid(ellipsoid.GetEllipsoid());
  if (Succeeded(result)) result = AddRecordToDatabase(datum);
  return Succeeded(result) ? SaveDatabase() : result;
}

ResultCode CCoordinateSystemSelect::AddRecordToDatabase(const RecordPtr& record) {
  return m_database ? m_database->AddRecord(record) : ResultCode::Fail;
}

ResultCode CCoordinateSystemSelect::AddRecordToDatabaseUsingExisting(const RecordPtr& record) {
  return m_database ? m_database->AddRecordUsingExisting(record) : ResultCode::Fail;
}

ResultCode CCoordinateSystemSelect::DeleteRecordFromDatabase(const RecordPtr& record) {
  return m_database ? m_database->DeleteRecord(record) : ResultCode::Fail;
}

ResultCode CCoordinateSystemSelect::DeleteZone(const QString& groupName, const QString& zoneName) {
  ResultCode result = FindZoneInGroup(groupName, zoneName);
  // The exchange clears the current record yet keeps the zone alive during the call, so a deleted
  // zone is not left as the current one.
  if (Succeeded(result)) result = DeleteRecordFromDatabase(std::exchange(m_current, nullptr));
  if (Failed(result)) return result;

  // A group that came with the program stays, even when it is empty.
  const RecordPtr group = m_zoneGroups.GetItem(groupName);
  // Relies on m_zones holding this group's zones and showing the deletion. With one zone the count
  // falls from 1 to 0 and an unlocked group goes too; with two zones the group stays.
  if (m_zones.GetCount() == 0 && !group->IsLocked()) result = DeleteRecordFromDatabase(group);
  return Succeeded(result) ? SaveDatabase() : result;
}

ResultCode CCoordinateSystemSelect::DeleteSite(const QString& name) {
  ResultCode result = FindSite(name);
  if (Succeeded(result)) result = DeleteRecordFromDatabase(std::exchange(m_current, nullptr));
  // A failed search or deletion skips the save, so the file keeps what it had.
  return Succeeded(result) ? SaveDatabase() : result;
}

}  // namespace corvane
