#include "corvane/gnss/ui/survey/gps_control_occupy.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/file_naming.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/time_format.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1931};
constexpr DialogId kLevelLayout{1939};

constexpr ControlId kStore{807};
constexpr ControlId kUseVertical{507};
constexpr ControlId kUseHorizontal{814};
constexpr ControlId kStatusLine{823};
constexpr ControlId kElapsed{821};
constexpr ControlId kSolution{878};
constexpr ControlId kLatitude{875};
constexpr ControlId kLongitude{876};
constexpr ControlId kHeight{877};
constexpr ControlId kHrms{812};
constexpr ControlId kVrms{816};
constexpr ControlId kPdop{818};
constexpr ControlId kSatellites{825};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kBubbleText{1199};
constexpr ControlId kReceiverStatus{1114};

constexpr TextId kNoPosition{1821};
constexpr TextId kReceiverBusy{1303};
constexpr TextId kNoReply{1302};

constexpr int kPositionDecimals = 5;
constexpr auto kNoValue = "- - -";

bool HasTiltSensor() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
}

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

/// The job's vertical mode 0 keeps heights by geoid or calibration; only then can a point be used vertically.
bool JobTakesVerticalCalibration() {
  return GetJobDocument()->GetCurrentSetup().GetProjectionEngine().GetVerticalMode() == 0;
}

}  // namespace

QString BlinkingWaitText(TextId waiting, int count, int firstShown) {
  if (count < firstShown) return {};
  constexpr TextId kBlinkMarker{1672};
  QString text = LoadResourceString(waiting);
  if (count % 2 == 0) text += LoadResourceString(kBlinkMarker);
  return text;
}

CGpsControlOccupy::CGpsControlOccupy(const QString& gnssName, Window* parent)
    : CGpsMeasurementBaseClass(false, gnssName, nullptr, HasTiltSensor() ? kLevelLayout : kLayout, parent),
      m_gnssName(gnssName) {
  ShowCancelButton();
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Control);
  OnClick(kStore, [this] { OnStore(); });
}

CGpsControlOccupy::~CGpsControlOccupy() = default;

void CGpsControlOccupy::DoDataExchange(CDataExchange& dx) {
  CGpsMeasurementBaseClass::DoDataExchange(dx);
  if (GetDlgItem(kLevelBubble) != nullptr) {
    DDX_Control(dx, kLevelBubble, m_levelBubble);
    DDX_Text(dx, kBubbleText, m_bubbleText);
    DDX_Control(dx, kReceiverStatus, m_statusButton);
  }
  DDX_Text(dx, kElapsed, m_elapsedText);
  DDX_Text(dx, kStatusLine, m_statusText);
  DDX_Text(dx, kHrms, m_hrmsText);
  DDX_Text(dx, kLatitude, m_latitudeText);
  DDX_Text(dx, kLongitude, m_longitudeText);
  DDX_Text(dx, kSolution, m_solutionText);
  DDX_Text(dx, kHeight, m_heightText);
  DDX_Text(dx, kVrms, m_vrmsText);
  DDX_Text(dx, kPdop, m_pdopText);
  DDX_Text(dx, kSatellites, m_satellitesText);
  DDX_Check(dx, kUseVertical, m_useVertical);
  DDX_Check(dx, kUseHorizontal, m_useHorizontal);
}

void CGpsControlOccupy::OnInitDialog() {
  if (GetDlgItem(kLevelBubble) != nullptr) AttachLevelBubble(&m_levelBubble);
  CGpsMeasurementBaseClass::OnInitDialog();
  ShowUseBoxes();
  ShowRowsForReceiver();
  EnableDlgItem(kStore, false);  // until there is a position to store
  LoadControls();
  StartUpdates();
}

void CGpsControlOccupy::ShowUseBoxes() {
  if (m_kind == ControlOccupationKind::OccupyOnly) {
    // The benchmark is measured for its elevation alone.
    ShowDlgItem(kUseHorizontal, false);
    m_useVertical = m_controlPoint && m_controlPoint->HasElevation();
    EnableDlgItem(kUseVertical, false);
    return;
  }
  ShowDlgItem(kUseHorizontal, m_controlPoint && m_controlPoint->HasHorizontal());
  ShowDlgItem(kUseVertical, JobTakesVerticalCalibration() && m_controlPoint && m_controlPoint->HasElevation());
}

void CGpsControlOccupy::ShowRowsForReceiver() {
  // A receiver with a tilt sensor shows its bubble and status in the place of the position rows.
  const bool tilt = HasTiltSensor() && GetDlgItem(kLevelBubble) != nullptr;
  ShowDlgItems({kLevelBubble, kBubbleText, kReceiverStatus}, tilt);
  ShowDlgItems({kLatitude, kLongitude, kHeight, kSatellites, kPdop, kHrms, kVrms, kSolution}, !tilt);
}

void CGpsControlOccupy::ShowMembers() {
  if (!IsWindow()) return;
  LoadControls();
  update();
}

bool CGpsControlOccupy::ShowPosition() {
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    m_solutionText = GetSolutionTypeText(m_polledPosition.m_solutionType);
    m_statusText = LoadResourceString(kNoPosition);
    m_elapsedText = kNoValue;
    EnableDlgItem(kStore, false);
    ClearPosition(false);
    return true;
  }
  m_position = m_polledPosition;
  const LatLngHt& mark = m_position.m_position;
  m_latitudeText = FormatLatitude(mark.latitude, kPositionDecimals);
  m_longitudeText = FormatLongitude(mark.longitude, kPositionDecimals);
  m_heightText = FormatElevation(mark.height, {.withUnit = true});
  const CGpsCriteriaMonitor::StatusTexts texts = m_monitor.GetStatusTexts(true);
  m_solutionText = texts.solution;
  m_hrmsText = texts.hrms;
  m_vrmsText = texts.vrms;
  m_pdopText = texts.pdop;
  m_satellitesText = texts.satellites;
  m_elapsedText = FormatMinutesSeconds(m_monitor.GetElapsedSeconds());
  m_statusText = m_monitor.GetEpochsText();
  const CGpsCriteriaMonitor::AcceptButtonState store = m_monitor.GetAcceptButtonState();
  EnableDlgItem(kStore, store.enabled);
  if (!store.text.isEmpty()) SetDlgItemText(kStore, store.text);
  ShowMembers();
  if (HasTiltSensor() && GetDlgItem(kLevelBubble) != nullptr) {
    CRtkStatusOutputData status;
    if (rtkReturnReceiverStatus(ActiveReceiver(), status) == rtkReceiverError::Ok) {
      m_statusButton.Update(status, m_monitor.GetCriteriaMode());
    } else {
      m_statusButton.ShowWaiting(1);
    }
    UpdateLevelBubble();
  }
  return true;
}

void CGpsControlOccupy::ShowWaiting(TextId waiting, int count) {
  m_solutionText = BlinkingWaitText(waiting, count, 1);
  m_statusText = LoadResourceString(kNoPosition);
  m_elapsedText = kNoValue;
  EnableDlgItem(kStore, false);
  ClearPosition(false);
}

void CGpsControlOccupy::ShowReceiverBusy() {
  // The policy has counted this answer already.
  ShowWaiting(kReceiverBusy, m_link.GetReadPolicy().BusyCount() - 1);
}

void CGpsControlOccupy::ShowPositionFailure() {
  const int count = m_link.GetReadPolicy().FailureCount() - 1;
  ShowWaiting(kNoReply, count > 1 ? count : 0);
}

void CGpsControlOccupy::ClearPosition(bool clearAll) {
  if (GetDlgItem(kElapsed) != nullptr) FocusDlgItem(kElapsed);
  m_position.InitData();
  for (QString* text :
       {&m_hrmsText, &m_latitudeText, &m_longitudeText, &m_heightText, &m_vrmsText, &m_pdopText, &m_satellitesText}) {
    text->clear();
  }
  if (GetDlgItem(kReceiverStatus) != nullptr) m_statusButton.ShowWaiting(1);
  if (clearAll) {
    m_solutionText.clear();
    m_elapsedText.clear();
  }
  ShowMembers();
}

void CGpsControlOccupy::OnStore() {
  if (!UpdateData()) return;
  StopUpdates();
  if (m_monitor.ConfirmAcceptance(false, false, true)) {
    std::ignore = StorePosition();
  } else {
    StartUpdates();
  }
}

bool CGpsControlOccupy::StorePosition() {
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (ReceiverSupportsSurvey()) m_rawOutput.m_fileName = GetJobFileName();
  if (!CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  if (m_kind == ControlOccupationKind::OccupyOnly) {
    CloseWithResult(DialogResult::Ok);
    return false;
  }
  if (m_kind == ControlOccupationKind::Pair && !DefineProjectionIfNone()) return false;
  if (!m_controlPoint || !StoreCalibrationPartner(*m_controlPoint, m_gnssName, m_measurementKind, m_position,
                                                  m_useHorizontal, m_useVertical)) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  CloseWithResult(DialogResult::Ok);
  return false;
}

bool CGpsControlOccupy::DefineProjectionIfNone() {
  CHvnProjection& engine = GetJobDocument()->GetCurrentSetup().GetProjectionEngine();
  if (!engine.HasNoProjection() || !m_controlPoint) return true;
  // The first control point occupied on a job without a coordinate system places a local site there. The engine has
  // shown why it could not; the screen stays open for the surveyor to cancel.
  const LatLngHt& mark = m_position.m_position;
  return engine.CreateSiteFromPosition({mark.latitude, mark.longitude, mark.height},
                                       {m_controlPoint->GetNorthing(), m_controlPoint->GetEasting()},
                                       m_controlPoint->GetName(), true);
}

bool StoreCalibrationPartner(CPointRecord& control, const QString& gnssName, int pairMode,
                             const CRtkPositionOutputData& position, bool horizontal, bool vertical) {
  CCorvaneDoc& document = *GetJobDocument();
  const bool averages = pairMode == static_cast<int>(GnssControlPairing::AveragePartner);
  if (CPointRecord* old = document.GetPointDatabase().FindPointByName(gnssName); old && !averages)
    std::ignore = document.DeletePoint(old);
  const QString controlName = control.GetName();
  CNewGpsPoint builder(
      gnssName, controlName,
      position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data);
  builder.m_referencePointName = controlName;
  builder.m_geodeticPosition = GeodeticOf(position);
  builder.m_existingPointAction = static_cast<ExistingPointAction>(pairMode);
  builder.m_prompts = PointPrompts{};
  if (!builder.SetGnssPosition(position, false, nullptr)) return false;
  // The store has sent the observation to the data output. A flag that is not written is the job's own message.
  const bool paired = averages || document.AddCalibrationPair(controlName, gnssName, false);
  std::ignore = paired && document.SetCalibrationHorizontal(controlName, horizontal) &&
                document.SetCalibrationVertical(controlName, vertical);
  return true;
}

}  // namespace corvane
