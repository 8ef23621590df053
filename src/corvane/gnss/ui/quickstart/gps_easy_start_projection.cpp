// How the quick-start wizard settles the job's coordinate system before a GNSS survey: a site at the base, a
// one-point calibration, or a calibration solved from the job's control points.

#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/calibrated_site.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr DialogId kStatusPageId{20781};
constexpr DialogId kCheckPageId{20783};
constexpr DialogId kResultsPageId{20784};

constexpr TextId kNoBasePosition{1295};
constexpr TextId kNoReceiverPosition{3910};
constexpr TextId kNoStartingProjection{2544};
constexpr TextId kConfirmSite{2176};
constexpr TextId kSiteNote{2600};
constexpr TextId kConfirmSiteAutonomous{2602};
constexpr TextId kSiteWithoutBase{5181};
constexpr TextId kNotStored{8984};

constexpr auto kMapSiteGroup = "Site";
/// A site name, as a record holds it.
constexpr int kRecordNameLength = 32;

CHvnProjection& Engine(const JobHandle& job) {
  return job.Setup().GetProjectionEngine();
}

GnssSetup& Gnss(const JobHandle& job) {
  return job.Setup().GetGnssSetup();
}

bool IsLocalisationMode(const JobHandle& job) {
  return Engine(job).GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization);
}

CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return name.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(name);
}

/// The zone name of a site that the job makes for itself.
QString SiteNameFromJob(const JobHandle& job) {
  return GetFileNameFromPath(job.Document().GetJobFilePath()).section('.', 0, 0).left(kRecordNameLength);
}

/// The mean grid position of the job's points other than `except`; none when no other point has one.
std::optional<geodesy::GridPoint> MeanGridOfOtherPoints(const JobHandle& job, const CPointRecord* except) {
  geodesy::GridPoint sum;
  int count = 0;
  for (const CPointRecord* point : job.Document().GetPointDatabase().Points()) {
    if (point == except || !point->HasHorizontal()) continue;
    sum.northing += point->GetNorthing();
    sum.easting += point->GetEasting();
    ++count;
  }
  if (count == 0) return std::nullopt;
  return geodesy::GridPoint{sum.northing / count, sum.easting / count};
}

void ShowEngineError(const JobHandle& job) {
  MessageBoxTextType(Engine(job).GetErrorText(), MessageStyle::Error);
}

}  // namespace

EasyStartCalibrationCounts CGpsEasyStartSurveyWizard::CountCalibrationPoints() const {
  return CountEasyStartCalibrationPoints(m_job.Document(), m_basePointName, m_statusPage.UsesBaseVertically());
}

int CGpsEasyStartSurveyWizard::RequiredHorizontalPoints() const {
  return Engine(m_job).GetCalibrationStartHint();
}

int CGpsEasyStartSurveyWizard::RequiredVerticalPoints() const {
  return Engine(m_job).GetRequiredVerticalPoints();
}

bool CGpsEasyStartSurveyWizard::IsBaseNotCalibrated() const {
  // A new base is on the grid only when it is being set up over the one known station found where it stands.
  if (m_basePointKind == 0) return !(IsSettingUpBase() && HasSingleStationCandidate());
  const CPointRecord* point = FindPoint(m_job, m_basePointName);
  if (!point) return true;
  if (point->IsAutonomousGnss()) return !point->IsCalibrationPoint();
  return !point->IsCalibrationPoint() && !point->HasHorizontal();
}

PageChoice CGpsEasyStartSurveyWizard::ChooseProjectionPage() {
  const EasyStartCalibrationCounts counts = CountCalibrationPoints();
  const int needHorizontal = RequiredHorizontalPoints();
  const int needVertical = RequiredVerticalPoints();
  if (CanUseOnePointCalibration(m_job.Document(), m_basePointName) || counts.horizontal < needHorizontal ||
      counts.vertical < needVertical) {
    return kStatusPageId;
  }
  const bool exactly = counts.horizontal == needHorizontal || counts.vertical == needVertical;
  if (!SolveCalibration()) return kStayOnPage;
  return exactly ? kCheckPageId : kResultsPageId;
}

bool CGpsEasyStartSurveyWizard::SolveCalibration() {
  CHvnProjection& engine = Engine(m_job);
  JobCalibrationPairs(m_job.Document()).FillCalibrationPairs(m_calibration);
  if (m_calibration.GetPairs().empty()) {
    // Without pairs there is nothing to solve, but a calibration keyed in from the settings still starts from the
    // job's own.
    if (engine.HasProjection()) std::ignore = engine.ReadLocalizerRecord(m_calibration);
    return false;
  }
  // Heights are calibrated only where the job's coordinate system needs control for them.
  m_calibration.SetVerticalEnabled(RequiredVerticalPoints() > 0 && m_calibration.CountVerticalPairs() > 0);
  // Without a coordinate system the calibration starts from a local site at its first pair.
  if (engine.HasNoProjection()) {
    const CCalibrationPoint& first = m_calibration.GetPairs().front();
    if (!engine.CreateSiteFromPosition({first.latitude, first.longitude, first.height}, {first.northing, first.easting},
                                       first.name, true)) {
      StopStatusTimer();
      MessageBoxByIdType(kNoStartingProjection, MessageStyle::Error);
      // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the
      // surveyor to see, and nothing is stored from a poll that never came.
      std::ignore = StartStatusTimer();
      return false;
    }
  }
  const bool solved = Succeeded(engine.ReadLocalizerRecord(m_calibration)) &&
                      (!m_calibration.IsHorizontalEnabled() || m_calibration.SolveHorizontal()) &&
                      (!m_calibration.IsVerticalEnabled() || m_calibration.SolveVertical());
  if (solved) return true;
  StopStatusTimer();
  MessageBoxTextType(m_calibration.GetErrorText(), MessageStyle::Error);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  return false;
}

bool CGpsEasyStartSurveyWizard::BuildCalibrationRecord(CMorwickProjectionRecord& record) const {
  std::optional<CMorwickProjectionRecord> site = MakeCalibratedSite(m_job.Document(), m_calibration);
  if (!site) return false;
  record = std::move(*site);
  return true;
}

bool CGpsEasyStartSurveyWizard::StoreCalibration() {
  return StoreCalibratedSite(m_job.Document(), m_calibration);
}

bool CGpsEasyStartSurveyWizard::FinishCalibrationCheck() {
  return SolveCalibration() && StoreCalibration();
}

bool CGpsEasyStartSurveyWizard::HasCalibrationChanged() const {
  CMorwickProjectionRecord calibrated;
  if (!BuildCalibrationRecord(calibrated)) return true;
  const CMorwickProjectionRecord current = Engine(m_job).GetProjectionRecord(false);
  return !current.HasRecord() || !calibrated.IsSiteEqual(current, {.names = false, .geoid = true});
}

void CGpsEasyStartSurveyWizard::ApplyCalibrationPointUse() {
  CCorvaneDoc& document = m_job.Document();
  bool written = true;
  for (const CCalibrationPoint& pair : m_calibration.GetPairs()) {
    const CPointRecord* point = FindPoint(m_job, pair.name);
    if (!point || !point->IsCalibrationPoint()) continue;
    if (point->IsCalibrationHorizontal() != pair.useHorizontal)
      written = JobCalibrationPairs(document).SetCalibrationHorizontal(pair.name, pair.useHorizontal) && written;
    if (point->IsCalibrationVertical() != pair.useVertical)
      written = JobCalibrationPairs(document).SetCalibrationVertical(pair.name, pair.useVertical) && written;
  }
  if (!written) MessageBoxByIdType(kNotStored, MessageStyle::Error);
}

bool CGpsEasyStartSurveyWizard::SolveOnePointCalibration() {
  const CPointRecord* point = nullptr;
  for (const CPointRecord* candidate : m_job.Document().GetPointDatabase().Points()) {
    if (candidate->IsCalibrationPoint() && candidate->HasGeodeticPosition()) {
      point = candidate;
      break;
    }
  }
  if (!point) return false;
  const CPointRecord* partner = FindPoint(m_job, point->GetCalibrationPartnerText());
  if (!partner) return false;
  if (Engine(m_job).CalibrateOnPoint(point, true, partner->HasElevation())) {
    PlayFeedbackSound(FeedbackSound::Success);
    return true;
  }
  StopStatusTimer();
  ShowEngineError(m_job);
  // A start that failed half way may have left the engine with a site that the job never kept: the job's own
  // coordinate system is put back in force, so that rover positions are not reduced in one the job does not have.
  if (IsLocalisationMode(m_job)) m_job.CoordinateSystem().ApplyProjectionRecord();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  return false;
}

bool CGpsEasyStartSurveyWizard::CreateSiteProjectionAtBase() {
  CHvnProjection& engine = Engine(m_job);
  if (!CCoordinateSystemSelect::Instance().GetDatabase()) return false;
  const CPointRecord* base = Gnss(m_job).GetGnssBasePoint();
  geodesy::GridPoint grid;
  if (base && base->HasHorizontal()) grid = {base->GetNorthing(), base->GetEasting()};
  CLocation geodetic =
      base ? base->GetGeodeticPosition()
           : CLocation(m_status.m_position.latitude, m_status.m_position.longitude, m_status.m_position.height);
  const QString name = base ? base->GetName() : LoadResourceString(kSiteWithoutBase);
  const bool autonomous = base && base->IsAutonomousGnss();
  if (!geodetic.HasGeodeticPosition() || !IsSet(geodetic.z)) {
    MessageBoxTextType(
        base ? FormatResourceStringValue(kNoBasePosition, name) : LoadResourceString(kNoReceiverPosition),
        MessageStyle::Error);
    return false;
  }
  const LocalizationBase at{geodetic.x, geodetic.y, geodetic.z};
  if (engine.HasNoProjection() && !engine.CreateSiteFromPosition(at, grid, name, true)) return false;

  CMorwickProjectionRecord first;
  CMorwickProjectionRecord site;
  if (!engine.GetZoneRecords(first, site)) {
    ShowEngineError(m_job);
    return false;
  }
  QString zoneName = first.GetName();
  QString groupName = first.GetZoneGroupName();
  if (!first.IsZoneBasedSite()) {
    zoneName = SiteNameFromJob(m_job);
    groupName = IsLocalisationMode(m_job)
                    ? branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName()
                    : QString(kMapSiteGroup);
  }

  StopStatusTimer();
  const QString question = FormatResourceStringValue(autonomous ? kConfirmSiteAutonomous : kConfirmSite,
                                                     CHvnProjection::GetLocalizationWord(false));
  const bool confirmed =
      MessageBoxTextType(question, MessageStyle::OkCancel | MessageStyle::Question) == DialogResult::Ok;
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  if (!confirmed) return false;

  // The site's origin is the base: where the projection puts it, or in a localisation its grid coordinates, which
  // for an autonomous base are the middle of the job's other points.
  geodesy::GridPoint origin = grid;
  if (!IsLocalisationMode(m_job)) {
    const auto converted = engine.ConvertWgs84ToGrid({geodetic.x, geodetic.y, geodetic.z});
    origin = converted ? geodesy::GridPoint{converted->first, converted->second} : geodesy::GridPoint{};
  } else if (autonomous) {
    origin = MeanGridOfOtherPoints(m_job, base).value_or(grid);
  }
  const geodesy::HorizontalAdjustment horizontal{.origin = origin, .translation = {}, .rotation = 0, .scale = 1};
  const geodesy::VerticalAdjustment vertical{.origin = origin};
  if (Failed(site.SetHorizontalAdjustment(horizontal)) || Failed(site.SetVerticalAdjustment(vertical)) ||
      Failed(site.SetZoneGroupName(zoneName, groupName))) {
    ShowEngineError(m_job);
    return false;
  }
  const QString note = FormatResourceStringValue(kSiteNote, CHvnProjection::GetLocalizationWord(false));
  if (!m_job.CoordinateSystem().StoreProjection(site, {note})) {
    ShowEngineError(m_job);
    return false;
  }
  return true;
}

// The site's own elevations are the heights its projection gives. A base that the surveyor uses for heights puts
// them on its grid partner's elevation instead, as a start on the base's point alone does, so that the rover's
// elevations agree with the job's.
bool CGpsEasyStartSurveyWizard::FitSiteHeightsToTheBase() {
  const CPointRecord* base = Gnss(m_job).GetGnssBasePoint();
  if (!base || !m_statusPage.UsesBaseVertically() || !base->IsCalibrationPoint()) return true;
  const CPointRecord* partner = FindPoint(m_job, base->GetCalibrationPartnerText());
  if (!partner || !partner->HasElevation()) return true;
  if (Engine(m_job).CalibrateOnPoint(base, false, true)) return true;
  StopStatusTimer();
  ShowEngineError(m_job);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  return false;
}

}  // namespace corvane
