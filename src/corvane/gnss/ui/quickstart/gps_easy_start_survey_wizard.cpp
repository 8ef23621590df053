#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"

#include <chrono>
#include <thread>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/calibration_settings_dialog.h"
#include "corvane/coordsys/ui/projection_prompts.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/editors/ui/outside_points.h"
#include "corvane/exchange/data_output_senders.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/frame/device_selection.h"
#include "corvane/gnss/quickstart/base_point_search.h"
#include "corvane/gnss/receivers/caster_requests.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/quickstart/easy_start_projection_prompt.h"
#include "corvane/gnss/ui/quickstart/easy_start_scopes.h"
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"
#include "corvane/gnss/ui/receivers/gnss_qbsn_mount_point.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/status/rx_file_management.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"
#include "platform/system/clock.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kTitle{3969};
constexpr TextId kCancelQuestion{3970};
constexpr TextId kLeaveCoordinateSystem{4842};
constexpr TextId kDatumNeedsNetworkRover{7314};
constexpr TextId kDatumNeedsNetwork{7315};
constexpr TextId kDatumNotDelivered{7316};
constexpr TextId kBaseChangeWarning{4834};
constexpr TextId kBaseMoved{4839};
constexpr TextId kKeepMovedBase{4840};
constexpr TextId kCancelMovedBase{4841};
constexpr TextId kRoverNotConnected{4846};
constexpr TextId kBaseNoteChanged{4390};
constexpr TextId kBasePointDescription{2791};
constexpr TextId kVirtualBaseLayer{4869};
constexpr auto kVirtualBaseName = "VRS1";
constexpr TextId kBaseNoteFound{6589};
constexpr TextId kBaseNoteSetUp{7163};
constexpr TextId kGnssBaseDescription{6590};
constexpr TextId kGnssBaseNameTakenTitle{6603};
constexpr TextId kGnssBaseTitle{6604};
constexpr TextId kGnssBaseNote{1422};
constexpr TextId kGnssCompanionStored{1676};
constexpr TextId kBaseCompanionTitle{6606};
constexpr TextId kBaseAntennaMissing{7164};
constexpr TextId kSameBaseNote{7212};
constexpr TextId kBaseFarFromReceiver{4927};
constexpr TextId kNotTheJobsRover{4238};
constexpr TextId kLeaveRoverPage{3978};
constexpr TextId kNoMountPoint{7817};
constexpr TextId kWaitingForBaseTitle{4838};
constexpr TextId kWaitingForBaseText{4916};
/// A new base position first seen is looked at again after this.
constexpr std::chrono::milliseconds kFirstBaseSettle{100};
constexpr std::chrono::milliseconds kBaseDelayStep{250};
constexpr TextId kChangedBaseUnread{4850};
constexpr TextId kNoConvertedBasePosition{3267};
constexpr TextId kNotStored{8984};
/// A base that changed is read again this often, a second apart, before the surveyor is told that it cannot be.
constexpr int kChangedBaseReads = 10;
constexpr std::chrono::milliseconds kChangedBaseReadInterval{1000};
/// The base network mode of a base that sends its corrections to the correction service under a mount point.
constexpr int kCorrectionServiceBaseMode = 3;
/// Names the GNSS companion of a grid point.
constexpr auto kGnssCompanionSuffix = "_GNSS";

constexpr std::chrono::milliseconds kStatusInterval{1000};
constexpr std::chrono::milliseconds kStatusPatience{999};
constexpr std::chrono::milliseconds kStatusRetry{50};
/// The base that the rover hears is the one set up here when they agree this closely.
constexpr double kSameBaseMetres = 0.01;
/// A job point at the received base stands within this of it.
constexpr double kBasePointMetres = 0.01;
/// A base position and a point or station this close are one place.
constexpr double kSamePlaceMetres = CGnssRefStationManager::kSamePlace;
/// Two antenna heights to the broadcast phase centre this close are the same antenna.
constexpr double kAntennaAgreementMetres = 0.001;
/// A known base point farther than this from where the receiver is is questioned.
constexpr double kBaseFromReceiverMetres = 30.0;
/// A network rover need not wait longer than this for the name of its base.
constexpr std::uint32_t kNetworkBaseWaitMs = 30000;
constexpr unsigned kStatusUpdates = 2;

constexpr DialogId kBasePageId{20788};
constexpr DialogId kRoverPageId{20787};
constexpr DialogId kBasePointPageId{20914};
constexpr DialogId kRoverBasePointPageId{20913};
constexpr DialogId kStatusPageId{20781};
constexpr DialogId kCheckPageId{20783};
constexpr DialogId kResultsPageId{20784};
constexpr DialogId kNvqPageId{21431};

bool g_wizardOpen = false;

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

GnssSetup& Gnss(const JobHandle& job) {
  return job.Setup().GetGnssSetup();
}

bool KeepsFiles(ReceiverHandle receiver) {
  return rtkGetCaps(receiver, rtkReceiverCaps::FileManagement) != 0;
}

bool CanTransform(const JobHandle& job) {
  return job.Setup().GetProjectionEngine().HasUsableCoordinateSystem();
}

/// The job's datum comes with the corrections, so the rover applies the transformation that they carry.
bool UsesRealTimeDatum(const JobHandle& job) {
  return job.Setup().GetProjectionEngine().UsesRtdDatum();
}

/// The active receiver answers and is the rover of the job's complete GNSS setup.
bool IsJobsRoverConnected(const JobHandle& job) {
  const GnssSetup& gnss = Gnss(job);
  CRtkReceiverInfo info;
  return gnss.IsGnssSetupComplete() && rtkGetReceiverInfoQuiet(ActiveReceiver(), info) == rtkReceiverError::Ok &&
         gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Rover;
}

bool HasProjection(const JobHandle& job) {
  return job.Setup().GetProjectionEngine().HasProjection();
}

CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return name.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(name);
}

LatLngHt LatLngOf(const CLocation& position) {
  return {position.x, position.y, position.z};
}

LatLngHt GeodeticOf(const CPointRecord& point) {
  const CLocation position = point.GetGeodeticPosition();
  return {position.x, position.y, position.z};
}

/// A grid point on the ellipsoid through the job's coordinate system. A point without an elevation takes the height
/// of the receiver's position, which is near enough to place it.
std::optional<LatLngHt> GeodeticOfGridPoint(const JobHandle& job, const CPointRecord& point, const LatLngHt& receiver) {
  CHvnProjection& engine = job.Setup().GetProjectionEngine();
  if (!point.HasHorizontal() || !engine.HasUsableCoordinateSystem()) return std::nullopt;
  const bool withElevation = point.HasElevation();
  const auto converted =
      engine.Convert(components::CoordinateKind::Grid,
                     {point.GetNorthing(), point.GetEasting(), withElevation ? point.GetElevation() : 0},
                     components::CoordinateKind::Wgs84);
  if (!converted) return std::nullopt;
  const double height = withElevation || !receiver.IsValid() ? converted->third : receiver.height;
  return LatLngHt{converted->first, converted->second, height};
}

/// A position lowered by the height of the antenna's broadcast phase centre: from the antenna to the mark.
LatLngHt LoweredBy(LatLngHt position, const CAntenna& antenna) {
  if (antenna.IsSet() && position.IsValid()) position.height -= antenna.AntennaHeightBroadcastPc();
  return position;
}

std::uint32_t Now() {
  return GetTickCountNoWrap();
}

std::optional<GnssReceiverIdentity> IdentityOf(const QString& name, const CRtkReceiverInfo& info) {
  return FindGnssReceiverIdentity(name, info);
}

}  // namespace

EasyStartSetupMode SetupModeForReceiver(rtkSetupType type) {
  switch (type) {
    case rtkSetupType::Base:
    case rtkSetupType::NetworkBase:
      return EasyStartSetupMode::BaseAndRover;
    case rtkSetupType::CorrectionServiceRover:
      return EasyStartSetupMode::CorrectionServiceRover;
    default:
      return EasyStartSetupMode::Rover;
  }
}

CGpsEasyStartSurveyWizard::CGpsEasyStartSurveyWizard(const JobHandle& job, EasyStartSetupMode mode, EasyStartKind kind)
    : m_job(job),
      m_mode(mode),
      m_kind(kind),
      m_basePage(*this),
      m_roverPage(*this),
      m_basePointPage(*this),
      m_roverBasePointPage(*this),
      m_nvqPage(*this),
      m_statusPage(*this),
      m_checkPage(*this),
      m_resultsPage(*this, m_calibration) {
  SetTitle(LoadResourceString(kTitle));
  m_jobHadBasePoint = Gnss(m_job).GetGnssBasePoint() != nullptr;
  g_wizardOpen = true;
  OnMessage(kMsgPreciseTick, [this] { OnStatusTick(); });
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettingsCommand(); });

  const ReceiverHandle receiver = ActiveReceiver();
  if (m_mode == EasyStartSetupMode::BaseAndRover) {
    // Fails only when no receiver is active: the antenna stays unset, and the receiver's set-up after the pages reports
    // the missing receiver.
    std::ignore = rtkGetReceiverAntenna(receiver, m_baseAntenna);
    AddPage(m_basePage);
  } else {
    // Fails only when no receiver is active: the antenna stays unset, and the receiver's set-up after the pages reports
    // the missing receiver.
    std::ignore = rtkGetReceiverAntenna(receiver, m_roverAntenna);
  }
  if (m_mode == EasyStartSetupMode::CorrectionServiceRover) {
    AddPage(m_nvqPage);
  } else {
    AddPage(m_roverPage);
    if (m_mode == EasyStartSetupMode::BaseAndRover) AddPage(m_basePointPage);
    AddPage(m_roverBasePointPage);
  }
  AddProjectionPages();
  // A survey that goes on over the job's base starts where its coordinate system is settled.
  if ((m_kind == EasyStartKind::ContinueSurvey || m_kind == EasyStartKind::StartSurvey) &&
      Gnss(m_job).IsGnssSetupComplete()) {
    if (const CPointRecord* base = Gnss(m_job).GetGnssBasePoint()) {
      m_basePointName = base->GetName();
      m_basePointKind = 1;
      SetStartPage(m_statusPage);
    }
  }
}

CGpsEasyStartSurveyWizard::CGpsEasyStartSurveyWizard(const JobHandle& job)
    : m_job(job),
      m_mode(EasyStartSetupMode::None),
      m_kind(EasyStartKind::ProjectionResults),
      m_basePage(*this),
      m_roverPage(*this),
      m_basePointPage(*this),
      m_roverBasePointPage(*this),
      m_nvqPage(*this),
      m_statusPage(*this),
      m_checkPage(*this),
      m_resultsPage(*this, m_calibration) {
  SetTitle(LoadResourceString(kTitle));
  m_jobHadBasePoint = Gnss(m_job).GetGnssBasePoint() != nullptr;
  g_wizardOpen = true;
  OnMessage(kMsgPreciseTick, [this] { OnStatusTick(); });
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettingsCommand(); });
  AddPage(m_resultsPage);
}

CGpsEasyStartSurveyWizard::CGpsEasyStartSurveyWizard(const JobHandle& job, const LatLngHt& basePosition,
                                                     const CAntenna& baseAntenna)
    : m_job(job),
      m_mode(EasyStartSetupMode::None),
      m_kind(EasyStartKind::KnownBase),
      m_basePage(*this),
      m_roverPage(*this),
      m_basePointPage(*this),
      m_roverBasePointPage(*this),
      m_nvqPage(*this),
      m_statusPage(*this),
      m_checkPage(*this),
      m_resultsPage(*this, m_calibration) {
  SetTitle(LoadResourceString(kTitle));
  m_jobHadBasePoint = Gnss(m_job).GetGnssBasePoint() != nullptr;
  g_wizardOpen = true;
  OnMessage(kMsgPreciseTick, [this] { OnStatusTick(); });
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettingsCommand(); });
  m_baseChanged = true;
  m_knownBaseAntenna = baseAntenna;
  m_receivedBasePosition = basePosition;
  // Fails only when no receiver is active: the antenna stays unset, and the receiver's set-up after the pages reports
  // the missing receiver.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), m_roverAntenna);
  AddPage(m_roverBasePointPage);
  AddProjectionPages();
}

void CGpsEasyStartSurveyWizard::AddProjectionPages() {
  AddPage(m_statusPage);
  AddPage(m_checkPage);
  AddPage(m_resultsPage);
}

CGpsEasyStartSurveyWizard::~CGpsEasyStartSurveyWizard() {
  StopStatusTimer();
  g_wizardOpen = false;
}

void CGpsEasyStartSurveyWizard::ProposeRoverAntenna(const CAntenna& antenna) {
  if (antenna.IsSet()) m_roverAntenna = antenna;
}

bool CGpsEasyStartSurveyWizard::IsOpen() {
  return g_wizardOpen;
}

int CGpsEasyStartSurveyWizard::Run(int /*unused*/) {
  if (m_kind == EasyStartKind::ProjectionResults) return DoModal() == DialogResult::Ok ? kGoOn : kRefused;
  if (m_kind == EasyStartKind::KnownBase) return RunForHeardBase();
  if (m_mode == EasyStartSetupMode::None) return kRefused;
  if (!HasProjection(m_job) && !Gnss(m_job).IsGnssSetupComplete() && !AskHowToSetUpCoordinates()) return kRefused;
  if (m_kind < EasyStartKind::Measure || m_kind > EasyStartKind::BaseSetup) return kRefused;
  if (!CanWaitForBroadcastDatum()) return kRefused;

  if (m_kind == EasyStartKind::StartSurvey && Gnss(m_job).IsGnssSetupComplete() && CanTransform(m_job)) {
    CRtkReceiverInfo info;
    if (rtkGetReceiverInfo(ActiveReceiver(), info) == rtkReceiverError::Ok) {
      if (Gnss(m_job).CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Rover)
        return kGoOn;
      MessageBoxByIdType(kNotTheJobsRover, MessageStyle::Error);
    }
  }
  if (m_mode == EasyStartSetupMode::Rover &&
      (m_kind == EasyStartKind::Measure || m_kind == EasyStartKind::ContinueSurvey) && Gnss(m_job).HasGnssBase()) {
    m_baseAntenna = Gnss(m_job).GetBaseAntenna();
  }
  const bool rover = m_mode == EasyStartSetupMode::Rover || m_mode == EasyStartSetupMode::CorrectionServiceRover;
  if (m_kind != EasyStartKind::ContinueSurvey && rover && !InitializeRover()) return kRefused;
  return DoModal() == DialogResult::Ok ? kGoOn : kRefused;
}

// The base is named from the job's points and the known stations at it, and then on the base point page.
int CGpsEasyStartSurveyWizard::RunForHeardBase() {
  if (!IdentifyBase()) return kRefused;
  return DoModal() == DialogResult::Ok ? kGoOn : kRefused;
}

bool CGpsEasyStartSurveyWizard::IsProjectionComplete() const {
  const CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  return !engine.UsesRtdDatum() || engine.HasRtdFileName();
}

// A job whose datum is still to come with the corrections needs a rover on a network that sends it.
bool CGpsEasyStartSurveyWizard::CanWaitForBroadcastDatum() const {
  if (IsProjectionComplete()) return true;
  const ReceiverHandle receiver = ActiveReceiver();
  TextId refusal;
  if (m_mode == EasyStartSetupMode::BaseAndRover) {
    refusal = kDatumNeedsNetworkRover;
  } else if (rtkGetSetupType(receiver) != rtkSetupType::NetworkRover) {
    refusal = kDatumNeedsNetwork;
  } else if (rtkGetCaps(receiver, rtkReceiverCaps::RtcmDatumMessages) == 0) {
    refusal = kDatumNotDelivered;
  } else {
    return true;
  }
  MessageBoxByIdType(refusal, MessageStyle::Error);
  return false;
}

// A job without a coordinate system keeps its own, or takes one from the database, as the surveyor says or said.
bool CGpsEasyStartSurveyWizard::AskHowToSetUpCoordinates() {
  using Answer = CGpsEasyStartSurveyPromptProjection::Answer;
  CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  const bool localisationMode = engine.GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization);
  Answer answer = CGpsEasyStartSurveyPromptProjection::GetRememberedAnswer();
  if (answer == Answer::Database && localisationMode) answer = Answer::Ask;
  if (answer == Answer::Database) return engine.HasMapProjection() || EnsureProjectionDefined(m_job);
  if (answer == Answer::Localisation && localisationMode) return true;
  CGpsEasyStartSurveyPromptProjection prompt(m_job);
  return prompt.DoModal() == DialogResult::Ok;
}

void CGpsEasyStartSurveyWizard::OnInitDialog() {
  // The results alone, as from the coordinate system's Calibrate, measure and poll only with the job's rover.
  if (m_kind == EasyStartKind::ProjectionResults) m_measuresWithRover = IsJobsRoverConnected(m_job);
  CWizardCE::OnInitDialog();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
}

bool CGpsEasyStartSurveyWizard::StartStatusTimer() {
  if (!m_measuresWithRover) return false;
  if (m_timer.IsRunning()) return true;
  const ReceiverHandle receiver = ActiveReceiver();
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return false;
  std::ignore = rtkGetAsyncUpdateMode(receiver, m_savedUpdateMode);
  rtkChangeAsyncUpdateDataToUpdate(receiver, kStatusUpdates);
  return m_timer.Start(this, kStatusInterval) != 0;
}

void CGpsEasyStartSurveyWizard::StopStatusTimer() {
  if (!m_timer.IsRunning()) return;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) rtkChangeAsyncUpdateDataToUpdate(receiver, m_savedUpdateMode);
  m_timer.Stop();
}

void CGpsEasyStartSurveyWizard::OnStatusTick() {
  if (CGpsEasyStartSurveyWizardPage* page = CurrentPage()) std::ignore = page->PollReceiver();
}

void CGpsEasyStartSurveyWizard::OnSettingsCommand() {
  if (ApplySettingsOfPage()) {
    // The job's coordinate system is settled: nothing is left to do in the wizard.
    StopStatusTimer();
    CloseDialog(DialogResult::Ok);
  }
}

bool CGpsEasyStartSurveyWizard::ApplySettingsOfPage() {
  CGpsEasyStartSurveyWizardPage* page = CurrentPage();
  if (!page || (page == &m_resultsPage && !m_resultsPage.UpdateData())) return false;
  const CLeaveEasySetup_HandleDetectChangeOfBase baseWatch(*this);
  const CSuspendWizTimer paused(*this);
  if (page == &m_nvqPage) {
    CProgramSettings(m_job, settings_pages::kGpsMode).DoModal();
    return false;
  }
  CProjectionCalibrationSettings settings(m_job, m_calibration, m_kind == EasyStartKind::ProjectionResults, this);
  if (settings.DoModal() != DialogResult::Ok || baseWatch.BaseLost()) return false;
  using Method = CProjectionCalibrationSettings::Method;
  const Method method = settings.GetMethod();
  // A calibration keyed in, or worked out from one point, needs no more control points.
  const bool keyed = method == Method::ManualEntry || method == Method::Calculator;
  if (page == &m_resultsPage) {
    m_resultsPage.OnCalibrationSettingsChanged(method);
    return false;
  }
  if (page != &m_statusPage && page != &m_checkPage) return false;
  if (keyed) return StoreCalibration();
  if (page == &m_checkPage && SolveCalibration()) m_checkPage.RefreshCheck();
  return false;
}

CGpsEasyStartSurveyWizardPage* CGpsEasyStartSurveyWizard::CurrentPage() const {
  return dynamic_cast<CGpsEasyStartSurveyWizardPage*>(GetCurrentPage());
}

bool CGpsEasyStartSurveyWizard::PollReceiverStatus() {
  const ReceiverHandle receiver = ActiveReceiver();
  const std::uint32_t start = Now();
  for (;;) {
    const rtkReceiverError result = rtkReturnReceiverStatus(receiver, m_status);
    if (result != rtkReceiverError::Ok && m_status.m_error == rtkReceiverError::Ok) m_status.m_error = result;
    if (m_status.m_error == rtkReceiverError::Ok || Now() - start > kStatusPatience.count()) break;
    std::this_thread::sleep_for(kStatusRetry);
  }
  ApplyRtcmDatumParametersOrTell(receiver);
  return m_status.m_error == rtkReceiverError::Ok;
}

void CGpsEasyStartSurveyWizard::CloseWithCancel() {
  StopStatusTimer();
  CloseDialog(DialogResult::Cancel);
}

bool CGpsEasyStartSurveyWizard::QueryCancel() {
  const bool baseGivenUp = m_jobHadBasePoint && !Gnss(m_job).GetGnssBasePoint();
  if (!baseGivenUp) {
    StopStatusTimer();
    const QString question =
        m_kind == EasyStartKind::ProjectionResults
            ? FormatResourceStringValue(kLeaveCoordinateSystem,
                                        m_job.Setup().GetProjectionEngine().DescribeCoordinateSystem())
            : LoadResourceString(kCancelQuestion);
    const bool cancel =
        MessageBoxTextType(question, MessageStyle::OkCancel | MessageStyle::Question) == DialogResult::Ok;
    // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the
    // surveyor to see, and nothing is stored from a poll that never came.
    std::ignore = StartStatusTimer();
    if (!cancel) return false;
  }
  if (GetCurrentPageId() == kRoverPageId) {
    if (m_roverPage.m_antenna.IsSet())
      std::ignore = rtkSetReceiverAntenna(ActiveReceiver(), m_roverPage.m_antenna);  // the survey is cancelled
    std::ignore = rtkAbortRoverInitialization(ActiveReceiver());                     // the survey is cancelled
  }
  if (!Gnss(m_job).GetGnssBasePoint()) Gnss(m_job).ClearGnssSetup();
  return true;
}

bool CGpsEasyStartSurveyWizard::IsSettingUpBase() const {
  return m_mode == EasyStartSetupMode::BaseAndRover && !m_baseChanged;
}

// Whether rover positions will get grid coordinates with the chosen base.
bool CGpsEasyStartSurveyWizard::IsGridAvailable() const {
  const DialogId page = GetCurrentPageId();
  const bool localMode = m_job.Setup().GetProjectionEngine().HasLocalization();
  // On a base point page the point is the one chosen there, which the wizard takes only when the page is left.
  const QString name = page == kBasePointPageId        ? m_basePointPage.ChosenBasePointName()
                       : page == kRoverBasePointPageId ? m_roverBasePointPage.ChosenBasePointName()
                                                       : m_basePointName;
  const auto withPoint = [&](bool transformable) {
    const CPointRecord* point = FindPoint(m_job, name);
    if (localMode) return CanTransform(m_job);
    if (!point || !point->HasGeodeticPosition()) return transformable;
    return transformable && !point->IsAutonomousGnss();
  };
  if (!GetCurrentPage()) return CanTransform(m_job);
  if (IsSettingUpBase()) {
    if (m_basePointKind == 0) return HasSingleStationCandidate() && CanTransform(m_job);
    return m_basePointKind == 1 && withPoint(CanTransform(m_job));
  }
  if (page == kRoverPageId) return withPoint(HasProjection(m_job));
  if (page == kNvqPageId) return CanTransform(m_job);
  if (page == kRoverBasePointPageId) {
    if (m_basePointKind == 0) return CanTransform(m_job);
    return m_basePointKind == 1 && withPoint(HasProjection(m_job));
  }
  return false;
}

PageChoice CGpsEasyStartSurveyWizard::GetNextPageId() {
  const DialogId page = GetCurrentPageId();
  if (page == kBasePageId) {
    m_baseAntenna = m_basePage.m_antenna;
    m_basePagePosition = m_basePage.GetAverage().GetAverage();
    return kBasePointPageId;
  }
  if (page == kRoverPageId) {
    m_roverAntenna = m_roverPage.m_antenna;
    if (IsSettingUpBase()) return SetUpRoverReceiver() ? ChooseProjectionPage() : kStayOnPage;
    if (IsBaseAntennaConfirmed()) return SetUpRover() ? ChooseProjectionPage() : kStayOnPage;
    return kRoverBasePointPageId;
  }
  if (page == kBasePointPageId) {
    if (!TakeBasePointName(m_basePointPage) || !SetUpBase() || !ConnectRoverAfterBase()) return kStayOnPage;
    return kRoverPageId;
  }
  if (page == kRoverBasePointPageId) {
    if (!TakeBasePointName(m_roverBasePointPage) || !TakeRoverBaseAntenna()) return kStayOnPage;
    return SetUpRover() ? ChooseProjectionPage() : kStayOnPage;
  }
  if (page == kStatusPageId) {
    const CPointRecord* base = FindPoint(m_job, m_basePointName);
    const bool vertical = m_statusPage.UsesBaseVertically();
    if (!IsBaseNotCalibrated() && base && base->IsCalibrationPoint() && base->IsCalibrationVertical() != vertical &&
        !JobCalibrationPairs(m_job.Document()).SetCalibrationVertical(m_basePointName, vertical)) {
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
      return kStayOnPage;
    }
    return ChooseProjectionPage();
  }
  if (page == kCheckPageId) return ChooseProjectionPage();
  if (page == kNvqPageId) {
    m_roverAntenna = m_nvqPage.m_antenna;
    return SetUpCorrectionServiceRover() ? ChooseProjectionPage() : kStayOnPage;
  }
  return kStayOnPage;
}

bool CGpsEasyStartSurveyWizard::TakeRoverBaseAntenna() {
  if (!m_roverBasePointPage.m_baseAntenna.IsSet()) {
    MessageBoxByIdType(kBaseAntennaMissing, MessageStyle::Error);
    return false;
  }
  m_baseAntenna = m_roverBasePointPage.m_baseAntenna;
  return true;
}

PageChoice CGpsEasyStartSurveyWizard::GetBackPageId() {
  const DialogId page = GetCurrentPageId();
  if (page == kRoverPageId) return IsSettingUpBase() ? LeaveRoverPage() : kStayOnPage;
  if (page == kBasePageId || page == kNvqPageId) return kStayOnPage;
  if (page == kRoverBasePointPageId && m_baseChanged) return kStayOnPage;
  const CWizardCEPage* current = GetCurrentPage();
  return current && current->GetBackPageId() != DialogId{} ? PageChoice(current->GetBackPageId()) : kStayOnPage;
}

bool CGpsEasyStartSurveyWizard::FinishPage() {
  const DialogId page = GetCurrentPageId();
  if (page == kRoverPageId) {
    m_roverAntenna = m_roverPage.m_antenna;
    return IsSettingUpBase() ? SetUpRoverReceiver() : SetUpRover();
  }
  if (page == kBasePointPageId) {
    if (!TakeBasePointName(m_basePointPage)) return false;
    if (!SetUpBase() || !StoreBasePoint(false) || !RecordBaseAtKnownPoint()) return false;
    // The surveyor sees the base at work before leaving it, on its logging where it logs to the data collector.
    bool toCollector = false;
    const bool logsHere = m_basePage.m_loggingInterval != RawLoggingInterval::kNoLogging &&
                          rtkIsLoggingSetToHandHeld(ActiveReceiver(), toCollector) == rtkReceiverError::Ok &&
                          toCollector;
    // Only shown: whether the link outlived the status screen is for a caller that goes on with it.
    std::ignore = ShowGnssStatus(this, logsHere ? gnss_status_tabs::kStaticKinematic : gnss_status_tabs::kReceiver);
    return true;
  }
  if (page == kRoverBasePointPageId) {
    return TakeBasePointName(m_roverBasePointPage) && TakeRoverBaseAntenna() && SetUpRover();
  }
  if (page == kStatusPageId) {
    if (CanUseOnePointCalibration(m_job.Document(), m_basePointName)) return SolveOnePointCalibration();
    return CreateSiteProjectionAtBase() && FitSiteHeightsToTheBase();
  }
  if (page == kCheckPageId) return FinishCalibrationCheck();
  if (page == kNvqPageId) {
    m_roverAntenna = m_nvqPage.m_antenna;
    return SetUpCorrectionServiceRover();
  }
  if (page == kResultsPageId) {
    if (HasCalibrationChanged() && !StoreCalibration()) return false;
    ApplyCalibrationPointUse();
    return true;
  }
  return false;
}

// A calibration point without a GNSS reduction cannot carry the base: its GNSS partner does.
bool CGpsEasyStartSurveyWizard::TakeBasePointName(CGpsEasyStartSurveySelectBasePointPage& page) {
  m_basePointName = page.GetBasePointName();
  const CPointRecord* point = FindPoint(m_job, m_basePointName);
  if (!point || !point->IsCalibrationPoint() || point->HasGeodeticPosition()) return true;
  const QString partner = point->GetCalibrationPartnerText();
  if (partner.isEmpty() || !FindPoint(m_job, partner)) return true;
  MessageBoxTextType(FormatResourceStringValue(TextId{6609}, m_basePointName, partner), MessageStyle::Error);
  m_basePointName = partner;
  page.SetBasePointName(partner);
  return false;
}

// --- Receiver set-up ---------------------------------------------------------------------------------------------

bool CGpsEasyStartSurveyWizard::SetUpBase() {
  if (!HasSingleStationCandidate() && WarnBaseChange()) return false;
  return ResolveBaseLocation() && ChooseQbsnMountPoint() && SetUpBaseReceiver();
}

// A base that sends to the correction service does so under the mount point that the surveyor names here.
bool CGpsEasyStartSurveyWizard::ChooseQbsnMountPoint() {
  const ReceiverHandle receiver = ActiveReceiver();
  CSurveySettingsBlock settings;
  // Settings that cannot be read say nothing of the mode, so the step is not passed over on them.
  if (!CheckRtkResult(rtkGetSurveySettings(receiver, settings))) return false;
  if (settings.m_baseNetworkMode != kCorrectionServiceBaseMode) return true;
  const CSuspendWizTimer paused(*this);
  CGnssQbsnMountPoint dialog(this);
  dialog.m_mountPoint = m_basePointName;
  if (dialog.DoModal() != DialogResult::Ok) {
    MessageBoxByIdType(kNoMountPoint, MessageStyle::Error);
    return false;
  }
  settings.m_casterBaseMountPoint = dialog.m_mountPoint;
  return CheckRtkResult(rtkSetSurveySettings(receiver, settings));
}

bool CGpsEasyStartSurveyWizard::WarnBaseChange() {
  const CPointRecord* point = FindPoint(m_job, m_basePointName);
  // The job's GNSS positions, not its current setup, which a base set up anew has just ended.
  if (!m_job.Document().SetupRecords().HasGnssData()) return false;
  if (point && (point->HasGeodeticPosition() || CanTransform(m_job))) return false;
  StopStatusTimer();
  const bool cancelled =
      MessageBoxByIdType(kBaseChangeWarning, MessageStyle::OkCancel | MessageStyle::Warning) != DialogResult::Ok;
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  return cancelled;
}

bool CGpsEasyStartSurveyWizard::ResolveBaseLocation() {
  m_storeAsGnssPoint = false;
  LatLngHt candidate;
  const DialogId page = GetCurrentPageId();
  if (page == kBasePointPageId) {
    if (IsSettingUpBase()) candidate = m_basePagePosition;
  } else if (page == kRoverBasePointPageId || page == kRoverPageId) {
    candidate = LoweredBy(m_receivedBasePosition, m_baseAntenna);
  } else {
    return false;
  }
  if (m_basePointKind == 0) {
    m_baseSetupPosition = candidate;
    m_storeAsGnssPoint = IsSettingUpBase() && !HasSingleStationCandidate();
    return true;
  }
  const CPointRecord* point = FindPoint(m_job, m_basePointName);
  if (!point) return false;
  // A known point with a position of its own on the ellipsoid, or one that the job's coordinate system gives its grid
  // coordinates, is where the base stands, unless the receiver is far from it and the surveyor thinks again.
  if (point->HasGeodeticPosition()) return TakeKnownBasePosition(GeodeticOf(*point), candidate);
  if (point->HasHorizontal() && CanTransform(m_job)) {
    const std::optional<LatLngHt> known = GeodeticOfGridPoint(m_job, *point, candidate);
    if (!known) {
      MessageBoxTextType(m_job.Setup().GetProjectionEngine().GetErrorText(), MessageStyle::Error);
      return false;
    }
    if (!known->IsValid()) {
      MessageBoxByIdType(kNoConvertedBasePosition, MessageStyle::Error);
      return false;
    }
    return TakeKnownBasePosition(*known, candidate);
  }
  // Without a coordinate system the base stands where the receiver is, and the calibration places it on the grid.
  m_baseSetupPosition = candidate;
  m_storeAsGnssPoint = IsSettingUpBase();
  return true;
}

bool CGpsEasyStartSurveyWizard::TakeKnownBasePosition(const LatLngHt& known, const LatLngHt& candidate) {
  if (candidate.IsValid() && !IsGeodeticWithinTolerance(known, candidate, kBaseFromReceiverMetres)) {
    StopStatusTimer();
    const QString warning = FormatResourceStringValue(
        kBaseFarFromReceiver, FormatDistanceWithUnit(kBaseFromReceiverMetres, UnitText::JobUnit), m_basePointName);
    const bool goOn = MessageBoxTextType(warning, MessageStyle::OkCancel | MessageStyle::Warning) == DialogResult::Ok;
    // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the
    // surveyor to see, and nothing is stored from a poll that never came.
    std::ignore = StartStatusTimer();
    if (!goOn) return false;
  }
  m_baseSetupPosition = known;
  return true;
}

bool CGpsEasyStartSurveyWizard::SetUpBaseReceiver() {
  const ReceiverHandle receiver = ActiveReceiver();
  m_baseLoggingName.clear();
  m_baseLogsToCollector = false;
  m_baseReceiverInfo = {};
  CRtkInputData input;
  input.m_baseAntenna = m_baseAntenna;
  input.m_collectionAntenna = m_baseAntenna;
  input.m_siteName = m_basePointName;
  input.m_basePosition = m_baseSetupPosition;
  input.m_loggingIntervalSeconds = m_basePage.m_loggingInterval;
  RawLoggingInterval::Set(m_basePage.m_loggingInterval);
  if (!CheckRtkResult(rtkSetReceiverAntenna(receiver, m_baseAntenna))) return false;
  CRtkPositionOutputData position;
  StopStatusTimer();
  const rtkReceiverError result = SetUpBaseLink(receiver, input, position);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  if (result == rtkReceiverError::MemoryNotReady && KeepsFiles(receiver)) return OfferReceiverFiles();
  if (result != rtkReceiverError::Ok) {
    // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
    std::ignore = CheckRtkResult(result);
    if (result == rtkReceiverError::BaseSetupRefused) {
      m_basePage.ResetAveraging();
      if (GetCurrentPageId() == kBasePointPageId) OnBack();
    }
    return false;
  }
  if (!CheckRtkResult(rtkGetReceiverInfo(receiver, m_baseReceiverInfo))) return false;
  m_baseLoggingName = input.m_fileName;
  if (m_basePage.m_loggingInterval != RawLoggingInterval::kNoLogging) {
    std::ignore = rtkIsLoggingSetToHandHeld(receiver, m_baseLogsToCollector);
  }
  PlayFeedbackSound(FeedbackSound::Success);
  m_baseReceiverName = rtkGetActiveInstrumentName();
  return RecordBaseReceiver();
}

// A receiver whose memory cannot take the raw data is not set up; the files of one that keeps them are offered for
// clearing out first.
bool CGpsEasyStartSurveyWizard::OfferReceiverFiles() {
  const CSuspendWizTimer paused(*this);
  CRxFileManagmentDlg(m_job, RxFileLocation::Receiver, this).DoModal();
  return false;
}

bool CGpsEasyStartSurveyWizard::RecordBaseReceiver() {
  const std::optional<GnssReceiverIdentity> identity = IdentityOf(m_baseReceiverName, m_baseReceiverInfo);
  return identity && Gnss(m_job).SetGnssBaseReceiver(*identity, m_baseLoggingName);
}

bool CGpsEasyStartSurveyWizard::ConnectRoverAfterBase() {
  StopStatusTimer();
  if (!rtkStandaloneBase(ActiveReceiver())) {
    for (;;) {
      if (!PromptGnssConnection(GnssConnectionKind::RoverForJobBase)) break;
      if (InitializeRover()) {
        m_job.Settings().SetActiveReceiverName(rtkGetActiveInstrumentName());
        // The rover has just been started, so the receiver whose antenna is read is there and the read cannot fail.
        std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), m_roverAntenna);
        // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the
        // surveyor to see, and nothing is stored from a poll that never came.
        std::ignore = StartStatusTimer();
        return true;
      }
      if (MessageBoxByIdType(kRoverNotConnected, MessageStyle::RetryCancel | MessageStyle::Error) !=
          DialogResult::Retry)
        break;
    }
  }
  // Without a rover the base is only stored.
  if (StoreBasePoint(false) && RecordBaseAtKnownPoint()) {
    PlayFeedbackSound(FeedbackSound::Success);
    // Only shown: whether the link outlived the status screen is for a caller that goes on with it.
    std::ignore = ShowGnssStatus(this);
  }
  CloseDialog(DialogResult::Cancel);
  return false;
}

bool CGpsEasyStartSurveyWizard::InitializeRover() {
  const ReceiverHandle receiver = ActiveReceiver();
  m_receivedBasePosition = {};
  m_knownBaseAntenna = {};
  m_status.InitBase();
  rtkSetUseRTCM3Transform(receiver, UsesRealTimeDatum(m_job));
  if (!CheckRtkResult(rtkTurnReceiverToOffMode(receiver))) return false;
  if (!CheckRtkResult(InitializeRoverLink(receiver))) return false;
  m_roverStartTime = 0;
  return true;
}

PageChoice CGpsEasyStartSurveyWizard::LeaveRoverPage() {
  StopStatusTimer();
  if (MessageBoxByIdType(kLeaveRoverPage, MessageStyle::OkCancel | MessageStyle::Question) != DialogResult::Ok) {
    // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the
    // surveyor to see, and nothing is stored from a poll that never came.
    std::ignore = StartStatusTimer();
    return kStayOnPage;
  }
  std::ignore = rtkAbortRoverInitialization(ActiveReceiver());  // the next start begins afresh
  if (!ReturnToBaseReceiver()) return kStayOnPage;
  const CWizardCEPage* current = GetCurrentPage();
  return current && current->GetBackPageId() != DialogId{} ? PageChoice(current->GetBackPageId()) : kStayOnPage;
}

// The base receiver is connected again, so that the surveyor can set the base up otherwise.
bool CGpsEasyStartSurveyWizard::ReturnToBaseReceiver() {
  StopStatusTimer();
  const QString base = Gnss(m_job).GetBaseReceiverName();
  if (base.isEmpty()) return false;
  const QString rover = rtkGetActiveInstrumentName();
  if (!ActivateReceiver(base) || !OpenReceiverPort(GetSettings(), true)) {
    if (!ActivateReceiver(rover) || !OpenReceiverPort(GetSettings(), true)) {
      CloseDialog(DialogResult::Cancel);
      return false;
    }
  }
  // A receiver's port has just been opened, so the receiver whose antenna is read is there and the read cannot fail.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), m_baseAntenna);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  return true;
}

bool CGpsEasyStartSurveyWizard::SetUpRover() {
  return ResolveBaseLocation() && SetUpRoverReceiver();
}

bool CGpsEasyStartSurveyWizard::SetUpRoverReceiver() {
  const ReceiverHandle receiver = ActiveReceiver();
  if (!CheckRtkResult(rtkGetReceiverInfo(receiver, m_roverReceiverInfo))) return false;
  const QString serial = rtkGetSerialNumber(receiver);
  CRtkInputData input;
  input.m_collectionAntenna = m_roverAntenna;
  input.m_collectionAntenna.m_brand = serial;
  input.m_baseAntenna = m_baseAntenna;
  input.m_baseAntenna.m_brand = serial;
  input.m_basePosition = m_baseSetupPosition;
  input.m_loggingIntervalSeconds = m_roverPage.m_loggingInterval;
  input.m_useRtcmTransformation = UsesRealTimeDatum(m_job);
  RawLoggingInterval::Set(m_roverPage.m_loggingInterval);
  StopStatusTimer();
  const rtkReceiverError result = rtkRoverReceiverSet(receiver, input);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  if (result == rtkReceiverError::MemoryNotReady && KeepsFiles(receiver)) return OfferReceiverFiles();
  if (!CheckRtkResult(result)) return false;
  m_loggingName = input.m_fileName;
  if (!StoreBasePoint(true)) return false;
  m_roverReceiverName = rtkGetActiveInstrumentName();
  return RecordBaseSetup();
}

bool CGpsEasyStartSurveyWizard::SetUpCorrectionServiceRover() {
  const ReceiverHandle receiver = ActiveReceiver();
  if (!CheckRtkResult(rtkGetReceiverInfo(receiver, m_roverReceiverInfo))) return false;
  CRtkInputData input;
  input.m_collectionAntenna = m_roverAntenna;
  input.m_collectionAntenna.m_brand = rtkGetSerialNumber(receiver);
  input.m_loggingIntervalSeconds = m_nvqPage.m_loggingInterval;
  input.m_useRtcmTransformation = UsesRealTimeDatum(m_job);
  RawLoggingInterval::Set(m_nvqPage.m_loggingInterval);
  StopStatusTimer();
  const rtkReceiverError result = rtkRoverReceiverSet(receiver, input);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = StartStatusTimer();
  if (result == rtkReceiverError::MemoryNotReady && KeepsFiles(receiver)) return OfferReceiverFiles();
  if (!CheckRtkResult(result)) return false;
  m_loggingName = input.m_fileName;
  m_roverReceiverName = rtkGetActiveInstrumentName();
  const std::optional<GnssReceiverIdentity> identity = IdentityOf(m_roverReceiverName, m_roverReceiverInfo);
  if (!identity || !Gnss(m_job).SetGnssRoverReceiver(*identity, m_loggingName)) return false;
  Gnss(m_job).m_roverAntenna = m_roverAntenna;
  return true;
}

bool CGpsEasyStartSurveyWizard::HasBasePosition() const {
  return m_status.m_error == rtkReceiverError::Ok && m_status.m_basePosition.IsValid();
}

std::optional<bool> CGpsEasyStartSurveyWizard::CheckFirstBaseData(bool qtrXNamesNoBase) {
  if (!HasBasePosition()) return false;
  if (m_roverStartTime == 0) {
    m_roverStartTime = Now();
    Clock::Sleep(kFirstBaseSettle);
    return false;
  }
  const ReceiverHandle receiver = ActiveReceiver();
  RoverNetworkMode network = RoverNetworkMode::SingleBase;
  std::ignore = rtkGetRoverNetworkMode(receiver, network);
  if (network != RoverNetworkMode::Vrs) return std::nullopt;
  // A network names its virtual base in the corrections, or not at all; it is not waited for for ever.
  if (Now() - m_roverStartTime > kNetworkBaseWaitMs) return true;
  rtkBaseType type = rtkBaseType::Unknown;
  if (!CheckRtkResult(rtkGetBaseType(receiver, type), true) || type != rtkBaseType::VirtualReference) return false;
  bool rtcm = false;
  std::ignore = rtkGetIsRtcmCorrections(receiver, rtcm);
  // Neither RTCM nor QTR X corrections name the network's station.
  const bool qtrX = qtrXNamesNoBase && rtkGetCorrectionFormat(receiver) == CorrectionFormat::QtrX;
  return rtcm || qtrX || !m_status.m_baseName.isEmpty();
}

bool CGpsEasyStartSurveyWizard::IsBaseReady() {
  if (const std::optional<bool> settled = CheckFirstBaseData(true)) return *settled;
  const ReceiverHandle receiver = ActiveReceiver();
  if (Now() - m_roverStartTime <= rtkGetBaseAntennaDelay(receiver)) return false;
  if (rtkReturnReceiverStatus(receiver, m_status) != rtkReceiverError::Ok) return false;
  return HasBasePosition();
}

// The receiver reports the base's antenna only some time after its position; the surveyor sees the wait.
bool CGpsEasyStartSurveyWizard::WaitForBasePosition() {
  if (const std::optional<bool> settled = CheckFirstBaseData(false)) return *settled;
  const ReceiverHandle receiver = ActiveReceiver();
  const std::uint32_t delay = rtkGetBaseAntennaDelay(receiver);
  if (delay == 0) return true;
  {
    CCancelDialog progress(this);
    progress.SetNoCancel();
    progress.Create(LoadResourceString(kWaitingForBaseTitle), LoadResourceString(kWaitingForBaseText), true, 0,
                    static_cast<int>(delay));
    Clock::Sleep(kFirstBaseSettle);
    for (std::uint32_t waited = Now() - m_roverStartTime; waited < delay; waited = Now() - m_roverStartTime) {
      progress.SetProgress(static_cast<int>(waited));
      progress.PumpDialogMessages();
      Clock::Sleep(kBaseDelayStep);
    }
    progress.Close();
  }
  if (const rtkReceiverError result = rtkReturnReceiverStatus(receiver, m_status); result != rtkReceiverError::Ok) {
    // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
    std::ignore = CheckRtkResult(result);
    return false;
  }
  return HasBasePosition();
}

bool CGpsEasyStartSurveyWizard::RereadChangedBase() {
  const CWaitCursor waiting;
  const ReceiverHandle receiver = ActiveReceiver();
  m_status = {};
  for (int read = 0; read < kChangedBaseReads; ++read) {
    Clock::Sleep(kChangedBaseReadInterval);
    std::ignore = rtkReturnReceiverStatus(receiver, m_status);
    if (WaitForBasePosition()) break;
  }
  if (!HasBasePosition()) {
    MessageBoxByIdType(kChangedBaseUnread, MessageStyle::Error);
    CloseWithCancel();
    return false;
  }
  m_receivedBasePosition = m_status.m_basePosition;
  m_knownBaseAntenna = m_status.m_baseAntenna;
  m_roverBasePointPage.m_baseAntenna = m_status.m_baseAntenna;
  return true;
}

bool CGpsEasyStartSurveyWizard::CheckBaseLocation() {
  if (HorizontalDistance(m_status.m_basePosition, m_baseSetupPosition) <= kSameBaseMetres) {
    m_baseChanged = false;
    return true;
  }
  Gnss(m_job).ClearGnssSetup();
  StopStatusTimer();
  const bool keep = AskYesNo(LoadResourceString(kBaseMoved), LoadResourceString(kKeepMovedBase),
                             LoadResourceString(kCancelMovedBase));
  if (keep) {
    m_baseChanged = true;
    // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the
    // surveyor to see, and nothing is stored from a poll that never came.
    std::ignore = StartStatusTimer();
    return true;
  }
  CloseWithCancel();
  return false;
}

// --- Base identification -----------------------------------------------------------------------------------------

// A receiver that cannot tell the base's kind yet, as while it is busy, is asked again as long as the surveyor wants.
bool CGpsEasyStartSurveyWizard::ReadBaseType(rtkBaseType& type) {
  const ReceiverHandle receiver = ActiveReceiver();
  for (rtkReceiverError read = rtkGetBaseType(receiver, type); read != rtkReceiverError::Ok;
       read = rtkGetBaseType(receiver, type)) {
    const CSuspendWizTimer paused(*this);
    if (!PromptRetryOnRtkError(read)) return false;
  }
  return type != rtkBaseType::Unknown;
}

bool CGpsEasyStartSurveyWizard::IdentifyBase() {
  const ReceiverHandle receiver = ActiveReceiver();
  RoverNetworkMode network = RoverNetworkMode::SingleBase;
  std::ignore = rtkGetRoverNetworkMode(receiver, network);
  rtkBaseType type = rtkBaseType::Unknown;
  if (!ReadBaseType(type)) {
    CloseWithCancel();
    return false;
  }
  m_baseSearchSkipped = m_networkBase = m_baseFoundInJob = false;
  m_matchingPoints.clear();
  m_matchingStations.clear();
  if (network == RoverNetworkMode::Vrs && type == rtkBaseType::VirtualReference) {
    m_baseSearchSkipped = true;
    return true;
  }
  m_networkBase = network == RoverNetworkMode::Vrs;
  if (m_networkBase) {
    // A network's own station is known only where a job point stands exactly under its antenna, which the point
    // gives when the network does not say.
    const QString atBase = FindBasePointAtPosition(m_job.Document(), m_receivedBasePosition, m_knownBaseAntenna);
    if (!atBase.isEmpty()) m_matchingPoints = {atBase};
    m_baseFoundInJob = !atBase.isEmpty();
  } else {
    const LatLngHt candidate = LoweredBy(m_receivedBasePosition, m_knownBaseAntenna);
    m_matchingPoints = FindJobPointsNearPosition(m_job.Document(), candidate, kBasePointMetres);
    if (!m_matchingPoints.isEmpty()) {
      const CPointRecord* first = FindPoint(m_job, m_matchingPoints.front());
      const CLocation at(candidate.latitude, candidate.longitude, candidate.height);
      m_baseFoundInJob = first && first->IsAt(at, kSamePlaceMetres);
    }
  }
  if (!m_baseFoundInJob) {
    const CLocation received(m_receivedBasePosition.latitude, m_receivedBasePosition.longitude,
                             m_receivedBasePosition.height);
    GetGnssRefStationManager().FindStationsAt(received, m_knownBaseAntenna, m_matchingStations);
  }
  return true;
}

// A job whose point names are numbers names its bases by numbers too.
QString CGpsEasyStartSurveyWizard::FirstNameOfKind(const QString& name) const {
  return m_job.Document().m_alphanumericPointNames ? name : QStringLiteral("1");
}

const CGnssRefStnData* CGpsEasyStartSurveyWizard::FindReferenceStationAt(const QString& pointName,
                                                                         const LatLngHt& position) const {
  const CGnssRefStationManager& stations = GetGnssRefStationManager();
  if (const CGnssRefStnData* job = stations.FindStationByPointName(pointName)) return job;
  if (m_matchingStations.size() != 1) return nullptr;
  const CGnssRefStnData* stored = stations.FindStationByName(m_matchingStations.front());
  if (!stored) return nullptr;
  const LatLngHt at = LatLngOf(stored->GetPosition());
  return HorizontalDistance(at, position) <= kSamePlaceMetres ? stored : nullptr;
}

bool CGpsEasyStartSurveyWizard::HasSingleStationCandidate() const {
  return m_matchingPoints.isEmpty() && m_basePointKind == 0 && m_matchingStations.size() == 1;
}

// A base named by a known station is taken as it comes when the antenna it broadcasts agrees with the station's.
bool CGpsEasyStartSurveyWizard::IsBaseAntennaConfirmed() const {
  if (m_baseSearchSkipped) return true;
  const CGnssRefStnData* station = nullptr;
  if (m_baseFoundInJob) {
    station = FindReferenceStationAt(m_matchingPoints.front(), m_receivedBasePosition);
  } else {
    if (m_matchingStations.size() != 1 || FindPoint(m_job, m_matchingStations.front())) return false;
    station = GetGnssRefStationManager().FindStationByName(m_matchingStations.front());
  }
  if (!station) return false;
  const double stationAntenna = station->GetAntenna().AntennaHeightBroadcastPc();
  if (m_knownBaseAntenna.IsSet()) {
    return std::abs(stationAntenna - m_knownBaseAntenna.AntennaHeightBroadcastPc()) < kAntennaAgreementMetres;
  }
  const double offset = m_receivedBasePosition.height - station->GetPosition().z;
  return std::abs(offset - stationAntenna) < kAntennaAgreementMetres;
}

void CGpsEasyStartSurveyWizard::AdoptIdentifiedBase() {
  if (m_baseSearchSkipped) {
    m_basePointKind = 0;
    m_basePointName = m_job.Document().GetNextPointName(FirstNameOfKind(kVirtualBaseName));
    if (m_knownBaseAntenna.IsSet()) {
      m_baseAntenna = m_knownBaseAntenna;
    } else {
      m_baseAntenna = {};
      m_baseAntenna.SetUnknownAntenna(0);
    }
  } else if (m_baseFoundInJob) {
    m_basePointKind = 1;
    m_basePointName = m_matchingPoints.front();
    if (const CGnssRefStnData* station = FindReferenceStationAt(m_basePointName, m_receivedBasePosition)) {
      m_baseAntenna = station->GetAntenna();
    }
  } else if (m_matchingStations.size() == 1) {
    m_basePointKind = 0;
    const QString& name = m_matchingStations.front();
    m_basePointName =
        m_job.Document().m_alphanumericPointNames ? name : m_job.Document().GetNextPointName(QStringLiteral("1"));
    if (const CGnssRefStnData* station = GetGnssRefStationManager().FindStationByName(name)) {
      m_baseAntenna = station->GetAntenna();
    }
  }
}

// --- Base point and records --------------------------------------------------------------------------------------

bool CGpsEasyStartSurveyWizard::StoreBasePoint(bool withReceiver) {
  CCorvaneDoc& document = m_job.Document();
  rtkBaseType type = rtkBaseType::ThisReceiver;
  if (withReceiver && (!CheckRtkResult(rtkGetBaseType(ActiveReceiver(), type)) || type == rtkBaseType::Unknown)) {
    MessageBoxTextType(rtkGetErrorString(rtkReceiverError::Busy), MessageStyle::Error);
    return false;
  }
  m_storedVirtualBase = type == rtkBaseType::VirtualReference;
  const QString lastStored = document.m_lastPointName;
  if (m_basePointKind == 0) {
    const CPointRecord* point = StoreBaseAsNewPoint(m_basePointName, true);
    if (!point) return false;
    m_basePointName = point->GetName();
  } else if (m_basePointKind == 1) {
    const CPointRecord* point = FindPoint(m_job, m_basePointName);
    if (!point) return false;
    if (IsCalibrationBase()) {
      // A grid point whose geodetic position the job's own site works out is no mark for the site's base: only a
      // position from GNSS, or one keyed in as geodetic, is.
      if (!point->HasReduction() && !point->IsKeyedInGeodetic()) {
        point = TakeIntoJobForPairing(*point);
        if (!point) return false;
        const CPointRecord* companion = StoreGnssCompanion(*point);
        if (!companion) return false;
        m_basePointName = companion->GetName();
      }
    } else if (NeedsGnssCompanion(*point)) {
      const CPointRecord* companion = StoreBaseWithPrompt(point->GetName() + kGnssCompanionSuffix);
      if (!companion) return false;
      m_basePointName = companion->GetName();
    }
  } else {
    return false;
  }

  if (Gnss(m_job).IsGnssBaseSameAs(m_basePointName, m_baseAntenna)) {
    // A history note; the base records say which base the job uses.
    std::ignore = document.AddNote(NoteType::Program, FormatResourceStringValue(kSameBaseNote, m_basePointName));
  } else {
    // A base receiver set up here stays recorded.
    Gnss(m_job).ClearGnssBaseSetup(!IsSettingUpBase());
  }
  // The base is recorded as the rover heard it, its antenna too, however little of the antenna the receiver tells (a
  // board may give its height alone): the rover's later reads are compared with just that.
  const bool heard = m_receivedBasePosition.IsValid();
  const LatLngHt started = heard ? m_receivedBasePosition : m_baseSetupPosition;
  Gnss(m_job).m_startedBasePosition = CLocation(started.latitude, started.longitude, started.height);
  Gnss(m_job).m_startedBaseAntenna = heard ? m_knownBaseAntenna : m_baseAntenna;
  RecordLogFilesOnCollector(withReceiver);
  // The baselines that the output is sent from now on refer to the last base that it was sent.
  const CPointRecord* base = FindPoint(m_job, m_basePointName);
  if (!base) return false;
  // A refusal is told with the status timer paused, which runs on afterwards only when it ran before.
  const bool updating = IsUpdating();
  StopStatusTimer();
  const bool sent = SendGnssBaseToDataOutput(*base, m_baseAntenna);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  if (updating) std::ignore = StartStatusTimer();
  if (!sent) return false;
  document.m_lastPointName = lastStored;
  // A base far from the site calibration, or without one outside the area of the job's projection, puts every point
  // measured from it as far off: it is told as it is set up, once a survey with the rover's points.
  TellIfFarFromSite(document, m_basePointName);
  return true;
}

// Raw data logged to the data collector is processed later with the job, which names the files it needs.
void CGpsEasyStartSurveyWizard::RecordLogFilesOnCollector(bool withReceiver) {
  if (IsSettingUpBase() && m_baseLogsToCollector) RecordPostProcessingFile(m_job.Document(), m_baseLoggingName);
  if (!withReceiver || m_roverPage.m_loggingInterval == RawLoggingInterval::kNoLogging) return;
  bool toCollector = false;
  if (rtkIsLoggingSetToHandHeld(ActiveReceiver(), toCollector) == rtkReceiverError::Ok && toCollector)
    RecordPostProcessingFile(m_job.Document(), m_loggingName);
}

// A base in a local system that the job cannot yet put on the grid, or that is a site, starts or extends the
// calibration: its point pairs with a GNSS companion.
bool CGpsEasyStartSurveyWizard::IsCalibrationBase() const {
  const CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  const bool localisation = engine.GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization);
  return localisation && (!IsGridAvailable() || engine.IsSiteRecord());
}

// Elsewhere the GNSS base must stand on a point with a position from GNSS: a grid point keyed in, or one held only in
// memory without a GNSS position, gets a companion beside it.
bool CGpsEasyStartSurveyWizard::NeedsGnssCompanion(const CPointRecord& point) const {
  if (point.IsTemporary()) return !point.HasGeodeticPosition();
  return point.IsKeyedIn() && !point.IsKeyedInGeodetic();
}

// A calibration pair is kept in the job, so a point that the job holds only in memory, such as one of a linked
// file, becomes a point of the job before it is paired.
const CPointRecord* CGpsEasyStartSurveyWizard::TakeIntoJobForPairing(const CPointRecord& point) {
  if (!point.IsTemporary()) return &point;
  const CSuspendWizTimer paused(*this);
  QString stored;
  if (!KeyInPointWithDialog(m_job, FindPoint(m_job, point.GetName()), stored)) return nullptr;
  m_basePointName = stored;
  return FindPoint(m_job, stored);
}

// In a local system the companion and the known point become a calibration pair, on which the job's coordinate system
// starts when it has none.
CPointRecord* CGpsEasyStartSurveyWizard::StoreGnssCompanion(const CPointRecord& known) {
  const QString knownName = known.GetName();
  const bool horizontal = known.HasHorizontal();
  const bool vertical = known.HasElevation();
  const geodesy::GridPoint grid{known.GetNorthing(), known.GetEasting()};
  CPointRecord* companion = StoreBaseAsNewPoint(knownName + kGnssCompanionSuffix, false);
  if (!companion) return nullptr;
  CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  if (engine.GetHorizontalMode() != static_cast<int>(HorizontalProjectionMode::Localization)) return companion;
  if (!horizontal && !vertical) return companion;
  const QString name = companion->GetName();
  JobCalibrationPairs pairs(m_job.Document());
  if (!pairs.AddCalibrationPair(knownName, name, false) || !pairs.SetCalibrationHorizontal(name, horizontal) ||
      !pairs.SetCalibrationVertical(name, vertical)) {
    return nullptr;
  }
  if (engine.HasNoProjection() && horizontal) {
    const LocalizationBase at{m_baseSetupPosition.latitude, m_baseSetupPosition.longitude, m_baseSetupPosition.height};
    if (!engine.CreateSiteFromPosition(at, grid, name, true)) return nullptr;
  }
  return FindPoint(m_job, name);
}

CPointRecord* CGpsEasyStartSurveyWizard::StoreBaseAsNewPoint(const QString& name, bool quiet) {
  return m_storeAsGnssPoint ? StoreBaseAsGnssPoint(name, quiet) : StoreBaseAsKeyedPoint(name, quiet);
}

// The base set up here is stored as a GNSS position of the base receiver, with the quality of the last status. The
// surveyor confirms a name other than the one chosen, and every name where the caller is not quiet.
CPointRecord* CGpsEasyStartSurveyWizard::StoreBaseAsGnssPoint(const QString& name, bool quiet) {
  const bool taken = FindPoint(m_job, name) != nullptr;
  CNewGpsPoint builder(m_job.Document(), taken ? m_job.Document().GetNextPointName(name) : name,
                       LoadResourceString(kGnssBaseDescription));
  builder.m_prompts = {};
  if (taken || !quiet) builder.m_promptTitle = taken ? kGnssBaseNameTakenTitle : kGnssBaseTitle;
  CRtkPositionOutputData position;
  {
    const std::lock_guard lock(m_statusLock);
    position.m_qualityControl = m_status.m_qualityControl;
  }
  position.m_error = rtkReceiverError::Ok;
  position.m_position = m_baseSetupPosition;
  if (!JobPointStore(m_job.Document()).StoreGnssPosition(builder, position, taken || !quiet, nullptr)) {
    builder.ReportIfNotWritten();
    return nullptr;
  }
  CPointRecord* stored = builder.FindNamedPoint();
  // The base point is stored; the note only says how it was found.
  if (stored)
    std::ignore =
        m_job.Document().AddNote(NoteType::Program, LoadResourceString(kGnssBaseNote), stored->GetMetaDataId());
  return stored;
}

CPointRecord* CGpsEasyStartSurveyWizard::StoreBaseAsKeyedPoint(const QString& name, bool quiet) {
  const bool taken = FindPoint(m_job, name) != nullptr;
  CPointRecord* stored = taken || !quiet ? StoreBaseAsConfirmedPoint(name, quiet && m_storedVirtualBase, std::nullopt)
                                         : StoreBaseAsNamed(name, quiet);
  if (!stored) return nullptr;
  // The base point is stored; the note only says how it was found.
  std::ignore = m_job.Document().AddNote(NoteType::Program,
                                         LoadResourceString(IsSettingUpBase() ? kBaseNoteSetUp : kBaseNoteFound),
                                         stored->GetMetaDataId());
  return stored;
}

// The base under the name chosen for it, which no point of the job has.
CPointRecord* CGpsEasyStartSurveyWizard::StoreBaseAsNamed(const QString& name, bool quiet) {
  const CLocation position(m_baseSetupPosition.latitude, m_baseSetupPosition.longitude, m_baseSetupPosition.height);
  CNewKeyinPoint point(m_job.Document(), name, LoadResourceString(kBasePointDescription), position,
                       CoordinateKind::Geodetic);
  point.m_geodeticPosition = position;
  point.m_classification = PointClassification::FromBase;
  // A network's virtual base stands on no mark: its point goes on a layer of its own.
  if (quiet && m_storedVirtualBase) point.m_layerId = VirtualBaseLayer();
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) point.ReportIfNotWritten();
  return stored;
}

// A base whose name another point has, or one that the surveyor is to name, is stored once the surveyor confirms it,
// under the next free name, after being told why where there is a reason to give.
CPointRecord* CGpsEasyStartSurveyWizard::StoreBaseAsConfirmedPoint(const QString& name, bool onVirtualBaseLayer,
                                                                   std::optional<TextId> reason) {
  const bool taken = FindPoint(m_job, name) != nullptr;
  const CLocation position(m_baseSetupPosition.latitude, m_baseSetupPosition.longitude, m_baseSetupPosition.height);
  CNewCogoPointPromptAll point(m_job.Document(), m_job.Document().GetNextPointName(name),
                               LoadResourceString(kBasePointDescription), position);
  point.m_coordinateKind = CoordinateKind::Geodetic;
  point.m_geodeticPosition = position;
  point.m_promptTitle = LoadResourceString(taken ? kGnssBaseNameTakenTitle : kBaseCompanionTitle);
  if (onVirtualBaseLayer) point.m_layerId = VirtualBaseLayer();
  const bool updating = IsUpdating();
  StopStatusTimer();
  if (reason) MessageBoxOptional(*reason);
  const bool confirmed = JobPointStore(m_job.Document()).PromptForPointData(point);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  if (updating) std::ignore = StartStatusTimer();
  return confirmed ? JobPointStore(m_job.Document()).StorePoint(point, PointClassification::FromBase) : nullptr;
}

CDbId CGpsEasyStartSurveyWizard::VirtualBaseLayer() const {
  return m_job.Document().FindOrCreateLayer(LoadResourceString(kVirtualBaseLayer), true, false);
}

// The companion of a known point is always named by the surveyor, after being told why it is stored.
CPointRecord* CGpsEasyStartSurveyWizard::StoreBaseWithPrompt(const QString& name) {
  CPointRecord* stored = StoreBaseAsConfirmedPoint(name, false, kGnssCompanionStored);
  // The point is stored; the note only says where it came from.
  if (stored)
    std::ignore =
        m_job.Document().AddNote(NoteType::Program, LoadResourceString(kGnssCompanionStored), stored->GetMetaDataId());
  return stored;
}

bool CGpsEasyStartSurveyWizard::RecordBaseSetup() {
  GnssSetup& gnss = Gnss(m_job);
  if (!gnss.HasGnssBase()) {
    if (!FindPoint(m_job, m_basePointName)) return false;
    if (!gnss.SetGnssBaseAntenna(m_baseAntenna, AntennaMeasureType::Raw)) return false;
    const ReceiverHandle rover = rtkGetInstrument(m_roverReceiverName);
    CSurveySettingsBlock settings;
    rtkGetSurveySettings(rover, settings);
    GnssBaseLink link = GnssBaseLinkFromSettings(settings);
    // A rover that finds the format on its link is left to it by its settings; the base sends the one it found.
    link.corrections = rtkGetCorrectionFormatString(rtkGetCorrectionFormat(rover));
    // A virtual base stands on no mark, so the job does not offer its point as a reference station later.
    if (m_storedVirtualBase) link.networkMode = GnssBaseLink::kVirtualBase;
    if (!gnss.SetGnssBase(m_basePointName, link, !IsSettingUpBase())) return false;
    // A history note; the base records say which base the job uses.
    if (m_baseChanged) std::ignore = m_job.Document().AddNote(NoteType::Program, LoadResourceString(kBaseNoteChanged));
  }
  const std::optional<GnssReceiverIdentity> identity = IdentityOf(m_roverReceiverName, m_roverReceiverInfo);
  if (!identity || !gnss.SetGnssRoverReceiver(*identity, m_loggingName)) return false;
  gnss.m_roverAntenna = m_roverAntenna;
  // Recorded now, so that the job opened again goes on with the rover's antenna.
  std::ignore = gnss.GetGnssRoverAntennaRecord();
  return true;
}

bool CGpsEasyStartSurveyWizard::RecordBaseAtKnownPoint() {
  GnssSetup& gnss = Gnss(m_job);
  if (!FindPoint(m_job, m_basePointName)) return false;
  if (gnss.IsGnssBaseSameAs(m_basePointName, m_baseAntenna)) return true;
  if (!gnss.SetGnssBaseAntenna(m_baseAntenna, AntennaMeasureType::Raw)) return false;
  CSurveySettingsBlock settings;
  rtkGetSurveySettings(rtkGetInstrument(m_baseReceiverName), settings);
  return gnss.SetGnssBase(m_basePointName, GnssBaseLinkFromSettings(settings), false);
}

namespace {

/// A base that the rover hears in place of the job's is set up through the quick-start survey.
class NewBaseQuickStartSurvey : public NewBaseSurvey {
 public:
  [[nodiscard]] bool IsRunning() const override { return CGpsEasyStartSurveyWizard::IsOpen(); }
  [[nodiscard]] bool Run(const LatLngHt& base, const CAntenna& antenna) override {
    CGpsEasyStartSurveyWizard wizard(JobHandle::OpenJob(), base, antenna);
    return wizard.Run(0) == CGpsEasyStartSurveyWizard::kGoOn;
  }
};

}  // namespace

void InstallNewBaseSurvey() {
  static NewBaseQuickStartSurvey survey;
  SetNewBaseSurvey(&survey);
}

}  // namespace corvane
