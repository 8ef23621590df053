#include "corvane/document/job_coordinate_system.h"

#include <cmath>
#include <tuple>

#include <QScopeGuard>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/coordinate_system_error.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/legacy_projection_block.h"
#include "corvane/coordsys/system_tolerances.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

using Choices = CoordinateSystemChoices;

constexpr TextId kNewJobSystemNotMade{4739};
constexpr TextId kNewJobSystemNotStored{7311};
constexpr TextId kZoneChosenByName{3356};
constexpr TextId kZoneAwaitingBroadcastDatum{7299};
constexpr TextId kNoDatabaseZone{3143};
constexpr TextId kNotApplied{1391};
constexpr TextId kNotStored{8984};

constexpr auto kRtdExtension = ".RTD";

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

/// The projection record in force: the last that is not deleted.
const CSurveyFileRecordProjection* NewestProjectionRecord(const CCorvaneDoc& job) {
  const CSurveyFileRecordProjection* newest = nullptr;
  for (const CSurveyFileRecordProjection* record : job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>()) {
    if (!record->IsDeleted()) newest = record;
  }
  return newest;
}

bool Within(double first, double second, double tolerance) {
  return std::abs(first - second) <= tolerance;
}

/// Whether the new record keeps the horizontal calibration of the old one, within the tolerances of coordinate systems.
bool IsEquivalentCalibration(const CMorwickProjectionRecord& before, const CMorwickProjectionRecord& after) {
  const auto old = before.GetHorizontalAdjustment();
  const auto kept = after.GetHorizontalAdjustment();
  if (!old || !kept) return false;
  return Within(old->origin.northing, kept->origin.northing, kLengthTolerance) &&
         Within(old->origin.easting, kept->origin.easting, kLengthTolerance) &&
         Within(old->translation.northing, kept->translation.northing, kLengthTolerance) &&
         Within(old->translation.easting, kept->translation.easting, kLengthTolerance) &&
         Within(old->rotation, kept->rotation, kSystemAngleTolerance) &&
         Within(old->scale, kept->scale, kScaleFactorTolerance);
}

TextId ZoneSelectionText(int selection) {
  switch (static_cast<Choices::ZoneSelection>(selection)) {
    case Choices::ZoneSelection::ByGroupAndName:
      return kZoneChosenByName;
    case Choices::ZoneSelection::BySitesWithRtd:
      return kZoneAwaitingBroadcastDatum;
    default:
      return kNoDatabaseZone;
  }
}

/// The zone that the choices name, with their datum and geoid. Empty, after a message, when it cannot be made.
CMorwickProjectionRecord BuildChosenZone(const Choices& choices, bool ellipsoidHeights, bool& reset) {
  reset = true;
  if (Failed(Database().FindZoneInGroup(choices.zoneGroupName, choices.zoneName))) {
    reset = false;
    MessageBoxTextType(FormatCoordinateSystemError(ProjectionErrorKind::RecordNotFound, ResultCode::Fail),
                       MessageStyle::Error);
    return {};
  }
  CMorwickProjectionRecord record = CMorwickProjectionRecord(Database().GetAddRefInterface()).GetZoneRecord();
  if (!record.HasRecord()) return {};

  ResultCode result = ResultCode::Ok;
  if (choices.zoneSelection == static_cast<int>(Choices::ZoneSelection::BySitesWithRtd)) {
    // A database without WGS 1984 leaves the zone's own datum, which waits for nothing.
    if (Succeeded(Database().FindWgs84Datum())) {
      result = record.AttachDatumRecord(Database().GetAddRefInterface());
      if (Succeeded(result)) result = record.SetRtdFile(nullptr);
    }
  } else if (!record.GetDatum() || record.GetDatumName() != choices.datumName) {
    if (Succeeded(Database().FindDatum(choices.datumName))) {
      result = record.AttachDatumRecord(Database().GetAddRefInterface());
    } else {
      // A datum that the database does not know is one that a reference network sends as an RTD file.
      result = record.AttachWgs84Datum();
      if (Succeeded(result)) result = record.SetRtdReference(choices.datumName + kRtdExtension);
    }
  }
  if (Failed(result)) return {};

  if (!ellipsoidHeights) {
    if (Succeeded(Database().FindGeoid(choices.geoidModelName))) {
      const CMorwickProjectionRecord geoid(Database().GetAddRefInterface());
      result = record.SetGeoid(geoid.GetName(), geoid.GetGeoidFileName());
    } else if (choices.geoidModelName.isEmpty() && record.HasGeoid()) {
      result = record.SetGeoidObject(nullptr);
    }
  } else if (record.HasGeoid()) {
    result = record.SetGeoidObject(nullptr);
  }
  if (Failed(result)) return {};
  reset = false;
  return record;
}

}  // namespace

bool JobCoordinateSystem::StoreProjection(const CMorwickProjectionRecord& record, QStringList notes) {
  const CMorwickProjectionRecord previous = m_job.GetCurrentSetup().GetProjectionEngine().GetProjectionRecord(false);
  m_storingEquivalentCalibration = previous.HasRecord() && IsEquivalentCalibration(previous, record);
  const auto clearFlag = qScopeGuard([this] { m_storingEquivalentCalibration = false; });
  const CWaitCursor wait;
  m_job.TellCompanions([](JobCompanion& companion) { companion.CoordinateSystemChanging(); });
  if (!StoreNewProjectionRecord(record, std::move(notes))) return false;
  m_job.Recalculate();
  return true;
}

bool JobCoordinateSystem::StoreCalibration(const CMorwickProjectionRecord& record, QStringList notes,
                                           const CHvnLocalizer& calibration) {
  const CWaitCursor wait;
  if (!StoreNewProjectionRecord(record, std::move(notes), &calibration)) return false;
  m_job.Recalculate();
  return true;
}

std::optional<CDbId> JobCoordinateSystem::StoreNewProjectionRecord(const CMorwickProjectionRecord& record,
                                                                   QStringList notes,
                                                                   const CHvnLocalizer* calibration) {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  const CMorwickProjectionRecord previous = engine.GetProjectionRecord(false);
  // The projection must take the record before anything is written, so that a refusal leaves the job as it was.
  const bool hadUsableProjection = engine.HasUsableCoordinateSystem();
  const CDbId previousId = engine.GetRecordId();
  const auto restorePrevious = [&engine, &previous, &previousId] {
    // Also the record it stands for, which filling the new record moved on to one that the job may never hold.
    engine.SetRecordId(previousId);
    // The record that the engine held before, which it took then; the caller says why the new one was refused.
    if (previous.HasRecord()) (void)engine.AcceptRecord(previous);
  };
  if (!m_job.GetJobFile().IsOpen() || !engine.AcceptRecord(record)) {
    // The caller tells the surveyor why the projection refused it.
    const ProjectionError refusal = engine.GetError();
    restorePrevious();
    engine.KeepError(refusal);
    return std::nullopt;
  }
  auto projection = std::make_unique<CSurveyFileRecordProjection>();
  projection->NumberIfNew();
  const CDbId projectionId = projection->GetId();
  // The projection record and all that hangs on it go into the job with the re-expressed points, or none of them
  // does: points rewritten for a system that the job does not keep would be wrong for the one it does.
  const auto addChange = [&](RecordBatch& batch) {
    if (!engine.WriteToJobFileRecord(*projection)) return false;
    batch.push_back(std::move(projection));
    for (const QString& note : notes)
      batch.push_back(std::make_unique<CSurveyFileRecordNote>(NoteType::Program, projectionId, note));
    if (calibration) {
      if (auto residuals = MakeCalibrationResiduals(projectionId, *calibration)) batch.push_back(std::move(residuals));
    }
    return true;
  };
  if (!ReprojectJob(previous, hadUsableProjection, engine.GetProjectionRecord(false), notes, addChange)) {
    restorePrevious();
    return std::nullopt;
  }
  m_refusedProjection = nullptr;

  ProjectionValues& modes = RememberedProjection();
  modes.horizontalMode = engine.GetHorizontalMode();
  modes.verticalMode = engine.GetVerticalMode();
  SaveRememberedProjection();
  engine.SaveCoordinateSystemSettings();
  return projectionId;
}

std::unique_ptr<CSurveyFileRecordGpsCalibrationResiduals> JobCoordinateSystem::MakeCalibrationResiduals(
    const CDbId& projection, const CHvnLocalizer& calibration) const {
  const bool horizontal = calibration.IsHorizontalEnabled() && calibration.IsHorizontalComplete();
  const bool vertical = calibration.IsVerticalEnabled() && calibration.IsVerticalComplete();
  if (!horizontal && !vertical) return nullptr;
  auto residuals = std::make_unique<CSurveyFileRecordGpsCalibrationResiduals>(projection);
  const CPointDatabase& points = m_job.GetPointDatabase();
  for (const CCalibrationPoint& pair : calibration.GetPairs()) {
    const CPointRecord* point = points.FindPointByName(pair.name, /*exact=*/true);
    if (!point) continue;
    const CPointRecord* partner = points.FindPointByName(point->GetCalibrationPartnerText(), /*exact=*/true);
    if (!partner) continue;
    GpsControlFlags use;
    use.setFlag(GpsControlFlag::UseHorizontally, horizontal && pair.useHorizontal);
    use.setFlag(GpsControlFlag::UseVertically, vertical && pair.useVertical);
    residuals->m_residuals.push_back({.m_GridPoint = point->GetMetaDataId(),
                                      .m_GnssPoint = partner->GetMetaDataId(),
                                      .m_ControlFlags = use,
                                      .m_ResidualNorth = pair.residualNorth,
                                      .m_ResidualEast = pair.residualEast,
                                      .m_ResidualVertical = pair.residualVertical});
  }
  return residuals;
}

bool JobCoordinateSystem::WriteProjectionRecord(std::unique_ptr<CSurveyFileRecordProjection> record) {
  if (!m_job.GetJobFile().IsOpen()) return false;
  record->NumberIfNew();
  if (!m_job.GetCurrentSetup().GetProjectionEngine().WriteToJobFileRecord(*record)) return false;
  m_refusedProjection = nullptr;
  return m_job.StoreRecord(std::move(record));
}

bool JobCoordinateSystem::EnsureProjectionRecord() {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  if (const auto* own = m_job.FindRecord<CSurveyFileRecordProjection>(engine.GetRecordId())) {
    CSurveyFileRecordProjection copy = *own;
    if (engine.SetFromJobFileRecord(copy) && engine.ReapplyCurrentRecord()) return true;
  }
  if (!WriteFreshProjectionRecord()) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  return false;
}

bool JobCoordinateSystem::WriteFreshProjectionRecord() {
  return WriteProjectionRecord(std::make_unique<CSurveyFileRecordProjection>());
}

bool JobCoordinateSystem::StoreProjectionOptions(bool southAzimuth, bool southGrid, bool westGrid) {
  if (!m_job.GetJobFile().IsOpen()) return false;
  return m_job.GetCurrentSetup().GetProjectionEngine().SetGridOrientation(southAzimuth, southGrid, westGrid) &&
         WriteFreshProjectionRecord();
}

bool JobCoordinateSystem::SetProjectionOptions(bool southAzimuth, bool southGrid, bool westGrid) {
  if (!StoreProjectionOptions(southAzimuth, southGrid, westGrid)) return false;
  m_job.Recalculate();
  return true;
}

bool JobCoordinateSystem::SetAzimuthMode(int mode) {
  return m_job.GetCurrentSetup().GetProjectionEngine().SetAzimuthMode(mode);
}

bool JobCoordinateSystem::StoreScaleFactor(ScaleMode mode, double factor, double latitude, double longitude,
                                           double height, bool scaleFlag) {
  if (!m_job.GetJobFile().IsOpen()) return false;
  // The record that the projection was set from, or else the newest; a job without one gets one from the projection.
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  const CSurveyFileRecordProjection* held = m_job.FindRecord<CSurveyFileRecordProjection>(engine.GetRecordId());
  if (!held) held = NewestProjectionRecord(m_job);
  std::unique_ptr<CSurveyFileRecordProjection> record;
  if (held) {
    record = MakeNewVersion(*held);
  } else {
    record = std::make_unique<CSurveyFileRecordProjection>();
    record->NumberIfNew();
    if (!engine.StoreToProjectionRecord(*record)) return false;
  }
  record->m_surveyScaleFactor = mode == ScaleMode::None ? 1.0 : mode == ScaleMode::Projection ? kUnset : factor;
  record->SetScaleMode(mode);
  record->m_flags.setFlag(ProjectionFlag::GroundWithoutProjectPoint, scaleFlag);
  record->m_groundProjectLatitude = latitude;
  record->m_groundProjectLongitude = longitude;
  record->m_groundProjectHeight = height;
  const CDbId id = record->GetId();
  if (!m_job.StoreRecord(std::move(record))) return false;
  engine.SetRecordId(id);
  m_job.GetCurrentSetup().SetScaleMode(mode, factor, latitude, longitude, height);
  return true;
}

bool JobCoordinateSystem::SetScaleFactor(ScaleMode mode, double factor, double latitude, double longitude,
                                         double height, bool scaleFlag) {
  if (!StoreScaleFactor(mode, factor, latitude, longitude, height, scaleFlag)) return false;
  m_job.Recalculate();
  return true;
}

bool JobCoordinateSystem::ApplyNewJobCoordinateSystem() {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  const Choices& choices = GetCoordinateSystemChoices();
  const auto giveUp = [&engine](bool reset) {
    if (!reset) return false;
    MessageBoxByIdType(kNewJobSystemNotMade, MessageStyle::Error);
    engine.ResetForNewJob();
    return false;
  };
  const auto selection = static_cast<Choices::ZoneSelection>(choices.zoneSelection);
  if (selection == Choices::ZoneSelection::BySitesWithRtd && choices.rtdOption != 1) return giveUp(true);

  if (selection == Choices::ZoneSelection::ByGroupAndName || selection == Choices::ZoneSelection::BySitesWithRtd) {
    const bool ellipsoidHeights =
        engine.GetVerticalMode() == static_cast<int>(VerticalProjectionMode::EllipsoidHeights);
    bool reset = false;
    CMorwickProjectionRecord record = BuildChosenZone(choices, ellipsoidHeights, reset);
    if (!record.HasRecord()) return giveUp(reset);
    // Shares the database's equal geoid, datum and ellipsoid, so that the record adds no copies of them: where it
    // cannot, the record keeps its own, which are the same.
    (void)AttachExistingDatumAndEllipsoid(Database(), record);
    if (!StoreProjection(record, {LoadResourceString(ZoneSelectionText(choices.zoneSelection))})) {
      MessageBoxByIdType(kNewJobSystemNotStored, MessageStyle::Error);
      return false;
    }
  }
  m_job.GetCurrentSetup().GetGnssSetup().ClearGnssSetup();
  return true;
}

bool JobCoordinateSystem::ApplyProjection(QByteArrayView block) {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  CCvanProjectionRecord record;
  const bool applied = BlockToProjectionRecord(block, record) ? engine.ApplyScreenData(record) : false;
  if (!applied && block.size() != kProjectionBlockSize) MessageBoxByIdType(kNotApplied, MessageStyle::Error);
  ProjectionValues& modes = RememberedProjection();
  modes.horizontalMode = engine.GetHorizontalMode();
  modes.verticalMode = engine.GetVerticalMode();
  SaveRememberedProjection();
  return applied;
}

void JobCoordinateSystem::StoreDefaultProjectionRecord() {
  // A job from before coordinate systems were kept takes the projection's defaults as its own, heights through the
  // geoid or the calibration, so that its system is the same wherever it is opened next.
  m_job.GetCurrentSetup().GetProjectionEngine().SetVerticalMode(
      static_cast<int>(VerticalProjectionMode::GeoidOrCalibration));
  // Nothing to tell while the job is worked out: a job file that cannot take it is given it at the next whole
  // recalculation, and its points stand as they would with it.
  std::ignore = WriteFreshProjectionRecord();
}

bool JobCoordinateSystem::RebuildSiteCalibration() {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  if (!engine.HasNoProjection()) return false;
  // The NMEA navigator's pairs calibrate the job; a job without them keeps the best fit of its other pairs.
  CHvnLocalizer calibration;
  calibration.SetPairSource(true);
  JobCalibrationPairs(m_job).FillCalibrationPairs(calibration);
  if (calibration.GetPairs().empty()) {
    calibration.SetPairSource(false);
    JobCalibrationPairs(m_job).FillCalibrationPairs(calibration);
  }
  return !calibration.GetPairs().empty() && engine.SetBestFitLocalization(calibration);
}

void JobCoordinateSystem::SwitchCoordinateSystemDatabase(const QString& path) {
  m_job.Settings().m_files.geodeticDbFile = GetFileNameFromPath(path);
  if (Database().IsDatabaseOpen()) Database().CloseDatabase();
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  const CMorwickProjectionRecord detached = engine.GetProjectionRecord(false).GetZoneRecord();
  engine.SetDatabaseFile(path);
  if (detached.HasRecord() && !engine.AcceptRecord(detached)) {
    MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
  }
}

bool JobCoordinateSystem::IsProjectionRefused() const {
  return m_refusedProjection && NewestProjectionRecord(m_job) == m_refusedProjection;
}

void JobCoordinateSystem::ApplyProjectionRecord() {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  const CSurveyFileRecordProjection* newest = NewestProjectionRecord(m_job);
  engine.ResetRecords();
  if (!newest) {
    StoreDefaultProjectionRecord();
    return;
  }
  CSurveyFileRecordProjection copy = *newest;
  if (newest != m_refusedProjection && engine.SetFromJobFileRecord(copy) && engine.ReapplyCurrentRecord()) return;

  // The surveyor is told once; the record stays for a computer that has its files.
  if (newest != m_refusedProjection) {
    MessageBoxTextType(engine.GetErrorText() + ' ' + LoadResourceString(kNewJobSystemNotMade), MessageStyle::Error);
  }
  m_refusedProjection = newest;
  engine.Reset();
  const ScaleMode scale = newest->GetScaleMode();
  if (scale == ScaleMode::Fixed || scale == ScaleMode::FixedWithElevation) {
    engine.SetScaleMode(static_cast<int>(scale), newest->m_surveyScaleFactor,
                        {newest->m_groundProjectLatitude, newest->m_groundProjectLongitude,
                         IsSet(newest->m_groundProjectHeight) ? newest->m_groundProjectHeight : 0});
  }
}

}  // namespace corvane
