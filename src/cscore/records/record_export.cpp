/*
 * Collects records together with the records they depend on, orders them and hands them to the
 * outside component, which writes the files. Work enters through ExportDatabaseRecords, which
 * picks visible records, or through CreateZcxFile, which resolves textual descriptions; both go on
 * to ExportRecordsToFile, which gathers the kinds separately and fills m_Ordered block by block.
 * Write then borrows that list into a temporary database and saves it. SetJob has to come first,
 * because the file names derive from the path it stores.
 */
#include "cscore/records/record_export.h"

#include <algorithm>

#include "components/database/database.h"
#include "cscore/records/database.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/zone_based_site_record.h"

namespace cscore {
namespace {

/// The most records of one kind that the files hold.
constexpr std::size_t kMostOfOneKind = 65535;
constexpr qsizetype kExtensionLength = 4;

// Compares pointers, not contents, so two distinct records with equal values both stay. Null is
// skipped, which lets callers pass an optional reference straight from a getter.
template <class Kind>
void AddTo(std::vector<Kind*>& list, Kind* record) {
  if (record && std::ranges::find(list, record) == list.end()) list.push_back(record);
}

template <class Kind>
void AppendBlock(std::vector<tGeolibDatabaseRecord*>& ordered, std::size_t start, const std::vector<Kind*>& block) {
  for (Kind* record : block) AppendIfAbsent(ordered, start, record);
}

// The sort is stable: records whose names differ only in letter case keep the order in which they
// were collected.
template <class Kind>
void SortByExportName(std::vector<Kind*>& records) {
  std::ranges::stable_sort(records, [](const Kind* first, const Kind* second) {
    return qstricmp(first->GetExportName().constData(), second->GetExportName().constData()) < 0;
  });
}

/// The datum and its ellipsoid, then what a zone-based site uses of its zone.
void AppendSiteDependencies(std::vector<tGeolibDatabaseRecord*>& ordered, tSiteRecord& site) {
  // A site that is not a tLatLongSiteRecord gives null here and adds nothing.
  auto* onDatum = RecordAs<tLatLongSiteRecord>(&site);
  if (!onDatum) return;
  if (tDatumConversionRecord* datum = onDatum->GetDatum()) {
    AppendIfAbsent(ordered, 0, datum);
    AppendIfAbsent(ordered, 0, datum->GetEllipsoid());
  }
  auto* onZone = RecordAs<tZoneBasedSiteRecord>(&site);
  if (!onZone || !onZone->GetZone()) return;
  tZoneRecord* zone = onZone->GetZone();
  AppendIfAbsent(ordered, 0, zone);
  AppendIfAbsent(ordered, 0, zone->GetZoneGroup());
  if (!onZone->GetGeoidFromZone()) {
    AppendIfAbsent(ordered, 0, onZone->GetGeoid());
    return;
  }
  AppendIfAbsent(ordered, 0, zone->GetGeoid());
  if (tDatumConversionRecord* datum = zone->GetDatum()) {
    AppendIfAbsent(ordered, 0, datum);
    AppendIfAbsent(ordered, 0, datum->GetEllipsoid());
  }
}

}  // namespace

// The search starts at `from`, which must not exceed the list's size. With the list [A, B] and
// `from` 1, A is appended again because only B is looked at; with `from` 0 it is not.
void AppendIfAbsent(std::vector<tGeolibDatabaseRecord*>& records, std::size_t from, tGeolibDatabaseRecord* record) {
  if (!record) return;
  if (std::find(records.begin() + static_cast<std::ptrdiff_t>(from), records.end(), record) == records.end())
    records.push_back(record);
}

void SortRecordsByExportName(std::vector<tGeolibDatabaseRecord*>& records) {
  SortByExportName(records);
}

// Only stores its arguments and cannot fail; no file is touched before Write runs.
bool tRecordExportJob::SetJob(const QString& path, const QString& dataFolder) {
  m_Path = path;
  m_DataFolder = dataFolder;
  return true;
}

// Cuts the last four characters whatever they are: "job.abc" gives "job.ZCW". The lower bound of 0
// makes a path of fewer than four characters, such as "ab", give just ".ZCW".
QString tRecordExportJob::PathWith(const char* extension) const {
  return m_Path.left(std::max<qsizetype>(0, m_Path.size() - kExtensionLength)) + extension;
}

bool tRecordExportJob::ExportDatabaseRecords(const tGeolibDatabase& database, QStringList& supportFiles,
                                             bool includePredefined, bool includeUserDefined) {
  if (m_Path.isEmpty()) return false;
  std::vector<tGeolibDatabaseRecord*> selected;
  for (int index = 0; index < database.GetRecordCount(); ++index) {
    tGeolibDatabaseRecord* record = database.GetRecord(index);
    // The record's origin decides which of the two flags applies to it, so with both flags off
    // nothing is selected and the export returns false.
    if (record->IsHidden() || !(record->IsSystem() ? includePredefined : includeUserDefined)) continue;
    const auto* zone = RecordAs<tZoneRecord>(record);
    // A visible zone is still left out when its group is hidden; otherwise the zone would pull the
    // hidden group into the files.
    if (zone && zone->GetZoneGroup() && zone->GetZoneGroup()->IsHidden()) continue;
    selected.push_back(record);
  }
  return ExportRecordsToFile(selected, supportFiles, database.GetUpgradeLevel(), false);
}

bool tRecordExportJob::ExportRecordsToFile(const std::vector<tGeolibDatabaseRecord*>& records,
                                           QStringList& supportFiles, std::uint16_t upgradeLevel, bool exportFile) {
  if (records.empty()) return false;
  // Cleared only after the empty check, so a call without records leaves the order of the previous
  // export in place.
  m_Ordered.clear();
  std::vector<tDatumConversionRecord*> datums;
  std::vector<tGeoidConversionRecord*> geoids;
  std::vector<tZoneRecord*> zones;
  std::vector<tEllipsoidRecord*> ellipsoids;
  std::vector<tSiteRecord*> sites;
  std::vector<tZoneGroupRecord*> groups;
  // Zone groups are not picked up here; they come only from the zones, further down.
  for (tGeolibDatabaseRecord* record : records) {
    if (auto* datum = RecordAs<tDatumConversionRecord>(record)) datums.push_back(datum);
    if (auto* geoid = RecordAs<tGeoidConversionRecord>(record)) geoids.push_back(geoid);
    if (auto* zone = RecordAs<tZoneRecord>(record)) zones.push_back(zone);
    if (auto* ellipsoid = RecordAs<tEllipsoidRecord>(record)) ellipsoids.push_back(ellipsoid);
    if (auto* site = RecordAs<tSiteRecord>(record)) sites.push_back(site);
  }
  // Adds what the chosen zones and sites refer to. This has to precede the sorting and the size
  // check, so that the added records are ordered and counted with the chosen ones.
  for (tZoneRecord* zone : zones) {
    AddTo(geoids, zone->GetGeoid());
    AddTo(datums, zone->GetDatum());
  }
  for (tSiteRecord* site : sites) {
    AddTo(geoids, site->GetGeoid());
    if (const auto* onDatum = RecordAs<tLatLongSiteRecord>(site)) AddTo(datums, onDatum->GetDatum());
  }
  for (tZoneRecord* zone : zones) AddTo(groups, zone->GetZoneGroup());
  SortByExportName(datums);
  SortByExportName(geoids);
  SortByExportName(groups);
  SortByExportName(sites);
  // Tested before m_Ordered is filled and before any file is opened, so a selection that is too
  // large writes nothing.
  if (datums.size() > kMostOfOneKind || geoids.size() > kMostOfOneKind || groups.size() > kMostOfOneKind ||
      zones.size() > kMostOfOneKind || sites.size() > kMostOfOneKind)
    return false;

  // Runs once the datum list is complete, so the ellipsoids of datums that came in through zones
  // and sites are included too.
  for (tDatumConversionRecord* datum : datums) AddTo(ellipsoids, datum->GetEllipsoid());
  // Blocks go from the referred-to kinds to the referring ones: ellipsoids, then datums and
  // geoids, then zone groups, then zones.
  AppendBlock(m_Ordered, 0, ellipsoids);
  const std::size_t datumBlock = m_Ordered.size();
  AppendBlock(m_Ordered, datumBlock, datums);
  AppendBlock(m_Ordered, datumBlock, geoids);
  AppendBlock(m_Ordered, m_Ordered.size(), groups);
  AppendBlock(m_Ordered, m_Ordered.size(), zones);
  const std::size_t siteBlock = m_Ordered.size();
  for (tSiteRecord* site : sites) {
    AppendIfAbsent(m_Ordered, siteBlock, site);
    AppendSiteDependencies(m_Ordered, *site);
  }

  return Write(supportFiles, upgradeLevel, exportFile);
}

bool tRecordExportJob::Write(QStringList& supportFiles, std::uint16_t upgradeLevel, bool exportFile) const {
  supportFiles.clear();
  // The records still belong to their own database; this one only groups them for the component.
  tTemporaryGeolibDatabase borrowed;
  for (tGeolibDatabaseRecord* record : m_Ordered) borrowed.Borrow(record);
  // An index is a position within the borrowed database, so this has to follow the last Borrow: a
  // target that is not there yet would have no position.
  borrowed.IndexReferences();
  borrowed.SetUpgradeLevel(upgradeLevel);

  const auto outside = platform::CreateComponent<components::Database>(OutsideProgId("Database"));
  const auto files = platform::CreateComponent<components::WorkAreaDatabase>(OutsideProgId("WorkAreaDatabase"));
  if (!outside || !files || Failed(borrowed.ExportTo(*outside))) return false;
  if (Failed(files->SaveFile(PathWith(".ZCW"), *outside))) return false;
  supportFiles = outside->GetSupportFiles();
  // The datum-group file is already on disk at this point, so a false result from the export file
  // below does not mean that nothing was written.
  if (!exportFile) return true;
  // The export file is written by the component in the same form as a datum group.
  const auto exporter = platform::CreateComponent<components::WorkAreaDatabase>(OutsideProgId("ZCXFile"));
  return exporter && Succeeded(exporter->SaveFile(PathWith(".ZCX"), *outside));
}

ResultCode CreateZcxFile(const tGeolibDatabase& database, const QString& path, const QStringList& descriptions,
                         const QString& dataFolder) {
  if (path.isEmpty() || descriptions.isEmpty()) return ResultCode::InvalidValue;
  std::vector<tGeolibDatabaseRecord*> records;
  for (const QString& description : descriptions) {
    // Keys are plain 8-bit text: the low byte of each character.
    QByteArray narrow;
    for (const QChar character : description) {
      // A character whose low byte is zero, such as U+0100, is dropped instead of putting a null
      // byte into the key.
      if (const auto low = static_cast<char>(character.unicode() & 0xFF)) narrow.append(low);
    }
    tSystemDescription found;
    // One description that does not resolve ends the whole call before any file is written, even
    // if earlier ones were found.
    if (!ParseKeyList(database, narrow, found)) return ResultCode::RecordNotFound;
    AppendIfAbsent(records, 0, found.m_System);
    AppendIfAbsent(records, 0, found.m_Datum);
    // The shared no-geoid record belongs to no database.
    if (found.m_Geoid != &SharedNoGeoidRecord()) AppendIfAbsent(records, 0, found.m_Geoid);
  }
  // Reached with an empty list when the descriptions resolve without naming a record, for instance
  // when they hold only a constant separation, which is a number and not a record.
  if (records.empty()) return ResultCode::InvalidValue;
  tRecordExportJob job;
  QStringList supportFiles;
  if (!job.SetJob(path, dataFolder) ||
      !job.ExportRecordsToFile(records, supportFiles, database.GetUpgradeLevel(), true))
    return ResultCode::FileNotWritten;
  return ResultCode::Ok;
}

}  // namespace cscore
