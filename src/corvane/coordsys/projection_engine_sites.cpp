// Sites and calibrations that the engine makes from measured points, without a choice from the database.

#include "branding/branding_info.h"
#include "corvane/coordsys/calibration/control_pairs.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_engine.h"
#include "corvane/coordsys/projection_job.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kSiteMadeAtPoint{2866};
constexpr TextId kCalibratedOnPoint{4818};
constexpr TextId kOfferSiteToDatabase{4003};
constexpr TextId kStoreSite{4009};
constexpr TextId kDoNotStoreSite{4010};
/// Marks the name of a site that was made at a measured point.
constexpr auto kMadeHerePrefix = "CV_";
constexpr int kRecordNameLength = 32;
constexpr auto kMapSiteGroup = "Site";
constexpr auto kBestFitSiteName = "BestFitSite";
constexpr auto kBestFitGroupName = "BestFitGroup";
/// A local site made at a position, when no grid coordinates are given.
constexpr geodesy::GridPoint kDefaultLocalOrigin{100'000, 100'000};

/// The engine's job, while one is open in it.
ProjectionJob* JobHolding(const CProjectionEngine& engine) {
  ProjectionJob* job = engine.GetJob();
  return job && job->HasJob() ? job : nullptr;
}

/// A site's name from the job file's name, as a record name can hold it.
QString JobSiteName(const ProjectionJob* job) {
  if (!job) return {};
  return GetFileNameFromPath(job->GetJobData().GetJobFilePath()).section('.', 0, 0).left(kRecordNameLength);
}

}  // namespace

bool CProjectionEngine::HasNoProjection() const {
  return m_horizontalMode == 0 && !HasProjection();
}

bool CProjectionEngine::CreateSiteRecord(const LocalizationBase& base, const geodesy::GridPoint& grid,
                                         const OrientationFlags& flags, const QString& name) {
  CMorwickProjectionRecord record;
  const bool withGeoid = HasGeoidName();
  if (!record.CreateLocalizationZone(base, grid, flags, name, withGeoid ? m_adoptedGeoidName : QString(),
                                     withGeoid ? m_adoptedGeoidFileName : QString())) {
    return Fail(ProjectionErrorKind::RecordNotBuilt);
  }
  m_primary = record;
  return ClearError();
}

bool CProjectionEngine::CreateLocalSiteAt(const LocalizationBase& base, const QString& name) {
  return CreateSiteRecord(base, kDefaultLocalOrigin, {}, name);
}

bool CProjectionEngine::CreateSiteFromPosition(const LocalizationBase& base, const geodesy::GridPoint& grid,
                                               const QString& name, bool prefix) {
  const QString siteName = prefix ? kMadeHerePrefix + name : name;
  const CMorwickProjectionRecord kept = m_primary;
  if (!CreateSiteRecord(base, grid, GetStoredOrientation(), siteName)) {
    MessageBoxTextType(GetErrorText(), MessageStyle::Error);
    return false;
  }
  // Shares the database's equal geoid, datum and ellipsoid, so that the record adds no copies of them: where it cannot,
  // the record keeps its own, which are the same.
  (void)AttachExistingDatumAndEllipsoid(CCoordinateSystemSelect::Instance(), m_primary);
  const QString note = FormatResourceStringValue(kSiteMadeAtPoint, m_primary.GetName());
  ProjectionJob* job = JobHolding(*this);
  if (!job) {
    Fail(ProjectionErrorKind::NoCoordinateSystem);
    MessageBoxTextType(GetStoreFailureText(), MessageStyle::Error);
    return false;
  }
  if (!job->StoreProjection(m_primary.GetZoneRecord(), {note})) {
    MessageBoxTextType(GetStoreFailureText(), MessageStyle::Error);
    // The job keeps the system it had, and so does the engine: positions are not reduced in a site never kept.
    const ProjectionError refusal = GetError();
    // An empty record assigned takes only its option and flag, so a job that had none is given none back this way.
    if (kept.HasRecord()) {
      m_primary = kept;
    } else {
      m_primary.ReleaseRecord();
    }
    // Builds again the transformer of the system kept, which was built from it before; the refusal is what is reported.
    std::ignore = InitTransformer();
    KeepError(refusal);
    return false;
  }
  return true;
}

bool CProjectionEngine::ComputeGridFromGnss(CTemporaryPointRecord& point) {
  const CLocation wgs84 = point.GetGeodeticPosition();
  const auto grid = point.HasGeodeticPosition() ? ConvertWgs84ToGrid({wgs84.x, wgs84.y, wgs84.z}) : std::nullopt;
  if (!grid) {
    if (!point.HasGeodeticPosition()) Fail(ProjectionErrorKind::General);
    MessageBoxTextType(GetErrorText(), MessageStyle::Error);
    return false;
  }
  point.SetLocation({grid->second, grid->first, grid->third});
  return true;
}

bool CProjectionEngine::CalibrateOnPoint(const CPointRecord* point, bool horizontal, bool vertical) {
  if (!point || (!horizontal && !vertical)) return false;
  if (HasNoProjection() && !CreateSiteAtPoint(*point)) return false;

  CMorwickProjectionRecord first;
  CMorwickProjectionRecord second;
  if (!GetZoneRecords(first, second)) return false;
  QString name = first.GetName();
  QString group = first.GetZoneGroupName();
  ProjectionJob* job = JobHolding(*this);
  if (!first.IsZoneBasedSite()) {
    name = JobSiteName(job);
    group = HasMapProjection() ? QString(kMapSiteGroup)
                               : branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
  }

  CHvnLocalizer calibration;
  // A system that cannot be read leaves the calibration without a record, whose solution below fails and keeps its
  // error for the caller.
  (void)ReadLocalizerRecord(calibration);
  calibration.SetHorizontalEnabled(horizontal);
  calibration.SetVerticalEnabled(vertical);
  // Without the point's control pair the calibration has none, and its solution below fails and keeps that error for
  // the caller.
  (void)SetSinglePointPair(calibration, *point, horizontal, vertical);
  // A local site without its adjustment yet is what a calibration on it needs, so the test is for a usable system
  // rather than for a defined one, which in a localization asks for the adjustment that is to be solved here.
  bool solved = HasUsableCoordinateSystem();
  if (horizontal) solved = solved && calibration.SolveHorizontal();
  if (vertical && solved) solved = calibration.SolveVertical();
  if (!solved) {
    m_error = calibration.GetError();
    return false;
  }

  // A pair whose coordinates are no numbers, as damage to the job leaves them, solves to no adjustment at all.
  const std::optional<geodesy::HorizontalAdjustment> horizontalAdjustment = calibration.GetHorizontalAdjustment();
  const std::optional<geodesy::VerticalAdjustment> verticalAdjustment = calibration.GetVerticalAdjustment();
  if ((horizontal && !horizontalAdjustment) || (vertical && !verticalAdjustment))
    return Fail(ProjectionErrorKind::CalibrationNotApplied);
  if (horizontal && !ResultFrom(second.SetHorizontalAdjustment(*horizontalAdjustment))) return false;
  if (vertical && !ResultFrom(second.SetVerticalAdjustment(*verticalAdjustment))) return false;
  // Cannot fail: the second record is a zone or a site, as the zone records were given.
  (void)second.SetZoneGroupName(name, group);
  second.m_bRecordFlag = false;
  const QString note = FormatResourceStringValue(kCalibratedOnPoint, FormatElevation(point->GetGeodeticHeight()));
  // A calibration that the job did not keep is no calibration: the surveyor is told, and the caller too.
  if (!job || !job->StoreProjection(second, {note})) {
    if (!job) Fail(ProjectionErrorKind::NoCoordinateSystem);
    MessageBoxTextType(GetStoreFailureText(), MessageStyle::Error);
    return false;
  }
  return true;
}

bool CProjectionEngine::CreateSiteAtPoint(const CPointRecord& point) {
  // Without a coordinate system a grid point has no geodetic position, nor a GNSS point grid coordinates: each takes
  // what it lacks from its calibration partner.
  const CPointRecord* partner = nullptr;
  if (const CJobFileDoc* document = point.GetOwnerDocument()) {
    partner = document->GetPointDatabase().FindPointByName(point.GetCalibrationPartnerText());
  }
  const CPointRecord& measured = point.HasGeodeticPosition() || !partner ? point : *partner;
  const CPointRecord& known = point.HasHorizontal() || !partner ? point : *partner;
  const LocalizationBase base{measured.GetLatitude(), measured.GetLongitude(), measured.GetGeodeticHeight()};
  return CreateSiteFromPosition(base, {known.GetNorthing(), known.GetEasting()}, point.GetName(), true);
}

bool CProjectionEngine::SetBestFitLocalization(CHvnLocalizer& calibration) {
  if (calibration.GetPairs().empty()) return false;
  const CCalibrationPoint& first = calibration.GetPairs().front();
  CMorwickProjectionRecord record;
  if (!record.CreateLocalizationZone({first.latitude, first.longitude, first.height}, {first.northing, first.easting},
                                     {}, first.name, {}, {})) {
    return Fail(ProjectionErrorKind::RecordNotBuilt);
  }
  if (Failed(calibration.LoadFromRecord(record))) {
    m_error = calibration.GetError();
    return false;
  }
  calibration.SetHorizontalEnabled(calibration.CountHorizontalPairs() > 0);
  calibration.SetVerticalEnabled(false);
  if (!calibration.IsHorizontalEnabled()) return Fail(ProjectionErrorKind::NoHorizontalPairs);
  if (!calibration.SolveHorizontal()) {
    m_error = calibration.GetError();
    return false;
  }
  // As for one point: pairs that are no numbers solve to no adjustment.
  const std::optional<geodesy::HorizontalAdjustment> adjustment = calibration.GetHorizontalAdjustment();
  if (!adjustment) return Fail(ProjectionErrorKind::CalibrationNotApplied);
  if (!ResultFrom(record.SetHorizontalAdjustment(*adjustment)) ||
      !ResultFrom(record.SetZoneGroupName(kBestFitSiteName, kBestFitGroupName))) {
    return false;
  }
  return SetCalibrationRecord(record);
}

bool CProjectionEngine::SetCalibrationRecord(const CMorwickProjectionRecord& record) {
  if (!record.HasRecord()) return Fail(ProjectionErrorKind::TransformerNotSetUp);
  return SetSecondaryRecord(record.GetZoneRecord());
}

bool CProjectionEngine::OfferZoneToDatabase() {
  if (!m_primary.IsZoneBasedSite() ||
      Succeeded(CCoordinateSystemSelect::Instance().FindMatchingSite(m_primary.GetRecord(), {.geoid = true}))) {
    return true;
  }
  switch (MessageBoxByIds(kOfferSiteToDatabase, MessageStyle::YesNoCancel | MessageStyle::Question, kStoreSite,
                          kDoNotStoreSite)) {
    case DialogResult::Yes: {
      ProjectionJob* job = JobHolding(*this);
      return job && job->SaveJobCoordinateSystem();
    }
    case DialogResult::No:
      return true;
    default:
      return false;
  }
}

}  // namespace corvane
