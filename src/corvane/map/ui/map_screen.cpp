#include "corvane/map/ui/map_screen.h"

#include <optional>

#include <QFileInfo>
#include <QScopedValueRollback>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/curves/ui/alignment_editor.h"
#include "corvane/document/gnss_survey_state.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/remembered_map_mode.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/ui/point_description.h"
#include "corvane/setup/ui/setup_commands.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_hooks.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{146};
constexpr ControlId kMap{536};
constexpr TextId kAboutMapScreen{6970};
constexpr TextId kAboutSurveyMode{6971};
constexpr TextId kStoredLabel{2156};
constexpr TextId kCheckShotLabel{3929};
constexpr TextId kAveragedLabel{4974};
constexpr ControlId kSurveyMode{3819};
constexpr ControlId kSurveyRow{3816};
constexpr ControlId kMeasure{606};
constexpr TextId kNoTrackedShot{6973};
constexpr TextId kElevationLabel{5785};
constexpr TextId kNoGnssSurvey{7002};
constexpr TextId kSiteIdChanged{3293};
constexpr TextId kDescriptionRefused{2778};
constexpr TextId kAntennaUnreadable{1809};

constexpr auto kSatellitesWait = std::chrono::milliseconds(5000);
constexpr auto kSatellitesPoll = std::chrono::milliseconds(100);
/// A rover with no more satellites than this has no position worth storing.
constexpr int kFewestSatellites = 3;

/// The settings that bear on measuring from the map, in the modes that measure from it.
std::optional<std::uint32_t> SurveySettingsPages(OperatingMode mode) {
  using namespace settings_pages;
  switch (mode) {
    case OperatingMode::Gnss:
      return kGpsMode | kPostProcessing | kSurveying | kGeneral;
    case OperatingMode::Conventional:
      return kSurveying | kGeneral;
    case OperatingMode::Levelling:
    case OperatingMode::ConventionalOnly:
      break;
  }
  return std::nullopt;
}

/// What became of the shot: a check shot beside the point of that name, an average with it, or a point stored.
TextId StoredLabel(ExistingPointAction action) {
  switch (action) {
    case ExistingPointAction::CheckShot:
      return kCheckShotLabel;
    case ExistingPointAction::AverageOnGrid:
      return kAveragedLabel;
    default:
      return kStoredLabel;
  }
}

/// "N:1000.000,E:2000.000", in the surveyor's order and with the grid's names.
QString CoordinatesLine(const CPointRecord& point) {
  const QString northing = FormatCoordinate(point.GetNorthing());
  const QString easting = FormatCoordinate(point.GetEasting());
  const QString northLabel = GetObservationNorthLabel();
  const QString eastLabel = GetObservationEastLabel();
  constexpr auto kLine = "%1:%2,%3:%4";
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return Format(kLine, eastLabel, easting, northLabel, northing);
    case CoordinateDisplayOrder::EastNorthByAxis:
      return Format(kLine, GetSecondCoordinateNamePlain(), easting, GetFirstCoordinateNamePlain(), northing);
    case CoordinateDisplayOrder::NorthEastByAxis:
      return Format(kLine, GetFirstCoordinateNamePlain(), northing, GetSecondCoordinateNamePlain(), easting);
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return Format(kLine, northLabel, northing, eastLabel, easting);
}

}  // namespace

/// Stops the tracking while a command lets a dialog or the instrument act, and starts it again, from the source that
/// the instrument now offers, once the command is done. Dialogs that the command opens leave the tracking to it.
class CViewMap::TrackingPause {
 public:
  explicit TrackingPause(CViewMap& screen) : m_screen(screen), m_outer(!std::exchange(screen.m_paused, true)) {
    m_screen.m_map.StopTracking();
  }
  ~TrackingPause() {
    if (!m_outer) return;
    m_screen.m_paused = false;
    m_screen.m_map.ChooseSource();
    // Without a position or a compass the map only stops following, which its marks standing still show.
    std::ignore = m_screen.m_map.StartTracking();
  }
  TrackingPause(const TrackingPause&) = delete;
  TrackingPause& operator=(const TrackingPause&) = delete;

 private:
  CViewMap& m_screen;
  bool m_outer;
};

CViewMap::CViewMap(const JobHandle& job)
    : CDialogCE(kLayout),
      m_job(job),
      m_map(this),
      m_surveyMode(RememberedMapSurveyMode()),
      m_surveyRow(ProposedPointName(job.Document())) {
  ShowCloseButton();
  if (SurveySettingsPages(GetSettings().m_general.operatingMode)) {
    ShowSettingsButton();
    OnClick(kIdSettings, [this] {
      const auto pages = SurveySettingsPages(GetSettings().m_general.operatingMode);
      if (!pages) return;
      const TrackingPause pause(*this);
      OpenProgramSettings(*pages);
    });
  }
  OnClick(kSurveyMode, [this] {
    m_surveyMode = IsDlgButtonChecked(kSurveyMode);
    if (m_surveyMode) MessageBoxOptional(kAboutSurveyMode);
    ApplySurveyMode();
  });
  // The measure button and the measure key take a shot, or store where a tracking instrument points, as the surveyor
  // has chosen.
  OnClick(kMeasure, [this] {
    if (GetSettings().m_surveying.activeMapEnterButtonTopoShot) {
      Measure();
    } else {
      StoreCurrentPosition();
    }
  });
  OnClick(kIdLaserPointer, [this] { ToggleMapLaserPointer(); });
  OnMessage(map_tools::kMsgSurveyMeasure, [this] { Measure(); });
  OnMessage(map_tools::kMsgSurveyStorePosition, [this] { StoreCurrentPosition(); });
  OnMessage(map_tools::kMsgSurveySetup, [this] { SetUpTarget(); });
  OnMessage(map_tools::kMsgSurveyGnssStatus, [this] { ShowGnssStatus(); });
  OnMessage(map_tools::kMsgSurveyStationSetup, [this] {
    const TrackingPause pause(*this);
    RunStationSetupWizard(m_job);
  });
  m_map.SetPickMask(map_pick::kNotifyOnly | map_pick::kBasemapPoints | map_pick::kBasemapLines | map_pick::kPoints |
                    map_pick::kPolylines | map_pick::kAlignments);
  m_map.SetRememberView(true);
  m_map.SetContextMenu(true);
  m_map.SetCodeRow(&m_surveyRow.GetDescriptionRow());
  m_map.SetNameRow(&m_surveyRow.GetPointRow());
  m_map.SetMapCommands(true);
  OnMessage(CMapCtrl::kMsgSurveyButtonsShown, [this] {
    m_surveyMode = m_map.HasSurveyButtons();
    CheckDlgButton(kSurveyMode, m_surveyMode);
    ApplySurveyMode();
  });
  m_map.SetOfferSnapping(true);
  OnMessage(CMapCtrl::kMsgMapNotify, [this](Param notify, Param) {
    OnMapNotify(*notify.As<const CMapCtrl::MapNotify*>());
    return 0;
  });
}

CViewMap::~CViewMap() {
  RememberedMapSurveyMode() = m_surveyMode;
}

void CViewMap::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
  DDX_Check(dx, kSurveyMode, m_surveyMode);
  DDX_CompoundControl(dx, kSurveyRow, m_surveyRow);
}

void CViewMap::ApplySurveyMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  // Every mode but levelling measures from the map.
  const bool measures = mode != OperatingMode::Levelling;
  EnableDlgItem(kSurveyMode, measures);
  ShowDlgItem(kSurveyRow, m_surveyMode && measures);
  ShowDlgItem(kMeasure, m_surveyMode && measures);
  m_map.SetSurveyButtons(m_surveyMode && measures);
}

bool CViewMap::StartMeasuring() {
  if (!m_surveyMode || !IsDlgButtonChecked(kSurveyMode)) return false;
  if (m_measuring) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  return UpdateData();
}

void CViewMap::StoreCurrentPosition() {
  if (IsGnssMode()) return StoreGnssPosition();
  if (!StartMeasuring()) return;
  const QScopedValueRollback blocker(m_measuring, true);
  const InstrumentHandle instrument = iGetInstrument();
  const bool tracks = instrument && iGetCaps(instrument, InstCaps::Tracks) && m_map.IsTracking();
  if (!tracks) {
    // Without a tracking instrument the position is measured afresh.
    m_measuring = false;
    Measure();
    return;
  }
  CNewTrssPoint point(m_job.Document());
  FillSurveyPoint(point);
  // The position is the one the instrument points at once the codes' attributes are in.
  const CShotData& shot = m_map.GetCurrentShot();
  if (!shot.IsValid() || !IsSet(shot.m_reducedSlopeDistance)) {
    MessageBoxByIdType(kNoTrackedShot, MessageStyle::Error);
    return;
  }
  point.m_shot = shot;
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return;
  StoreConventionalPoint(point);
  m_map.RedrawRecordsAndPreview();
}

void CViewMap::SetUpTarget() {
  if (IsGnssMode()) return SetUpAntenna();
  const TrackingPause pause(*this);
  CCorvaneDoc& job = m_job.Document();
  CTraverseSideshotPrompt target(job, ProposedPointName(job), /*manageTargets=*/true);
  std::ignore = target.DoModal();  // the screen keeps or drops its own work either way
}

void CViewMap::Measure() {
  if (IsGnssMode()) return MeasureGnss();
  if (!StartMeasuring()) return;
  const QScopedValueRollback blocker(m_measuring, true);
  const TrackingPause pause(*this);
  if (!EnsureStationSetup(true)) return;
  CNewTrssPoint point(m_job.Document());
  FillSurveyPoint(point);
  if (CCorvaneApp::TakeTraverseShot(point)) StoreConventionalPoint(point);
  m_map.RedrawRecordsAndPreview();
}

void CViewMap::FillSurveyPoint(CNewTrssPoint& point) {
  point.m_name = m_surveyRow.m_strPointName;
  point.m_description = m_surveyRow.m_strDescription;
  point.m_isSideshot = true;
  const ExistingPointAction action = m_surveyRow.m_nPointExistsChoice;
  point.m_storeAsCheckShot = action == ExistingPointAction::CheckShot;
  point.m_storeToExistingPoint = action == ExistingPointAction::StoreToExisting;
  point.m_averageWithExistingPoint = action == ExistingPointAction::AverageOnGrid;
  CCompoundSmartDescCtrl& codes = m_surveyRow.GetDescriptionRow();
  codes.SetPointName(point.m_name);
  TakeDescriptionRow(point, codes, PromptGroup::Surveying);
}

void CViewMap::StoreConventionalPoint(CNewTrssPoint& builder) {
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(builder);
  if (!stored) return builder.ReportIfNotWritten();
  const CPointRecord& point = *stored;
  RememberRowText(m_job.Document().NextNames(), m_surveyRow.m_strDescription);
  if (GetSettings().m_descriptions.addNewDescription && !point.GetDescription().isEmpty()) {
    m_job.Document().GetDescriptionDatabase().AddDescription(point.GetDescription());
  }
  const QString label =
      Format("%1: %2", LoadResourceString(StoredLabel(m_surveyRow.m_nPointExistsChoice)), point.GetName());
  if (m_map.GetDisplayOptions().showPointCoordinates) {
    ShowStoredPointDetails(label, point);
  } else {
    // The count of lines added, which nothing needs.
    std::ignore = m_map.SetMessageLines({label});
  }
  m_map.GetResults().AddPointLines(point);
  m_map.GetResults().AddBlankLine();
  m_map.GetResults().AddBlankLine();
  // The codes stay for the next point, their attribute values do not.
  BlankRowAttributes(m_surveyRow.GetDescriptionRow());
  m_surveyRow.m_strPointName = m_job.Document().GetNextPointName(point.GetName());
  LoadControls();
  m_surveyRow.GetDescriptionRow().SetFocus();
}

void CViewMap::ShowStoredPointDetails(const QString& label, const CPointRecord& point) {
  // The count of lines added, which nothing needs.
  std::ignore = m_map.SetMessageLines(
      {label, CoordinatesLine(point),
       Format("%1:%2", LoadResourceString(kElevationLabel), FormatElevation(point.GetElevation()))});
}

void CViewMap::ToggleMapLaserPointer() {
  DialogHooks& hooks = GetDialogHooks();
  if (!hooks.HasLaserPointer()) return;
  // The laser shows where the next point will be measured, and the map measures only in its survey mode.
  const bool on = hooks.IsLaserPointerOn();
  if (!on && !m_surveyMode) return PlayFeedbackSound(FeedbackSound::Error);
  hooks.SetLaserPointer(!on);
}

bool CViewMap::CanCloseAll(bool opening) {
  if (opening) {
    m_map.StopTracking();
  } else if (!m_paused && IsWindow()) {
    // A point stored from the dialog may have taken the name in the survey row.
    if (!m_measuring && m_surveyMode) {
      CCompoundForesightControl& row = m_surveyRow.GetPointRow();
      const QString typed = row.GetPointName();
      if (const QString free = m_job.Document().GetNextPointName(typed); free != typed) row.SetPointName(free);
    }
    // Without a position or a compass the map only stops following, which its marks standing still show.
    std::ignore = m_map.StartTracking();
    m_map.RedrawAll();
  }
  return CDialogCE::CanCloseAll(opening);
}

void CViewMap::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (const CCorvaneDoc& job = m_job.Document(); job.HasJob()) {
    SetWindowText(GetWindowText() + " - " + QFileInfo(job.GetJobFilePath()).completeBaseName());
  }
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First | MeasureKey::SecondTarget);
  m_baseKnown = m_job.Setup().GetGnssSetup().GetGnssBasePoint() != nullptr;
  ApplySurveyMode();
  m_map.ChooseSource();
  // Without a position or a compass the map only stops following, which its marks standing still show.
  std::ignore = m_map.StartTracking();
}

void CViewMap::OnDestroy() {
  GetMeasureKeyHandler().UnregisterDialog(*this);
  m_map.StopTracking();
  CDialogCE::OnDestroy();
}

void CViewMap::OnMapNotify(const CMapCtrl::MapNotify& notify) {
  if (notify.code == CMapCtrl::PickCode::Point) {
    // The details may ask the instrument nothing, but a dialog over the map should not leave it measuring.
    const TrackingPause pause(*this);
    CPointDetails details(JobHandle::OpenJob(), AsPoint(notify.record), this);
    std::ignore = details.DoModal();  // the screen keeps or drops its own work either way
  } else if (notify.code == CMapCtrl::PickCode::Line) {
    const TrackingPause pause(*this);
    std::ignore = OpenTappedLine(notify.record, this);
  }
}

// GNSS mode.

bool CViewMap::IsGnssMode() {
  return GetSettings().m_general.operatingMode == OperatingMode::Gnss;
}

bool CViewMap::BaseOrReceiverChanged() const {
  return (m_baseKnown && !m_job.Setup().GetGnssSetup().GetGnssBasePoint()) || !rtkPortIsOpen(rtkGetInstrument({}));
}

bool CViewMap::EnsureGnssSurvey() {
  if (IsGnssSurveyConnected(m_job.Document())) return true;
  if (CGpsEasyStartSurveyWizard::IsOpen()) {
    PlayFeedbackSound(FeedbackSound::Success);
    MessageBoxByIdType(kNoGnssSurvey, MessageStyle::Error);
    return false;
  }
  if (!StartGnssSurvey(m_job, 0)) return false;
  m_baseKnown = m_job.Setup().GetGnssSetup().GetGnssBasePoint() != nullptr;
  return true;
}

bool CViewMap::ReceiverTakesRow() {
  if (!ReceiverSupportsSurvey()) return true;
  const ReceiverHandle receiver = rtkGetInstrument({});
  if (rtkCheckValidSiteId(receiver, m_surveyRow.m_strPointName) != rtkReceiverError::Ok) {
    m_surveyRow.m_strPointName = rtkMakeValidSiteId(receiver, m_surveyRow.m_strPointName);
    MessageBoxById(kSiteIdChanged);
    LoadControls();
    m_surveyRow.GetPointRow().SetFocus();
    return false;
  }
  if (rtkCheckValidDescription(receiver, m_surveyRow.m_strDescription) != rtkReceiverError::Ok) {
    MessageBoxById(kDescriptionRefused);
    m_surveyRow.GetDescriptionRow().SetFocus();
    return false;
  }
  return true;
}

void CViewMap::MeasureGnss() {
  if (!StartMeasuring()) return;
  const QScopedValueRollback blocker(m_measuring, true);
  const TrackingPause pause(*this);
  if (!EnsureGnssSurvey() || !ReceiverTakesRow()) return;
  const ExistingPointAction action = m_surveyRow.m_nPointExistsChoice;
  QString description = m_surveyRow.m_strDescription;
  // A check or an average is described as the point that it measures again.
  const CPointRecord* existing = m_job.Document().GetPointDatabase().FindPointByName(m_surveyRow.m_strPointName);
  if (existing && (action == ExistingPointAction::CheckShot || action == ExistingPointAction::AverageOnGrid))
    description = existing->GetDescription();
  CCompoundSmartDescCtrl& codes = m_surveyRow.GetDescriptionRow();
  CGpsDataOccupy occupation(m_job, false, m_surveyRow.m_strPointName, description, false, &codes, this);
  occupation.m_measurementKind = static_cast<int>(action);
  CRtkInputData input;
  input.m_siteName = m_surveyRow.m_strPointName;
  input.m_description = description;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(rtkGetInstrument({}), input.m_collectionAntenna);
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return;
  if (occupation.DoModal() == DialogResult::Ok) {
    if (CPointRecord* stored = occupation.GetStoredPoint()) StoreGnssResult(*stored, occupation.GetPosition());
    m_surveyRow.m_strPointName = occupation.m_pointName;
    LoadControls();
    codes.SetFocus();
  }
  if (BaseOrReceiverChanged()) {
    m_baseKnown = false;
    m_map.RedrawAll();
  }
}

void CViewMap::StoreGnssPosition() {
  if (!StartMeasuring()) return;
  const QScopedValueRollback blocker(m_measuring, true);
  if (!IsGnssSurveyConnected(m_job.Document())) {
    m_map.ClearReceiverPosition();
    {
      const TrackingPause pause(*this);
      if (!EnsureGnssSurvey()) return;
    }
    // The rover needs a few satellites before its position is worth storing.
    const platform::Deadline deadline(kSatellitesWait);
    while (!deadline.HasPassed() && m_map.GetReceiverPosition().m_satellitesUsed <= kFewestSatellites) {
      PumpPendingMessages();
      platform::Clock::Sleep(kSatellitesPoll);
    }
  }
  CRtkStatusOutputData status;
  if (!CheckRtkResult(ReadReceiverStatus(rtkGetInstrument({}), status))) return;
  int measurementKind = static_cast<int>(m_surveyRow.m_nPointExistsChoice);
  CRtkPositionOutputData position = status;
  CGpsCriteriaMonitor monitor(position, measurementKind);
  monitor.SetCriteriaMode(GnssCriteriaMode::Topo);
  {
    const TrackingPause pause(*this);
    if (monitor.PromptLevelBubble(status) == static_cast<int>(DialogResult::No)) return;
  }
  if (!monitor.ConfirmAcceptance(false, false, true)) return;
  CNewGpsPoint point(
      m_job.Document(), m_surveyRow.m_strPointName, m_surveyRow.m_strDescription,
      position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data);
  CCompoundSmartDescCtrl& codes = m_surveyRow.GetDescriptionRow();
  TakeDescriptionRow(point, codes, PromptGroup::Surveying);
  point.m_existingPointAction = m_surveyRow.m_nPointExistsChoice;
  point.m_geodeticPosition = GeodeticOf(position);
  point.m_layerId = m_job.Document().GetLayerDatabase().GetDefaultLayerId();
  if (!JobPointStore(m_job.Document()).StoreGnssPosition(point, position, false, &codes))
    return point.ReportIfNotWritten();
  if (CPointRecord* stored = point.FindNamedPoint()) StoreGnssResult(*stored, position);
  m_surveyRow.m_strPointName = m_job.Document().GetNextPointName(point.m_name);
  LoadControls();
  codes.SetFocus();
}

void CViewMap::StoreGnssResult(CPointRecord& point, const CRtkPositionOutputData& position) {
  // The map goes on from its own last point whichever way it was measured; the GNSS screens keep their own.
  m_job.Document().NextNames().currentPoint = point.GetName();
  RememberRowText(m_job.Document().NextNames(), m_surveyRow.m_strDescription);
  if (GetSettings().m_descriptions.addNewDescription && !m_surveyRow.m_strDescription.isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(m_surveyRow.m_strDescription);
  const QString label =
      Format("%1: %2", LoadResourceString(StoredLabel(m_surveyRow.m_nPointExistsChoice)), point.GetName());
  if (m_map.GetDisplayOptions().showPointCoordinates && point.GetGridLocation().HasPosition()) {
    ShowStoredPointDetails(label, point);
  } else {
    // The count of lines added, which nothing needs.
    std::ignore = m_map.SetMessageLines({label});
  }
  m_map.GetResults().AddGnssPointReport(point, position, static_cast<int>(m_surveyRow.m_nPointExistsChoice), false);
  m_map.GetResults().AddBlankLine();
  BlankRowAttributes(m_surveyRow.GetDescriptionRow());
  m_map.RedrawRecordsAndPreview();
}

void CViewMap::SetUpAntenna() {
  const TrackingPause pause(*this);
  if (!EnsureGnssSurvey()) return;
  CAntenna antenna;
  if (rtkGetReceiverAntenna(rtkGetInstrument({}), antenna) != rtkReceiverError::Ok) {
    MessageBoxByIdType(kAntennaUnreadable, MessageStyle::Error);
    return;
  }
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, this);
  dialog.SetAntenna(antenna);
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
}

void CViewMap::ShowGnssStatus() {
  const TrackingPause pause(*this);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
  if (BaseOrReceiverChanged()) {
    m_baseKnown = false;
    m_map.RedrawAll();
  }
}

void RunMapScreen(const JobHandle& job) {
  MessageBoxOptional(kAboutMapScreen);
  CViewMap screen(job);
  std::ignore = screen.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
