// The geoid models of the database, and the grid files behind them.
#include <algorithm>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/grid_files.h"
#include "corvane/coordsys/system_tolerances.h"
#include "framework/files/path_names.h"
#include "platform/files/file.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using components::GridGeoidRecord;
using components::RecordAs;

constexpr std::pair<const char*, const char*> kDefaultGeoids[] = {
    {"Geoid03 (Conus)", "g03US.ggf"},       {"Geoid99 (Alaska)", "g99US.ggf"}, {"Geoid99 (Hawaii)", "g99US.ggf"},
    {"Geoid99 (Puerto Rico)", "g99US.ggf"}, {"EGM96 (Global)", "WW15MGH.GGF"}, {"HT 2.0 (Canada)", "g2000c00.GGF"},
};

// Files whose header gives no name are left out. The file names kept here are bare, so callers put
// the folder before them again.
std::vector<GeoidFile> ReadGeoidFiles(const QString& folder) {
  std::vector<GeoidFile> files;
  for (const QString& fileName : ListFilesInFolder(folder, "*.ggf")) {
    const auto modelName = ReadGridName<CMorwickGridFile>(JoinPath(folder, fileName));
    if (modelName) files.push_back({*modelName, fileName});
  }
  return files;
}

// The folder is joined by plain concatenation and must end in a separator. For g03US.ggf the
// candidates are g03US_Global.ggf, g03US_Global1.ggf, g03US_Global2.ggf and so on, until one does
// not exist.
QString FreeGlobalPath(const QString& folder, const QString& fileName) {
  const QString base = RemoveFileExtension(fileName);
  QString path = folder + base + "_Global.ggf";
  for (int number = 1; FileExists(path); ++number) path = Format("%s%s_Global%d.ggf", folder, base, number);
  return path;
}

/// Gives the stored geoid to a site or zone that has a namesake of it on another file.
void RelinkGeoidUser(components::CoordinateSystemRecord& user, const std::shared_ptr<GridGeoidRecord>& geoid) {
  const auto own = RecordAs<GridGeoidRecord>(user.GetOwnGeoid());
  if (own && own->GetName() == geoid->GetName() && own->GetGridFile() != geoid->GetGridFile()) user.SetGeoid(geoid);
}

}  // namespace

void CCoordinateSystemSelect::AddDefaultGeoids() {
  for (const auto& [name, file] : kDefaultGeoids) {
    if (Failed(AddRecordToDatabase(MakeGridGeoid(name, file)))) qWarning("Cannot add the geoid %s", name);
  }
}

// A database without a single geoid is left as it is; files are only added beside existing
// records.
void CCoordinateSystemSelect::RegisterGeoidFiles() {
  if (m_geoids.GetCount() == 0) return;
  bool added = false;
  for (const GeoidFile& file : ReadGeoidFiles(m_folder)) {
    // A file counts as known when its header name contains a record's name, not the other way
    // round: the record "EGM96" covers a file named "EGM96 (Global)", but the record "EGM96
    // (Global)" does not cover a file named "EGM96".
    const auto isItsModel = [&file](const RecordPtr& geoid) {
      return file.modelName.contains(geoid->GetName(), Qt::CaseInsensitive);
    };
    if (!IsValidRecordName(file.modelName) || std::ranges::any_of(m_geoids.GetItems(), isItsModel)) continue;
    // The call stands before `|| added`, since the other order would skip it once one file had
    // been added.
    added = Succeeded(AddRecordToDatabase(MakeGridGeoid(file.modelName, file.fileName))) || added;
  }
  // The models can be used all the same, and the next load registers them again.
  if (added && Failed(SaveDatabase())) qWarning("Cannot save %s", qUtf8Printable(m_databaseFile));
}

std::vector<GeoidFile> CCoordinateSystemSelect::FindGeoidFiles(const QString& folder, const QString& modelText) {
  // Every name contains the empty text, so without this check all files would be returned.
  if (modelText.isEmpty()) return {};
  auto files = ReadGeoidFiles(folder);
  std::erase_if(files, [&](const GeoidFile& file) { return !file.modelName.contains(modelText, Qt::CaseInsensitive); });
  return files;
}

std::shared_ptr<components::GeoidRecord> CCoordinateSystemSelect::GetGeoidRecord(const QString& name) {
  return RecordAs<components::GeoidRecord>(Opened(m_geoids).GetItem(name));
}

ResultCode CCoordinateSystemSelect::MakeGlobalGeoid(const QString& modelText, const QString& globalName) {
  const auto files = FindGeoidFiles(m_folder, modelText);
  if (files.empty() || !GetDatabase()) return ResultCode::Fail;

  QString copy;
  for (const GeoidFile& file : files) {
    copy = FreeGlobalPath(m_folder, file.fileName);
    const auto contents = ReadWholeFile(m_folder + file.fileName);
    // The order matters: SetName works on an existing file with a valid header, so the copy is
    // written in full first and renamed afterwards. The source file keeps its name.
    if (!contents || !ReplaceFile(copy, *contents) || !CMorwickGridFile().SetName(copy, globalName))
      return ResultCode::Fail;
  }
  const ResultCode added = AddRecordToDatabase(MakeGridGeoid(globalName, copy));
  return Succeeded(added) ? SaveDatabase(Reopen::Yes) : added;
}

ResultCode CCoordinateSystemSelect::SetGeoidGridFile(const QString& geoidName, const QString& fileName) {
  // Select puts the record in m_current, where it stays even if it turns out not to be a grid
  // geoid.
  const ResultCode found = Select(m_geoids.GetItem(geoidName));
  if (Failed(found)) return found;
  const auto geoid = RecordAs<GridGeoidRecord>(m_current);
  if (!geoid) return ResultCode::WrongRecordKind;
  // A name that differs only in case is the same file, and the database is not saved for it.
  if (EqualsIgnoringCase(geoid->GetGridFile(), fileName)) return ResultCode::Ok;

  geoid->SetGridFile(fileName);
  // This must follow SetGridFile: users are recognised by a file that differs from the record's,
  // so before the change those on the old file would look up to date.
  RelinkGeoidUsers(geoid);
  return SaveDatabase();
}

// A site and its zone can each carry a geoid of their own, so both are relinked. Zones are reached
// through the sites that use them.
void CCoordinateSystemSelect::RelinkGeoidUsers(const std::shared_ptr<GridGeoidRecord>& geoid) {
  for (const RecordPtr& record : m_sites.GetItems()) {
    const auto site = RecordAs<components::ZoneBasedSiteRecord>(record);
    if (!site || !site->GetZone()) continue;
    RelinkGeoidUser(*site, geoid);
    RelinkGeoidUser(*site->GetZone(), geoid);
  }
}

}  // namespace corvane
