#include "corvane/gnss/ui/survey/gps_control_checkpoint.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/document/job_document.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/file_naming.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/time_format.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1955};
constexpr DialogId kLevelLayout{1960};

constexpr ControlId kStore{807};
constexpr ControlId kStatusLine{823};
constexpr ControlId kElapsed{821};
constexpr ControlId kSolution{809};
constexpr ControlId kFirstValue{803};
constexpr ControlId kSecondValue{804};
constexpr ControlId kElevationValue{806};
constexpr ControlId kFirstLabel{3399};
constexpr ControlId kSecondLabel{3400};
constexpr ControlId kElevationLabel{3401};
constexpr ControlId kFirstDifference{826};
constexpr ControlId kSecondDifference{828};
constexpr ControlId kElevationDifference{829};
constexpr ControlId kFirstDifferenceLabel{3288};
constexpr ControlId kSecondDifferenceLabel{3289};
constexpr ControlId kElevationDifferenceLabel{3290};
constexpr ControlId kGridKind{3326};
constexpr ControlId kHrms{812};
constexpr ControlId kVrms{816};
constexpr ControlId kPdop{813};
constexpr ControlId kSatellites{825};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kBubbleText{1199};
constexpr ControlId kReceiverStatus{1114};

constexpr TextId kNoPosition{1821};
constexpr TextId kReceiverBusy{1303};
constexpr TextId kNoReply{1302};
constexpr TextId kElevationName{5794};
constexpr TextId kZName{5799};
constexpr TextId kElevationDelta{5851};
constexpr TextId kYDelta{5852};
constexpr TextId kXDelta{5853};
constexpr TextId kZDelta{5854};
constexpr TextId kGridCoordinates{4824};

constexpr auto kNoValue = "- - -";

bool HasTiltSensor() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
}

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

double Difference(double known, double measured) {
  return IsSet(known) && IsSet(measured) ? known - measured : kUnset;
}

/// Whether the rows show the easting before the northing.
bool EastFirst(CoordinateDisplayOrder order) {
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

bool ByAxis(CoordinateDisplayOrder order) {
  return order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
}

/// The labels of the rows: the two coordinates and the elevation, and their differences, in the order shown.
struct RowLabels {
  QString first, second, elevation;
  QString firstDifference, secondDifference, elevationDifference;
};

RowLabels LabelsOf(CoordinateDisplayOrder order) {
  const bool eastFirst = EastFirst(order);
  if (!ByAxis(order)) {
    const QString north = GetNorthAxisName(true);
    const QString east = GetEastAxisName(true);
    const QString elevation = LoadResourceString(kElevationName) + ": ";
    const QString northDelta = GetGnssNorthLabel();
    const QString eastDelta = GetGnssEastLabel();
    const QString elevationDelta = LoadResourceString(kElevationDelta);
    return eastFirst ? RowLabels{east, north, elevation, eastDelta, northDelta, elevationDelta}
                     : RowLabels{north, east, elevation, northDelta, eastDelta, elevationDelta};
  }
  // By axis the northing is X and the easting Y, which trade names on a grid that runs south and west.
  const bool reversed = IsGridReversed();
  const QString northDelta = LoadResourceString(reversed ? kYDelta : kXDelta);
  const QString eastDelta = LoadResourceString(reversed ? kXDelta : kYDelta);
  const QString z = LoadResourceString(kZName) + ' ';
  const QString zDelta = LoadResourceString(kZDelta);
  return eastFirst
             ? RowLabels{GetSecondCoordinateName(true), GetFirstCoordinateName(true), z, eastDelta, northDelta, zDelta}
             : RowLabels{GetFirstCoordinateName(true), GetSecondCoordinateName(true), z, northDelta, eastDelta, zDelta};
}

/// The note of a check names the differences in the order of the rows.
TextId NoteFormatOf(CoordinateDisplayOrder order) {
  const bool reversed = IsGridReversed();
  switch (order) {
    case CoordinateDisplayOrder::EastNorth:
      return reversed ? TextId{6008} : TextId{5947};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return reversed ? TextId{5949} : TextId{5948};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return reversed ? TextId{5948} : TextId{5949};
    default:
      return reversed ? TextId{6007} : TextId{5946};
  }
}

}  // namespace

CGpsControlCheckpoint::CGpsControlCheckpoint(const QString& pointName, const QString& description, Window* parent)
    : CGpsMeasurementBaseClass(false, pointName, nullptr, HasTiltSensor() ? kLevelLayout : kLayout, parent),
      m_pointName(pointName),
      m_description(description) {
  ShowCancelButton();
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Check);
  OnClick(kStore, [this] { OnStore(); });
}

CGpsControlCheckpoint::~CGpsControlCheckpoint() = default;

void CGpsControlCheckpoint::SetTransformer(CProjectionTransformer* transformer) {
  m_transformer = transformer;
  m_monitor.SetCriteriaMode(transformer ? GnssCriteriaMode::Control : GnssCriteriaMode::Check);
}

void CGpsControlCheckpoint::DoDataExchange(CDataExchange& dx) {
  CGpsMeasurementBaseClass::DoDataExchange(dx);
  if (GetDlgItem(kLevelBubble) != nullptr) {
    DDX_Control(dx, kLevelBubble, m_levelBubble);
    DDX_Text(dx, kBubbleText, m_bubbleText);
    DDX_Control(dx, kReceiverStatus, m_statusButton);
  }
  DDX_Text(dx, kElapsed, m_elapsedText);
  DDX_Text(dx, kStatusLine, m_statusText);
  DDX_Text(dx, kHrms, m_hrmsText);
  DDX_Text(dx, kSecondValue, m_secondText);
  DDX_Text(dx, kElevationValue, m_elevationText);
  DDX_Text(dx, kFirstValue, m_firstText);
  DDX_Text(dx, kSolution, m_solutionText);
  DDX_Text(dx, kVrms, m_vrmsText);
  DDX_Text(dx, kFirstDifference, m_firstDifferenceText);
  DDX_Text(dx, kSecondDifference, m_secondDifferenceText);
  DDX_Text(dx, kElevationDifference, m_elevationDifferenceText);
  DDX_Text(dx, kPdop, m_pdopText);
  DDX_Text(dx, kSatellites, m_satellitesText);
}

void CGpsControlCheckpoint::OnInitDialog() {
  if (GetDlgItem(kLevelBubble) != nullptr) AttachLevelBubble(&m_levelBubble);
  CGpsMeasurementBaseClass::OnInitDialog();
  SetLabelsByOrder();
  if (m_transformer) {
    ShowDlgItems({kFirstDifferenceLabel, kFirstDifference, kSecondDifferenceLabel, kSecondDifference},
                 m_showHorizontal);
    ShowDlgItems({kElevationDifferenceLabel, kElevationDifference}, m_showVertical);
  }
  const QString prefix = GetJobDocument()->GetCurrentSetup().GetProjectionEngine().GetStatusWord();
  SetDlgItemText(kGridKind, prefix + LoadResourceString(kGridCoordinates) + ':');
  ShowRowsForReceiver();
  EnableDlgItem(kStore, false);  // until there is a position to store
  LoadControls();
  StartUpdates();
}

void CGpsControlCheckpoint::SetLabelsByOrder() {
  const RowLabels labels = LabelsOf(GetCoordinateDisplayOrder());
  SetDlgItemText(kFirstLabel, labels.first);
  SetDlgItemText(kSecondLabel, labels.second);
  SetDlgItemText(kElevationLabel, labels.elevation);
  SetDlgItemText(kFirstDifferenceLabel, labels.firstDifference);
  SetDlgItemText(kSecondDifferenceLabel, labels.secondDifference);
  SetDlgItemText(kElevationDifferenceLabel, labels.elevationDifference);
}

void CGpsControlCheckpoint::ShowRowsForReceiver() {
  // The differences stay in sight either way; the bubble takes the place of the position.
  const bool tilt = HasTiltSensor() && GetDlgItem(kLevelBubble) != nullptr;
  ShowDlgItems({kLevelBubble, kBubbleText, kReceiverStatus}, tilt);
  ShowDlgItems({kFirstLabel, kSecondLabel, kElevationLabel, kFirstValue, kSecondValue, kElevationValue, kGridKind,
                kSatellites, kPdop, kHrms, kVrms, kSolution},
               !tilt);
}

void CGpsControlCheckpoint::ShowMembers() {
  if (!IsWindow()) return;
  LoadControls();
  update();
}

std::optional<CLocation> CGpsControlCheckpoint::GridOf(const CRtkPositionOutputData& position) {
  if (!m_transformer) return ComputeGridOfPosition(position);
  const LatLngHt& mark = position.m_position;
  const std::optional<Coordinates> grid =
      m_transformer->Convert(components::CoordinateKind::Wgs84, {mark.latitude, mark.longitude, mark.height},
                             components::CoordinateKind::Grid);
  if (!grid) {
    MessageBoxTextType(m_transformer->GetErrorText(), MessageStyle::Error);
    return std::nullopt;
  }
  return CLocation(grid->second, grid->first, grid->third);
}

bool CGpsControlCheckpoint::ShowPosition() {
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    m_solutionText = GetSolutionTypeText(m_polledPosition.m_solutionType);
    m_statusText = LoadResourceString(kNoPosition);
    m_elapsedText = kNoValue;
    EnableDlgItem(kStore, false);
    ClearPosition(false);
    return true;
  }
  const std::optional<CLocation> grid = GridOf(m_polledPosition);
  if (!grid) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  m_differences = {Difference(m_known.x, grid->x), Difference(m_known.y, grid->y), Difference(m_known.z, grid->z)};
  m_position = m_polledPosition;

  const bool eastFirst = EastFirst(GetCoordinateDisplayOrder());
  m_firstText = FormatCoordinate(eastFirst ? grid->x : grid->y);
  m_secondText = FormatCoordinate(eastFirst ? grid->y : grid->x);
  m_elevationText = FormatElevation(grid->z);
  m_firstDifferenceText = FormatDistance(eastFirst ? m_differences.x : m_differences.y);
  m_secondDifferenceText = FormatDistance(eastFirst ? m_differences.y : m_differences.x);
  m_elevationDifferenceText = FormatElevation(m_differences.z);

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

void CGpsControlCheckpoint::ShowWaiting(TextId waiting, int count) {
  m_solutionText = BlinkingWaitText(waiting, count, 1);
  m_statusText = LoadResourceString(kNoPosition);
  m_elapsedText = kNoValue;
  EnableDlgItem(kStore, false);
  ClearPosition(false);
}

void CGpsControlCheckpoint::ShowReceiverBusy() {
  ShowWaiting(kReceiverBusy, m_link.GetReadPolicy().BusyCount() - 1);
}

void CGpsControlCheckpoint::ShowPositionFailure() {
  const int count = m_link.GetReadPolicy().FailureCount() - 1;
  ShowWaiting(kNoReply, count > 1 ? count : 0);
}

void CGpsControlCheckpoint::ClearPosition(bool clearAll) {
  if (GetDlgItem(kElapsed) != nullptr) FocusDlgItem(kElapsed);
  m_position.InitData();
  for (QString* text : {&m_hrmsText, &m_pdopText, &m_satellitesText, &m_secondText, &m_elevationText, &m_firstText,
                        &m_vrmsText, &m_firstDifferenceText, &m_secondDifferenceText, &m_elevationDifferenceText}) {
    text->clear();
  }
  if (GetDlgItem(kReceiverStatus) != nullptr) m_statusButton.ShowWaiting(1);
  if (clearAll) {
    m_solutionText.clear();
    m_elapsedText.clear();
  }
  ShowMembers();
}

void CGpsControlCheckpoint::OnStore() {
  StopUpdates();
  // A check may be made on an autonomous position once the surveyor agrees to it.
  if (m_monitor.ConfirmAcceptance(false, true, true)) {
    std::ignore = StorePosition();
  } else {
    StartUpdates();
  }
}

bool CGpsControlCheckpoint::StorePosition() {
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (ReceiverHasCapability23()) m_rawOutput.m_fileName = GetJobFileName();
  if (!CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  if (m_transformer) {
    PlayFeedbackSound(FeedbackSound::Success);
    CloseWithResult(DialogResult::Ok);
    return false;
  }
  CNewGpsPoint builder(m_pointName, m_description, GnssPointKind::Check);
  builder.m_existingPointAction = ExistingPointAction::CheckShot;
  builder.m_prompts = PointPrompts{};
  builder.m_geodeticPosition = GeodeticOf(m_position);
  if (!builder.SetGnssPosition(m_position, false, nullptr)) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  const CPointRecord* point = builder.FindNamedPoint();
  // The store has sent the observation to the data output.
  AddCheckNote(point ? point->GetMetaDataId() : CDbId{});
  CloseWithResult(DialogResult::Ok);
  return false;
}

void CGpsControlCheckpoint::AddCheckNote(const CDbId& record) {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  const QString north = FormatDistance(m_differences.y);
  const QString east = FormatDistance(m_differences.x);
  const QString elevation = FormatElevation(m_differences.z);
  const bool eastFirst = EastFirst(order);
  const QString note = FormatResourceStringValue(NoteFormatOf(order), m_pointName, eastFirst ? east : north,
                                                 eastFirst ? north : east, elevation);
  std::ignore = GetJobDocument()->AddNote(NoteType::Program, note, record);
}

}  // namespace corvane
