/*
 * Checks that the grid files a coordinate system needs are present, and strips or replaces its
 * geoid, adjustment and ground parts. The methods that strip parts finish with
 * ReapplyCurrentRecord, which passes a copy of the current record to AcceptRecord. That sets the
 * record, runs ValidateSupportFiles, resets the records if the check fails, and otherwise sets up
 * the transformer. ValidateSupportFiles can itself drop a geoid through RemoveGeoid, which
 * reapplies the record, so AcceptRecord may run again inside itself. Results are kept as an error
 * state in the object: ClearError stands for success, while Fail and ResultFrom record what went
 * wrong.
 */
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_job.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kGeoidFileMissing{4718};
constexpr TextId kGoOnWithoutGeoid{3615};

constexpr auto kGlobalGeoidSuffix = "_Global";

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

/// Whether the surveyor would rather drop the geoid than stop.
bool AgreesToGoOnWithoutGeoid() {
  // Any answer but OK counts as a refusal.
  return MessageBoxByIdType(kGoOnWithoutGeoid, MessageStyle::OkCancel | MessageStyle::Warning) == DialogResult::Ok;
}

/// The name under which a local geoid grid is kept as a global one: Geoid99 becomes G~eoid99_Global.
QString GlobalGeoidName(const QString& geoidName) {
  return geoidName.left(1) + '~' + geoidName.mid(1) + kGlobalGeoidSuffix;
}

void ShowError(const QString& text) {
  MessageBoxTextType(text, MessageStyle::Error);
}

}  // namespace

// A record that names no file first gets one from the database, then the file is checked in the
// geodata folder, and last another grid of the same model is sought there. When nothing is found,
// strict stops with a message, while the other mode offers to drop the geoid.
bool CHvnProjection::ResolveGeoidFile(CMorwickProjectionRecord& record, bool strict) {
  if (!record.HasGeoid()) return ClearError();
  // A geoid the database does not know is no error yet, since the folder search below goes by name
  // alone.
  if (record.HasNoGeoidFile() && Succeeded(Database().FindGeoid(record.GetGeoidName()))) {
    const CMorwickProjectionRecord stored(Database().GetAddRefInterface());
    if (const ResultCode set = record.SetGeoid(stored.GetName(), stored.GetGeoidFileName()); Failed(set)) {
      return ResultFrom(set);
    }
  }
  if (record.CheckGeoidFile(GetGeodataFolder())) return ClearError();

  const std::vector<GeoidFile> candidates =
      CCoordinateSystemSelect::FindGeoidFiles(GetGeodataFolder(), record.GetGeoidName());
  if (!candidates.empty()) {
    // The first grid of the same model stands in; should that fail, the transformer will say so.
    (void)record.SetGeoid(record.GetGeoidName(), candidates.front().fileName);
    return ClearError();
  }
  if (strict) {
    MessageBoxByIdType(kGeoidFileMissing, MessageStyle::Error);
    return Fail(ProjectionErrorKind::GeoidFileMissing);
  }
  // RemoveGeoid runs only after the surveyor has agreed; a refusal and a failed removal both end
  // as GeoidFileDeclined.
  if (!AgreesToGoOnWithoutGeoid() || !RemoveGeoid()) return Fail(ProjectionErrorKind::GeoidFileDeclined);
  return ClearError();
}

// True means the record's own file is there, and both lists are then empty. On false the lists
// hold the possible substitutes, where the same index in each belongs to the same file.
bool CHvnProjection::FindGeoidFile(QString& geoidName, QStringList& modelNames, QStringList& fileNames) const {
  const CMorwickProjectionRecord& record = GetRecord();
  modelNames.clear();
  fileNames.clear();
  geoidName = record.GetGeoidName();
  if (record.HasGeoid() && record.CheckGeoidFile(GetGeodataFolder())) return true;
  for (const GeoidFile& candidate : CCoordinateSystemSelect::FindGeoidFiles(GetGeodataFolder(), geoidName)) {
    modelNames << candidate.modelName;
    fileNames << candidate.fileName;
  }
  return false;
}

bool CHvnProjection::RemoveGeoid() {
  ClearError();
  CMorwickProjectionRecord& record = PrimaryRecord();
  if (record.HasGeoid()) {
    // The vertical adjustment is cleared before the geoid is detached; if that fails, the geoid
    // stays attached.
    ResultCode result = record.HasVerticalAdjustment() ? record.ClearVerticalAdjustment() : ResultCode::Ok;
    if (Succeeded(result)) result = record.SetGeoidObject(nullptr);
    if (Failed(result)) {
      ResultFrom(result);
      return Fail(ProjectionErrorKind::GeoidNotRemoved);
    }
  }
  // The names go too, or the geoid would still be named after its object is gone.
  SetGeoidNames({}, {});
  if (!ReapplyCurrentRecord()) {
    ShowError(GetErrorText());
    return false;
  }
  return true;
}

// The result tells only whether the adjustment was dropped; a failed reapply is shown but not
// returned.
bool CHvnProjection::DropVerticalAdjustment() {
  const bool dropped = CProjectionEngine::DropVerticalAdjustment();
  if (!ReapplyCurrentRecord()) ShowError(GetErrorText());
  return dropped;
}

bool CHvnProjection::GetZoneRecords(CMorwickProjectionRecord& first, CMorwickProjectionRecord& second) {
  if (!CProjectionEngine::GetZoneRecords(first, second)) return false;
  // The second record is attached only if the first succeeded, so the error kept is that of the
  // first failure.
  return ResultFrom(AttachExistingDatumAndEllipsoid(Database(), first)) &&
         ResultFrom(AttachExistingDatumAndEllipsoid(Database(), second));
}

// Without a job, or when the job answers no, a local geoid stays as it is and the check still
// succeeds. A file that cannot be opened or has no valid header leaves the kind Invalid, which
// also succeeds here.
bool CHvnProjection::CheckLocalGeoid() {
  m_geoidGridKind = GeoidGridKind::Invalid;
  CMorwickProjectionRecord& record = PrimaryRecord();
  if (!record.HasGeoid()) return ClearError();
  CMorwickGridFile grid;
  if (grid.Open(PathInFolder(GetGeodataFolder(), record.GetGeoidFileName())) && grid.HasValidHeader()) {
    m_geoidGridKind = grid.GetKind();
  }
  if (m_geoidGridKind != GeoidGridKind::Local || record.IsWgs84Equivalent()) return ClearError();
  ProjectionJob* job = GetJob();
  if (!job || !job->AskToUseLocalGeoidGlobally()) return ClearError();

  const QString globalName = GlobalGeoidName(record.GetGeoidName());
  // The global record is made only if none has that name yet, so a later job finds and reuses it.
  if (!Database().GetGeoidRecord(globalName) && Failed(Database().MakeGlobalGeoid(record.GetGeoidName(), globalName))) {
    return Fail(ProjectionErrorKind::GeoidNotRemoved);
  }
  const auto global = Database().GetGeoidRecord(globalName);
  if (!global) return Fail(ProjectionErrorKind::GeoidNotRemoved);
  // The record gets a clone, not the object that the database lookup returned.
  return ResultFrom(record.AttachGeoidRecord(global->Clone()));
}

bool CHvnProjection::ValidateSupportFiles() {
  const CMorwickProjectionRecord& record = GetRecord();
  if (record.HasRecord()) {
    if (!record.HasDatum()) return Fail(ProjectionErrorKind::NoDatum);
    ZoneGridFiles zoneFiles;
    if (!CheckZoneGridFiles(zoneFiles)) return Fail(ProjectionErrorKind::ZoneFilesMissing);
    GridDatumFiles datumFiles;
    if (!CheckDatumGridFiles(datumFiles)) return Fail(ProjectionErrorKind::DatumFilesMissing);
  }
  // Only a geoid that is named can be missing.
  QString geoidName;
  QStringList models;
  QStringList files;
  // Files of the same model count as found, so the question comes only when the folder offers no
  // substitute at all.
  if (record.HasGeoid() && !FindGeoidFile(geoidName, models, files) && files.isEmpty()) {
    if (!AgreesToGoOnWithoutGeoid()) return Fail(ProjectionErrorKind::GeoidFileDeclined);
    if (!RemoveGeoid()) return false;
  }
  return ClearError();
}

bool CHvnProjection::AcceptRecord(const CMorwickProjectionRecord& record) {
  if (record.HasRecord()) {
    // The record must be set before the check, because ValidateSupportFiles reads the current
    // record and not the argument.
    SetRecord(record);
    if (!ValidateSupportFiles()) {
      ShowError(GetErrorText());
      ResetRecords();
      return false;
    }
  }
  // An empty argument skips the block above, so this looks at whatever system is already in force;
  // having none is a success.
  if (!HasUsableCoordinateSystem()) return ClearError();
  if (!InitTransformer()) return false;
  AdjustScaleModeToProjection();
  return SyncOrientationFlags();
}

bool CHvnProjection::ReapplyCurrentRecord() {
  // A copy, because AcceptRecord sets or resets the current record while working from its
  // argument.
  const CMorwickProjectionRecord record = GetRecord();
  return AcceptRecord(record);
}

bool CHvnProjection::ClearProjectionRecords() {
  ResetRecords();
  if (ReapplyCurrentRecord()) return true;
  ShowError(GetErrorText());
  return false;
}

void CHvnProjection::RemoveProjectionParts(bool horizontal, bool vertical, bool ground) {
  const bool mapMode = GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::MapProjection);
  // In map mode, existing ground coordinates must be removed too before everything goes. With
  // horizontal and vertical true and ground false, a job using ground coordinates takes the
  // piecemeal branch, and one without them falls back to its zone.
  const bool everything = horizontal && vertical && (!mapMode || ground || !UsesGroundCoordinates());
  if (!everything) {
    // On the records in memory; what fails leaves its error text for the caller, which stores the record after.
    if (ground) (void)RemoveGroundParameters();
    if (horizontal) (void)ResultFrom(PrimaryRecord().ClearHorizontalAdjustment());  // its error is left, as above
    if (vertical) (void)ResultFrom(PrimaryRecord().ClearVerticalAdjustment());      // its error is left, as above
  } else if (mapMode) {
    CMorwickProjectionRecord zone(GetRecord().GetZone());
    zone = zone.GetZoneRecord();
    // Nothing has been changed yet at this point, so a site without a zone record keeps its
    // system.
    if (!zone.HasRecord() || Failed(zone.SetName(zone.GetZoneName()))) return;
    // Shares the database's equal geoid, datum and ellipsoid, so that the record adds no copies of them: where it
    // cannot, the record keeps its own, which are the same.
    (void)AttachExistingDatumAndEllipsoid(Database(), zone);
    if (!AcceptRecord(zone)) ShowError(GetErrorText());
  } else {
    ResetRecords();
  }
  if (!ReapplyCurrentRecord()) ShowError(GetErrorText());
}

}  // namespace corvane
