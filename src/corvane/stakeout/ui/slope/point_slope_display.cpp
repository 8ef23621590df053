/*
 * Solves the staked rod position against a hinge and shows the outcome as text readouts, a section
 * drawing and a plan drawing. SolveCatchPoint is the centre: it takes the values from GetData and
 * the chosen side, fills the readouts, writes them to the controls and redraws. A tracked position
 * takes a shorter path that only moves the rod on the visible map. The selectors change the view
 * and side members, which the drawing and solving code reads. The deriving page has to bind the
 * controls and set m_controlsBound before selector notifications take effect.
 */
#include "corvane/stakeout/ui/slope/point_slope_display.h"

#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr ControlId kSectionMap{1335};
constexpr ControlId kPlanMap{1336};
constexpr ControlId kViewSelector{1118};
constexpr ControlId kSideSelector{1120};
constexpr ControlId kValuesFrame{1319};

constexpr ControlId kSideLabel{1413};
constexpr ControlId kSlope{1333};
constexpr ControlId kHorizontalToHinge{913};
constexpr ControlId kVerticalToHinge{1323};
constexpr ControlId kAboveBelowLabel{1575};
constexpr ControlId kMoveLabel{2845};
constexpr ControlId kMoveDistance{2846};
constexpr ControlId kCutFillLabel{1331};
constexpr ControlId kCutFillOnSlope{909};
constexpr ControlId kObservedRatio{1325};
constexpr ControlId kLineOffset{1324};
constexpr ControlId kSideOfLineLabel{1577};
constexpr ControlId kLineAngle{1327};

constexpr TextId kAutomatic{4783};
constexpr TextId kCut{4785};
constexpr TextId kFill{4784};
constexpr TextId kSectionView{2360};
constexpr TextId kPlanView{3340};
constexpr TextId kValuesView{1406};
constexpr TextId kGnssSectionView{1202};
constexpr TextId kGnssPlanView{1193};
constexpr TextId kNorthEastValues{5918};
constexpr TextId kEastNorthValues{5919};
constexpr TextId kYXValues{5920};
constexpr TextId kXYValues{5921};
constexpr TextId kSouthWestValues{6019};
constexpr TextId kWestSouthValues{6020};
constexpr TextId kHinge{3123};

constexpr IconId kHingeIcon{1790};
constexpr IconId kPointIcon{1745};
constexpr ColorRef kSlopeColour = 0;
constexpr ColorRef kLineColour = 255;
constexpr int kLineWidth = 1;
constexpr double kSectionScale = 1.0;

/// The controls of the readouts, with the member of the readouts that each shows.
struct ReadoutControl {
  ControlId id;
  QString PointSlopeReadouts::*text;
};

// ExchangeDisplayControls and ShowReadouts both walk this table, so a readout added here is bound
// and refreshed without further code.
constexpr ReadoutControl kReadoutControls[] = {
    {kSideLabel, &PointSlopeReadouts::sideLabel},
    {kSlope, &PointSlopeReadouts::slope},
    {kHorizontalToHinge, &PointSlopeReadouts::horizontalToHinge},
    {kVerticalToHinge, &PointSlopeReadouts::verticalToHinge},
    {kAboveBelowLabel, &PointSlopeReadouts::aboveBelowLabel},
    {kMoveLabel, &PointSlopeReadouts::moveLabel},
    {kMoveDistance, &PointSlopeReadouts::moveDistance},
    {kCutFillLabel, &PointSlopeReadouts::cutFillLabel},
    {kCutFillOnSlope, &PointSlopeReadouts::cutFillOnSlope},
    {kObservedRatio, &PointSlopeReadouts::observedRatio},
    {kLineOffset, &PointSlopeReadouts::lineOffset},
    {kSideOfLineLabel, &PointSlopeReadouts::sideOfLineLabel},
    {kLineAngle, &PointSlopeReadouts::lineAngle},
};

/// The values view of the GNSS page shows the rod's coordinates, and is named after them in the surveyor's order.
QString GnssValuesViewName() {
  const bool reversed = IsGridReversed();
  // On a reversed grid the compass names turn to their opposites, North East to South West, while
  // the axis names swap their letters: EastNorthByAxis reads YX, and XY when reversed. NorthEast
  // leaves the switch for the last return.
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return LoadResourceString(reversed ? kWestSouthValues : kEastNorthValues);
    case CoordinateDisplayOrder::EastNorthByAxis:
      return LoadResourceString(reversed ? kXYValues : kYXValues);
    case CoordinateDisplayOrder::NorthEastByAxis:
      return LoadResourceString(reversed ? kYXValues : kXYValues);
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return LoadResourceString(reversed ? kSouthWestValues : kNorthEastValues);
}

}  // namespace

// The order must match the values of View, because the constructor uses each View value as an
// index here: Section 0, Plan 1, Values 2.
std::array<QString, 3> SlopeViewNames(bool gnss) {
  return {LoadResourceString(gnss ? kGnssSectionView : kSectionView),
          LoadResourceString(gnss ? kGnssPlanView : kPlanView),
          gnss ? GnssValuesViewName() : LoadResourceString(kValuesView)};
}

// Runs before the deriving page's members exist, so it only keeps the page reference and sets up
// its own members; GetData is pure virtual and must not be called from here. The selector items
// carry their enum values as ids, which OnSelectorChanged casts back.
CPointSlopeStakingBaseClass::CPointSlopeStakingBaseClass(CWizardCEPage& page)
    : m_page(page),
      m_sectionMap(std::make_unique<CMiniPreviewMapCtrl>()),
      m_planMap(std::make_unique<CMiniPreviewMapCtrl>()) {
  m_sideSelector.AddItem(LoadResourceString(kAutomatic), static_cast<int>(PointSlopeSideChoice::Automatic));
  m_sideSelector.AddItem(LoadResourceString(kCut), static_cast<int>(PointSlopeSideChoice::Cut));
  m_sideSelector.AddItem(LoadResourceString(kFill), static_cast<int>(PointSlopeSideChoice::Fill));
  m_sideSelector.SetBold();
  const std::array<QString, 3> views = SlopeViewNames(!GetSettings().IsConventionalMode());
  for (const View view : {View::Section, View::Plan, View::Values}) {
    m_viewSelector.AddItem(views[static_cast<int>(view)], static_cast<int>(view));
  }
  m_sideSelector.SetSelectedId(static_cast<int>(m_sideMode));
  m_viewSelector.SetSelectedId(static_cast<int>(m_view));
  m_sectionMap->SetFixedScale(kSectionScale);
  ResetReadouts();
}

CPointSlopeStakingBaseClass::~CPointSlopeStakingBaseClass() = default;

void CPointSlopeStakingBaseClass::ExchangeDisplayControls(CDataExchange& dx) {
  DDX_Control(dx, kSectionMap, *m_sectionMap);
  DDX_Control(dx, kPlanMap, *m_planMap);
  if (!dx.IsSaving()) {
    m_sideSelector.SetSelectedId(static_cast<int>(m_sideMode));
    m_viewSelector.SetSelectedId(static_cast<int>(m_view));
  }
  DDX_SimpleScrollButton(dx, kViewSelector, m_viewSelector);
  DDX_SimpleScrollButton(dx, kSideSelector, m_sideSelector);
  for (const ReadoutControl& control : kReadoutControls) DDX_Text(dx, control.id, m_readouts.*control.text);
}

void CPointSlopeStakingBaseClass::ResetReadouts() {
  m_readouts = PointSlopeReadouts::Initial();
}

void CPointSlopeStakingBaseClass::ShowReadouts() {
  // Readouts can be reset or solved before the window exists; they then wait in m_readouts for the
  // exchange.
  if (!m_page.IsWindow()) return;
  m_sideSelector.SelectItem(static_cast<int>(m_sideMode), true);
  m_viewSelector.SelectItem(static_cast<int>(m_view), true);
  for (const ReadoutControl& control : kReadoutControls) m_page.SetDlgItemText(control.id, m_readouts.*control.text);
}

void CPointSlopeStakingBaseClass::ResetAndUpdateMeasurement() {
  ResetReadouts();
  UpdateMeasurementReadout();
}

void CPointSlopeStakingBaseClass::ShowReadoutsAndMeasurement() {
  ShowReadouts();
  ShowMeasurementReadout();
}

void CPointSlopeStakingBaseClass::SolveCatchPoint() {
  PointSlopeValues& values = GetData().Values();
  // The qualification reaches the free function, which this member of the same name would hide.
  // m_readouts is passed to be filled; without a solution its texts go back to the initial ones,
  // so no half-filled result is shown.
  const bool solved = corvane::SolveCatchPoint(values, m_sideMode, m_readouts);
  if (!solved) {
    ResetAndUpdateMeasurement();
    ShowReadoutsAndMeasurement();
    return;
  }
  UpdateMeasurementReadout();
  ShowReadoutsAndMeasurement();
  RefreshView();
}

void CPointSlopeStakingBaseClass::TakeTrackedPosition(const CLocation& position) {
  PointSlopeValues& values = GetData().Values();
  values.m_trackedPosition = position;
  // The tracked position is kept even when it has no section coordinates, but the view is then not
  // redrawn.
  if (ToSectionCoordinates(values, position, values.m_trackedSection)) RefreshView();
}

bool CPointSlopeStakingBaseClass::OnSelectorChanged(int item, ControlId control) {
  // Before the first data exchange is done, notifications of the two selectors are claimed without
  // effect, so binding the controls does not overwrite m_view or m_sideMode.
  if (!m_controlsBound) return control == kViewSelector || control == kSideSelector;
  if (control == kViewSelector) {
    m_view = static_cast<View>(item);
    ShowView(m_view);
    RefreshView();
    return true;
  }
  if (control == kSideSelector) {
    m_sideMode = static_cast<PointSlopeSideChoice>(item);
    // The staked position held in the data is solved again for the new side; no new measurement is
    // needed.
    SolveCatchPoint();
    return true;
  }
  return false;
}

void CPointSlopeStakingBaseClass::ShowView(View view) {
  m_page.ShowDlgItem(kSectionMap, view == View::Section);
  m_page.ShowDlgItem(kPlanMap, view == View::Plan);
  m_page.ShowDlgItem(kValuesFrame, view == View::Values);
}

void CPointSlopeStakingBaseClass::RefreshView() {
  if (!m_page.IsWindow()) return;
  // Only the visible map is drawn; the other is emptied and hidden, and is drawn afresh when its
  // view is chosen. The values view has no map to draw.
  switch (m_view) {
    case View::Plan:
      m_sectionMap->ClearPreviewAndRedraw(true);
      m_page.ShowDlgItem(kSectionMap, false);
      m_page.ShowDlgItem(kPlanMap, true);
      DrawPlanView();
      break;
    case View::Section:
      m_planMap->ClearPreviewAndRedraw(true);
      m_page.ShowDlgItem(kPlanMap, false);
      m_page.ShowDlgItem(kSectionMap, true);
      DrawSectionView();
      break;
    case View::Values:
      break;
  }
}

void CPointSlopeStakingBaseClass::DrawSectionView() {
  const PointSlopeValues& values = GetData().Values();
  CMiniPreviewMapCtrl& map = *m_sectionMap;
  map.ClearPreviewAndRedraw(true);
  // Section coordinates: along the slope from the hinge across, elevation up.
  const CLocation hinge(0, values.m_designLocation.z);
  map.AddPreviewLocationWithLabel(hinge, LoadResourceString(kHinge), kHingeIcon);
  // The +1 and -1 set cut apart from fill: with equal ratios the two lines are mirror images of
  // each other.
  map.AddPreviewInfiniteLine(hinge, ArcTangent2(1, values.m_cutSlope), false, kSlopeColour, kLineWidth);
  map.AddPreviewInfiniteLine(hinge, ArcTangent2(-1, values.m_fillSlope), false, kSlopeColour, kLineWidth);
  const IconId tracked = GetTrackedSymbol();
  bool trackedDrawn = false;
  // One marker is enough where the tracked rod stands on the staked position. Then, or with no
  // tracked position, the staked one takes the tracked symbol below; otherwise the two are drawn
  // apart, the staked one with the point icon.
  if (tracked && values.m_trackedSection.HasPosition() &&
      !values.m_trackedSection.HorizontalEquals(values.m_sectionPosition)) {
    map.AddPreviewLocation(values.m_trackedSection, tracked);
    trackedDrawn = true;
  }
  // Without a staked position the view still zooms to what has been added so far, and no history
  // is drawn.
  if (!values.m_currentPosition.HasPosition3D() || !values.m_sectionPosition.HasPosition()) {
    map.ZoomToPreviewExtents(false);
    return;
  }
  map.AddPreviewLocation(values.m_sectionPosition, tracked && !trackedDrawn ? tracked : kPointIcon);
  map.ZoomToPreviewExtents(false);
  // The earlier positions come after the zoom, so that the view stays on the hinge and the rod.
  for (const CLocation& earlier : values.m_sectionHistory) map.AddPreviewLocation(earlier, kPointIcon);
}

void CPointSlopeStakingBaseClass::DrawPlanView() {
  const PointSlopeValues& values = GetData().Values();
  CMiniPreviewMapCtrl& map = *m_planMap;
  map.ClearPreviewAndRedraw(true);
  map.AddPreviewLocationWithLabel(values.m_designLocation, LoadResourceString(kHinge), kHingeIcon);
  map.AddPreviewInfiniteLine(values.m_designLocation, values.m_slopeDirection, false, kLineColour, kLineWidth);
  const IconId tracked = GetTrackedSymbol();
  bool trackedDrawn = false;
  // The same choice of symbols as in the section view, here compared in plan coordinates.
  if (tracked && values.m_trackedPosition.HasPosition() &&
      !values.m_trackedPosition.HorizontalEquals(values.m_currentPosition)) {
    map.AddPreviewLocation(values.m_trackedPosition, tracked);
    trackedDrawn = true;
  }
  if (values.m_currentPosition.HasPosition3D()) {
    map.AddPreviewLocation(values.m_currentPosition, tracked && !trackedDrawn ? tracked : kPointIcon);
  }
  map.ZoomToPreviewExtents(false);
  // Comes after the zoom, which therefore does not count what the page adds here.
  DrawPlanExtras(map);
}

}  // namespace corvane
