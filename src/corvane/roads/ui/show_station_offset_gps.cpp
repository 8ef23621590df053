/*
 * Shows the station and offset of a GNSS rover against the line as it moves, and starts the
 * routine in the form that suits the operating mode. The base class keeps the current position;
 * ComputeAndShow turns it into m_result, which the texts, the plan and the stored point all read.
 * Two views share one dialog, and the scroll button decides which group of controls is visible.
 * The wizard lends its line to the page before adding it, and without a line nothing is computed.
 */
#include "corvane/roads/ui/show_station_offset_gps.h"

#include "corvane/format/distance_format.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr ControlId kMap{578};
constexpr ControlId kViewSelector{1118};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kBubbleText{1199};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSide{906};
constexpr ControlId kSegment{1396};
constexpr ControlId kLineElevation{1423};
/// The controls of each view.
constexpr ControlId kStationOffsetView[] = {ControlId{1029}, ControlId{1385}, ControlId{511},  ControlId{1388},
                                            ControlId{668},  ControlId{1287}, ControlId{1423}, ControlId{903},
                                            ControlId{906},  ControlId{1421}, ControlId{1396}};
// A control that belongs to one view must be in that view's list, because ShowView shows one list
// and hides the other. One in neither list, such as the map, is left alone in both views.
constexpr ControlId kCoordinatesView[] = {ControlId{1180}, ControlId{1193}, ControlId{1194}, ControlId{1195},
                                          ControlId{380},  ControlId{1108}, ControlId{385}};
constexpr TextId kStationOffsetViewName{1944};
constexpr TextId kNoDescription{6499};
constexpr TextId kRoutineNote{2091};
constexpr TextId kLineNote{6196};
/// The argument of the survey start that a road routine gives.
constexpr int kRoadSurveyStart = 1;

const QString kNoValue = QStringLiteral("---");

// Asked afresh at each call. The layout is fixed when the wizard is built, whereas the page asks
// again on each arrival, so callers also check that the bubble control exists.
bool HasTiltSensor() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
}

}  // namespace

CShowStationOffsetGps::CShowStationOffsetGps(const JobHandle& job, DialogId layout) : CRoadGpsBaseClass(job, layout) {
  m_description = LoadResourceString(kNoDescription);
  m_map.SetDisplayFlags(false, true);
  m_viewSelector.AddItem(LoadResourceString(kStationOffsetViewName), static_cast<int>(View::StationOffset));
  m_viewSelector.AddItem(PositionViewName(), static_cast<int>(View::Coordinates));
  m_viewSelector.SetBold();
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    // Messages of other controls are declined, as are those that come before the first data
    // exchange has finished, when the controls that ShowView switches may not be ready.
    if (control.As<ControlId>() != kViewSelector || !m_controlsReady) return false;
    ShowView(static_cast<View>(item.As<int>()));
    return true;
  });
  ResetResults();
}

void CShowStationOffsetGps::DoDataExchange(CDataExchange& dx) {
  CRoadGpsBaseClass::DoDataExchange(dx);
  DDX_Control(dx, kMap, m_map);
  // The selector follows m_view on loading, so a reload keeps the view chosen before.
  if (dx.IsLoading()) m_viewSelector.SetSelectedId(static_cast<int>(m_view));
  DDX_SimpleScrollButton(dx, kViewSelector, m_viewSelector);
  // Only the layout with the level bubble has this control; the other skips both bindings.
  if (GetDlgItem(kLevelBubble)) {
    DDX_Control(dx, kLevelBubble, m_levelBubble);
    DDX_Text(dx, kBubbleText, m_bubbleText);
  }
  DDX_Text(dx, kStation, m_result.stationText);
  DDX_Text(dx, kOffset, m_result.offsetText);
  DDX_Text(dx, kSide, m_result.sideText);
  DDX_Text(dx, kSegment, m_result.segmentText);
  DDX_Text(dx, kLineElevation, m_result.elevationText);
  m_controlsReady = true;
}

bool CShowStationOffsetGps::IsPageAvailable(bool forward) {
  ShowDlgItems({kLevelBubble, kBubbleText}, HasTiltSensor() && GetDlgItem(kLevelBubble));
  // Coming back to the page keeps the notes that are still waiting instead of queuing them again.
  if (forward) {
    m_pendingNotes = {LoadResourceString(kRoutineNote),
                      platform::Format(LoadResourceString(kLineNote), m_pLine ? m_pLine->GetName() : QString())};
  }
  // Reset ahead of the base call, so that a drawing made from within it already counts as the
  // first.
  m_lastZoomDistance = 0.0;
  m_firstDrawDone = false;
  if (!CRoadGpsBaseClass::IsPageAvailable(forward)) return false;
  // m_view outlives a visit to the line page, so the surveyor returns to the same view.
  ShowView(m_view);
  return true;
}

void CShowStationOffsetGps::ResetResults() {
  m_result = {};
  m_result.stationText = m_result.offsetText = m_result.sideText = m_result.segmentText = m_result.elevationText =
      kNoValue;
}

void CShowStationOffsetGps::ClearPosition(bool reset) {
  // The base goes first, so that the drawing after it finds no position and resets the view.
  CRoadGpsBaseClass::ClearPosition(reset);
  UpdatePreviews();
}

// Without a line the result keeps what it had. Otherwise the computation fills m_result first and
// the elevation text is replaced afterwards; in the other order the computation could overwrite
// it. A position without a height keeps the text that the computation gave.
void CShowStationOffsetGps::ComputeAndShow() {
  if (!m_pLine) return;
  ComputeLineStationOffset(*m_pLine, m_currentLocation, GetSettings().m_stake.GetLineTolerance(), m_result);
  // The receiver's elevation shows as the job's elevations do, where the instrument's page gives its distances.
  if (m_currentLocation.HasPosition3D()) m_result.elevationText = FormatElevation(m_currentLocation.z);
  // The point stored next is described by where it lies, as on the instrument's page.
  m_description = m_result.description;
}

void CShowStationOffsetGps::UpdatePreviews() {
  if (!IsWindow()) return;
  // The plan is only ever added to, so the rover and foot of the previous position have to be
  // cleared first.
  m_map.ClearPreviewAndRedraw(true);
  DrawStationOffsetPlan(m_map, m_pLine, m_currentLocation, m_result, PlanRoom::Gnss, m_lastZoomDistance,
                        m_firstDrawDone);
}

// Writes the result straight to its own controls instead of running a full data exchange, so a new
// position does not disturb the page's other fields.
void CShowStationOffsetGps::ShowTexts() {
  if (!IsWindow()) return;
  SetDlgItemText(kStation, m_result.stationText);
  SetDlgItemText(kOffset, m_result.offsetText);
  SetDlgItemText(kSide, m_result.sideText);
  SetDlgItemText(kSegment, m_result.segmentText);
  SetDlgItemText(kLineElevation, m_result.elevationText);
}

void CShowStationOffsetGps::ShowView(View view) {
  m_view = view;
  const bool coordinates = view == View::Coordinates;
  for (const ControlId id : kCoordinatesView) ShowDlgItem(id, coordinates);
  for (const ControlId id : kStationOffsetView) ShowDlgItem(id, !coordinates);
  // Comes after the loops, so that they cannot undo what it does to the labels.
  if (coordinates) ShowPositionLabels();
}

void CShowStationOffsetGps::DrawLevelBubble() {
  if (!GetDlgItem(kLevelBubble)) return;
  // The receiver gives the tilts in radians, the display takes gon; without them it shows the vial alone.
  const bool shown = m_hasFix && m_levelBubble.SetPoleTilt(m_position.m_tilt,
                                                           {.text = &m_bubbleText, .label = GetDlgItem(kBubbleText)});
  // Without a fix the tilt is not even handed over and the bubble is hidden. The refresh runs in
  // both cases, so an old bubble does not linger.
  m_levelBubble.ShowBubble(shown);
  m_levelBubble.Refresh();
}

// Uses the result of the last ComputeAndShow as both design and staked values, so their difference
// is zero, as when the total station page stores. Without a line the design record is left as it
// was.
void CShowStationOffsetGps::FillStakePoint(CNewGpsStakeoutLinePoint& point) {
  point.m_designLocation = CLocation::InitNull();
  if (m_pLine) point.SetDesignRecord(m_pLine->GetRecordDbId());
  point.m_designStation = point.m_asStakedStation = m_result.station;
  point.m_designOffset = point.m_asStakedOffset = m_result.offset;
}

CShowStationOffsetGpsWizard::CShowStationOffsetGpsWizard(const JobHandle& job)
    : ShowStationOffsetWizardBase(job),
      m_measure(std::make_unique<CShowStationOffsetGps>(
          job, HasTiltSensor() ? CShowStationOffsetGps::kBubblePageId : CShowStationOffsetGps::kPageId)) {
  // The line lives in the base class and is destroyed after m_measure, so the page can keep the
  // bare pointer.
  m_measure->m_pLine = &m_line;
  AddPage(*m_measure);
}

CShowStationOffsetGpsWizard::~CShowStationOffsetGpsWizard() = default;

// Returns only when the wizard has closed. Outside conventional mode a GNSS survey has to start
// first; if it does not, the routine ends without opening a wizard. Each wizard is a local, and
// its destruction here is what remembers the line for the next run.
void RunShowStationOffset(const JobHandle& job) {
  if (job.Settings().IsConventionalMode()) {
    CShowStationOffsetWizard wizard(job);
    std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
  } else if (StartGnssSurvey(job, kRoadSurveyStart)) {
    CShowStationOffsetGpsWizard wizard(job);
    std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
  }
}

}  // namespace corvane
