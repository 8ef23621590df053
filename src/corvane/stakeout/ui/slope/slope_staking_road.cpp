/*
 * Stakes the side slopes of a road: the surveyor picks a station, and the page derives from the
 * road's templates the slopes and hinge points there, draws them in plan and section, and hands
 * over to a measuring page. The results lie in the wizard, where the tabs, the drawings and the
 * measuring pages read them. Refresh rebuilds them in a fixed order, templates first, then slopes,
 * hinges, ditch data and drawings, since each step uses the ones before. The wizard classes at the
 * end link the pages and choose the instrument's measuring page.
 */
#include "corvane/stakeout/ui/slope/slope_staking_road.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/road/road_section_drawing.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

// The tabs.
constexpr DialogId kPlanLayout{2117};
constexpr DialogId kSectionLayout{2113};
constexpr DialogId kSlopesLayout{2114};
constexpr DialogId kFillLayout{2115};
constexpr DialogId kCutLayout{20815};
constexpr TextId kPlanTitle{1193};
constexpr TextId kSectionTitle{1202};
constexpr TextId kSlopesTitle{2661};
constexpr TextId kFillTitle{2829};
constexpr TextId kCutTitle{4808};
constexpr ControlId kPlanMap{1336};
constexpr ControlId kSectionMap{1335};
constexpr ControlId kLeftTemplate{1444};
constexpr ControlId kRightTemplate{1445};
constexpr ControlId kElement{1443};
// Both arrays follow the order of CSlopeRoadSlopes::Slopes: right fill, right cut, left fill, left
// cut. m_overridden uses the same indices, so a change of order has to be made in all of them.
constexpr std::array kSlopeEdits{ControlId{341}, ControlId{331}, ControlId{320}, ControlId{306}};
constexpr std::array kOverrideChecks{ControlId{791}, ControlId{790}, ControlId{789}, ControlId{788}};
constexpr ControlId kLeftPoint{1434};
constexpr ControlId kRightPoint{1439};
constexpr ControlId kLeftInward{1433};
constexpr ControlId kLeftOutward{1435};
constexpr ControlId kRightInward{1437};
constexpr ControlId kRightOutward{1441};

// The road page.
constexpr ControlId kStation{511};
constexpr ControlId kInterval{520};
constexpr ControlId kKinds{487};
constexpr ControlId kTabs{489};
constexpr ControlId kNextStation{994};
constexpr ControlId kSetup{334};
constexpr TextId kTitle{2088};
constexpr TextId kAntennaText{3275};
constexpr TextId kRoadNote{6198};
constexpr TextId kStationOffTheRoad{2081};
constexpr TextId kSetupWithoutElevations{3907};
constexpr TextId kHingesMissing{7597};
constexpr TextId kNoTemplates{7594};
constexpr TextId kIntervalTooSmallForRoad{7589};
constexpr TextId kIntervalTooSmall{2004};
constexpr TextId kStepOffTheRoad{2660};
constexpr TextId kLineElement{2267};
constexpr TextId kArcElement{2711};
constexpr TextId kSpiralElement{2710};
constexpr TextId kHingeLabel{3123};
constexpr MessageId kMsgSettingsChanged{0x8002};

constexpr IconId kHingeIcon{15079};
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr int kThin = 1;
constexpr int kThick = 2;
// The tolerance for comparing stations and intervals, and the least width that counts as a ditch.
constexpr double kSame = 0.001;
constexpr double kMostStations = 10000;
constexpr unsigned kPickRoadHelp = 2112;
constexpr unsigned kRoadPageHelp = 2108;

const QString kNone = QStringLiteral("---");

QString Text(TextId id) {
  return LoadResourceString(id);
}

bool IsConventional() {
  return GetSettings().IsConventionalMode();
}

/// How far out and how high point `index` (from 0) of a template lies; the centreline for an empty template.
CLocation PointPair(const CRoadTemplate& side, int index, bool left) {
  double width = 0;
  double rise = 0;
  // False only for an index past the template's points, where the sums are those of the whole template.
  if (side.GetSegmentCount() > 0) std::ignore = side.GetCumulativeOffsetAndRise(index, width, rise);
  // The pair holds the offset in x, negative to the left, and the rise in y. A left point 3.5 out
  // and 0.07 below the centreline becomes (-3.5, -0.07).
  return {left ? -width : width, rise};
}

/// A template's side slope, a grade in per cent, as a run to one: unset without one.
double RunOf(double grade) {
  // A grade of 50 or -50 per cent gives 1 / 0.5 = 2, a run of two to one. The sign is dropped, as
  // cut and fill are told apart elsewhere, and a zero grade is unset rather than a division by
  // zero.
  return IsSet(grade) && grade != 0 ? 1.0 / std::abs(grade / 100.0) : kUnset;
}

}  // namespace

// ---- The tabs ----

CSlopeRoadHMap::CSlopeRoadHMap() : CEasyTabPage(kPlanLayout), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  m_map->SetDisplayFlags(false, false);
  m_map->SetCaption(false);
}

CSlopeRoadHMap::~CSlopeRoadHMap() = default;

void CSlopeRoadHMap::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kPlanMap, *m_map);
  DDX_Text(dx, kLeftTemplate, m_leftTemplate);
  DDX_Text(dx, kRightTemplate, m_rightTemplate);
  DDX_Text(dx, kElement, m_element);
}

CSlopeRoadVMap::CSlopeRoadVMap() : CEasyTabPage(kSectionLayout), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  m_map->SetDisplayFlags(false, false);
  m_map->SetCaption(false);
  m_map->SetSectionPlane(true);
}

CSlopeRoadVMap::~CSlopeRoadVMap() = default;

void CSlopeRoadVMap::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kSectionMap, *m_map);
}

CSlopeRoadSlopes::CSlopeRoadSlopes(CSlopeStakingRoadPage& page) : CEasyTabPage(kSlopesLayout), m_page(page) {
  for (const ControlId edit : kSlopeEdits) {
    OnChange(edit, [this] {
      // ShowSlopes writes these edits itself; without this test its writes would be taken for the
      // surveyor's typing. A typed slope changes nothing but the section view, and one that cannot
      // be read leaves that view empty.
      if (m_writing) return;
      m_page.DrawSectionView(UpdateDataWithMode(false));
    });
  }
  for (const ControlId check : kOverrideChecks) {
    OnClick(check, [this] {
      // The full refresh does not keep the slopes, so clearing a check brings back the template's
      // slope, while a checked one keeps the surveyor's value.
      if (UpdateData()) m_page.Refresh(true, false);
      EnableEdits();
    });
  }
}

std::array<double*, 4> CSlopeRoadSlopes::Slopes() const {
  // The pointers lead into the wizard's slopes, so the exchange below reads and writes the values
  // that the drawing and the measuring pages use.
  LineSlopes& slopes = m_page.m_wizard.m_slopes;
  return {&slopes.rightFill, &slopes.rightCut, &slopes.leftFill, &slopes.leftCut};
}

void CSlopeRoadSlopes::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  const std::array<double*, 4> slopes = Slopes();
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    // The check is exchanged before its edit, because the saving test below relies on the new
    // state of m_overridden.
    DDX_Check(dx, kOverrideChecks[i], m_overridden[i]);
    // A slope that the template lacks stays unset until the surveyor gives one.
    if (dx.IsLoading() && !IsSet(*slopes[i])) {
      SetDlgItemText(kSlopeEdits[i], kNone);
      continue;
    }
    // A slope that is not overridden belongs to the template. Skipping it keeps the field's text,
    // which may be the dashes, from being read back over the template's value.
    if (dx.IsSaving() && !m_overridden[i]) continue;
    DDX_PositiveReal(dx, kSlopeEdits[i], *slopes[i]);
  }
}

void CSlopeRoadSlopes::EnableEdits() {
  for (std::size_t i = 0; i < kSlopeEdits.size(); ++i) {
    EnableDlgItem(kOverrideChecks[i], true);
    EnableDlgItem(kSlopeEdits[i], m_overridden[i]);
  }
}

void CSlopeRoadSlopes::ShowSlopes(bool ok) {
  if (!IsWindow()) return;
  // The flag covers exactly the writes of LoadControls, which would otherwise set off the change
  // handlers of the edits.
  m_writing = true;
  LoadControls();
  m_writing = false;
  if (ok) {
    EnableEdits();
    return;
  }
  // Without templates neither the edits nor their checks can be used. EnableEdits turns the checks
  // on again after the next refresh that succeeds.
  for (std::size_t i = 0; i < kSlopeEdits.size(); ++i) EnableDlgItems({kSlopeEdits[i], kOverrideChecks[i]}, false);
}

CSlopeRoadHingeSegments::CSlopeRoadHingeSegments(DialogId layout, CSlopeStakingRoadPage& page, bool cut)
    : CEasyTabPage(layout), m_page(page), m_cut(cut) {
  OnClick(kLeftInward, [this] { Move(true, -1); });
  OnClick(kLeftOutward, [this] { Move(true, 1); });
  OnClick(kRightInward, [this] { Move(false, -1); });
  OnClick(kRightOutward, [this] { Move(false, 1); });
}

void CSlopeRoadHingeSegments::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Text(dx, kLeftPoint, m_text[0]);
  DDX_Text(dx, kRightPoint, m_text[1]);
}

bool CSlopeRoadHingeSegments::ChoosesOutermost(bool left) const {
  const std::size_t side = left ? 0 : 1;
  // Index 0 is the point nearest the centreline, so with three points the outermost is index 2. An
  // empty template has no outermost point.
  return m_count[side] > 0 && m_index[side] == m_count[side] - 1;
}

void CSlopeRoadHingeSegments::ShowChoice() {
  for (const bool left : {true, false}) {
    const std::size_t side = left ? 0 : 1;
    const CRoadTemplateSegment* point = (left ? m_left : m_right).GetSegment(m_index[side]);
    // An empty template and a point that cannot be found both show the dashes. The texts are set
    // even before the tab has a window, so they are ready when it is loaded.
    m_text[side] = m_count[side] > 0 && point ? point->GetName() : kNone;
  }
  if (!IsWindow()) return;
  LoadControls();
  EnableDlgItem(kLeftInward, m_index[0] > 0);
  // With no points the index is 0 and the count 0, so 0 < -1 is false and the button stays off.
  EnableDlgItem(kLeftOutward, m_index[0] < m_count[0] - 1);
  EnableDlgItem(kRightInward, m_index[1] > 0);
  EnableDlgItem(kRightOutward, m_index[1] < m_count[1] - 1);
}

bool CSlopeRoadHingeSegments::Refresh(bool ok) {
  if (!ok) {
    m_text = {kNone, kNone};
    if (IsWindow()) {
      LoadControls();
      EnableDlgItems({kLeftInward, kLeftOutward, kRightInward, kRightOutward}, false);
    }
    // The hinges need no clearing here, as the page's Refresh has set them to null before calling
    // the tabs.
    return false;
  }
  for (const bool left : {true, false}) {
    const std::size_t side = left ? 0 : 1;
    const int count = (left ? m_left : m_right).GetSegmentCount();
    // The chosen point is kept from station to station while the template has as many points as
    // before. Otherwise the choice falls back to the outermost point: going from four points to
    // three gives index 2, and an empty template gives 0.
    if (count != m_count[side] || m_index[side] < 0 || m_index[side] > count - 1)
      m_index[side] = std::max(count - 1, 0);
    m_count[side] = count;
  }
  ShowChoice();
  return ComputeHinges();
}

void CSlopeRoadHingeSegments::Move(bool left, int step) {
  const std::size_t side = left ? 0 : 1;
  // The inner bound of std::max keeps the range valid for an empty template, where the index stays
  // 0.
  m_index[side] = std::clamp(m_index[side] + step, 0, std::max(m_count[side] - 1, 0));
  ShowChoice();
  std::ignore = ComputeHinges();
  m_page.DrawSectionView(true);
}

// Works out this tab's hinge on both sides in two forms: as an offset and rise from the centreline
// for the section view, and as a grid point for the plan view and the measuring. The fill tab and
// the cut tab each write their own members and share m_linePoint.
bool CSlopeRoadHingeSegments::ComputeHinges() {
  CSlopeStakingRoadWizardBase& wizard = m_page.m_wizard;
  CRoadRecord* road = wizard.GetRoad();
  LineSlopeHinges& pairs = wizard.m_hinges;
  LineSlopeHinges& points = wizard.m_hingePoints;
  CLocation& leftPair = m_cut ? pairs.leftCut : pairs.leftFill;
  CLocation& rightPair = m_cut ? pairs.rightCut : pairs.rightFill;
  CLocation& leftPoint = m_cut ? points.leftCut : points.leftFill;
  CLocation& rightPoint = m_cut ? points.rightCut : points.rightFill;
  // Everything this tab writes is set to null first, so a return below leaves no hinge of a former
  // station.
  wizard.m_linePoint = leftPair = rightPair = leftPoint = rightPoint = CLocation::InitNull();
  if (!road) return false;
  // The pairs need only the templates, so they are set even where the alignment gives no location
  // for the station.
  leftPair = PointPair(m_left, m_index[0], true);
  rightPair = PointPair(m_right, m_index[1], false);
  const std::optional<OffsetPoint> placed = road->GetAlignment().LocationAtStationOffset(wizard.m_station, 0, 0, false);
  if (!placed || !placed->location.HasPosition()) return false;
  // Both hinges hang from the centreline as an outer-edge rotation on either side raises or lowers it.
  CLocation line = placed->location;
  // Only the grid points take in this adjustment; the pairs stay relative to the centreline.
  if (line.HasElevation()) line.z += SumSetValues(m_left.GetElevationAdjustment(), m_right.GetElevationAdjustment());
  wizard.m_linePoint = line;
  // The signed offset runs along the alignment's normal, and the rise is added to the line's
  // height: with the line at 100, the pair (-3.5, -0.07) lies 3.5 against the normal at height
  // 99.93. Without a height on the line the point's height is unset, which the checks for a 3D
  // position then catch.
  const auto hinge = [&](const CLocation& pair) {
    CLocation point = line.AddScaledVector(pair.x, placed->normal.x, placed->normal.y);
    point.z = line.HasElevation() ? line.z + pair.y : kUnset;
    return point;
  };
  leftPoint = hinge(leftPair);
  rightPoint = hinge(rightPair);
  return true;
}

// ---- The road page ----

CSlopeStakingRoadPage::CSlopeStakingRoadPage(CSlopeStakingRoadWizardBase& wizard)
    : CWizardCEPage(kPageId),
      m_wizard(wizard),
      m_fillTab(kFillLayout, *this, false),
      m_cutTab(kCutLayout, *this, true),
      m_interval(GetJobRoads(wizard.Job().Document()).RoadInterval()) {
  SetHelpId(kRoadPageHelp);
  OnClick(kNextStation, [this] { StepStation(); });
  // Where the receiver's antenna cannot be read the wizard ends itself; nothing is left for the page to do.
  OnClick(kSetup, [this] { std::ignore = RunStakeSetupButton(m_wizard.Job(), *this); });
  OnMessage(kMsgRowEdited, [this] {
    OnStationEdited();
    return true;
  });
  OnMessage(kMsgSettingsChanged, [this] {
    if (UpdateDataWithMode(false) && IsSet(m_wizard.m_station)) {
      // The station list depends on the interval, so it is rebuilt from the fields as they now
      // stand, and m_lastInterval records the interval that it was built with.
      m_stationList.BuildStations(m_road, m_interval);
      m_lastInterval = m_interval;
    }
    return true;
  });
}

CSlopeStakingRoadPage::~CSlopeStakingRoadPage() = default;

void CSlopeStakingRoadPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
  DDX_SignedDistance(dx, kInterval, m_interval);
  DDX_Text(dx, kKinds, m_kindText);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_wizard.m_station);
  if (dx.IsLoading()) {
    // Loading records the station on display. Saving leaves m_shownStation alone, which is how
    // StepStation can tell that a new station has been typed.
    m_shownStation = m_wizard.m_station;
    m_lastInterval = m_interval;
    return;
  }
  const double station = m_wizard.m_station;
  // The ends of the road count with the tolerance: on a road from 0 to 500, station 500.0005
  // passes and 500.002 fails. The row has already written the station to the wizard when this
  // check refuses it.
  if (m_road && (station <= m_road->GetAlignment().GetStartStation() - kSame ||
                 station >= m_road->GetAlignment().GetEndStation() + kSame)) {
    FailDataExchange(dx, kStationOffTheRoad);
  }
}

void CSlopeStakingRoadPage::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // With a receiver the button sets its antenna.
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss)
    NameSetupButtonForTheAntenna(*this, kSetup, kAntennaText);
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  m_tabs.AddPage(Text(kPlanTitle), m_planTab);
  m_tabs.AddPage(Text(kSectionTitle), m_sectionTab);
  m_tabs.AddPage(Text(kSlopesTitle), m_slopesTab);
  m_tabs.AddPage(Text(kFillTitle), m_fillTab);
  m_tabs.AddPage(Text(kCutTitle), m_cutTab);
}

void CSlopeStakingRoadPage::ShowStationKinds(double station) {
  // No tolerance applies here: a station even slightly beyond either end shows no kind, and the
  // text is left empty.
  const bool onRoad = m_road && IsSet(station) && station >= m_road->GetAlignment().GetStartStation() &&
                      station <= m_road->GetAlignment().GetEndStation();
  const QString kinds = onRoad ? m_road->GetStationTypeText(station) : QString();
  m_kindText = kinds.isEmpty() ? QString() : Format("(%s)", kinds);
  SetDlgItemText(kKinds, m_kindText);
}

bool CSlopeStakingRoadPage::UpdateTemplates(bool ok, bool keepSlopes) {
  // The dashes go in first, so a return below leaves no name from the former station.
  m_planTab.m_element = m_planTab.m_leftTemplate = m_planTab.m_rightTemplate = kNone;
  if (!ok || !m_road) return false;
  const double station = m_wizard.m_station;
  if (const CSegment* segment = m_road->GetAlignment().GetSegmentAtStation(station)) {
    const SegmentKind kind = segment->GetKind();
    m_planTab.m_element = Text(kind == SegmentKind::Arc      ? kArcElement
                               : kind == SegmentKind::Spiral ? kSpiralElement
                                                             : kLineElement);
  }
  if (!m_road->GetTemplatesAtStation(station, m_fillTab.m_left, m_fillTab.m_right)) return false;
  // Each tab works on its own copy of the templates, since the fill and the cut hinge are chosen
  // separately.
  m_cutTab.m_left.CopyFrom(m_fillTab.m_left);
  m_cutTab.m_right.CopyFrom(m_fillTab.m_right);
  m_planTab.m_leftTemplate = m_fillTab.m_left.GetName();
  m_planTab.m_rightTemplate = m_fillTab.m_right.GetName();
  if (keepSlopes) return true;
  LineSlopes& slopes = m_wizard.m_slopes;
  const std::array<bool, 4>& overridden = m_slopesTab.m_overridden;
  const CRoadTemplate& left = m_fillTab.m_left;
  const CRoadTemplate& right = m_fillTab.m_right;
  // Slopes that the surveyor has overridden stay as typed; the others follow the template of the
  // new station and become unset where it has none.
  if (!overridden[0]) slopes.rightFill = RunOf(right.GetFillSlope());
  if (!overridden[1]) slopes.rightCut = RunOf(right.GetCutSlope());
  if (!overridden[2]) slopes.leftFill = RunOf(left.GetFillSlope());
  if (!overridden[3]) slopes.leftCut = RunOf(left.GetCutSlope());
  return true;
}

// Rebuilds what depends on the station. When ok is false the hinges stay null, the tabs show
// dashes and are disabled, and the section view is empty. keepSlopes leaves the four slopes as
// they are, for a station that has not changed since they were set.
void CSlopeStakingRoadPage::Refresh(bool ok, bool keepSlopes) {
  m_wizard.m_linePoint = CLocation::InitNull();
  m_wizard.m_hinges = {CLocation::InitNull(), CLocation::InitNull(), CLocation::InitNull(), CLocation::InitNull()};
  m_wizard.m_hingePoints = m_wizard.m_hinges;
  // From here ok also tells whether the templates were found, so the tabs and drawings below are
  // cleared when they were not.
  ok = UpdateTemplates(ok, keepSlopes);
  if (m_planTab.IsWindow()) m_planTab.LoadControls();
  m_slopesTab.ShowSlopes(ok);
  std::ignore = m_fillTab.Refresh(ok);
  std::ignore = m_cutTab.Refresh(ok);
  // The measuring page's road solution needs to know where each side's ditch begins.
  for (const bool left : {true, false}) {
    const CRoadTemplate& side = left ? m_cutTab.m_left : m_cutTab.m_right;
    RoadSlopeSide& road = left ? m_wizard.m_roadSides.left : m_wizard.m_roadSides.right;
    road.hasFillPoints = m_fillTab.Count(left) > 0;
    road.hasCutPoints = m_cutTab.Count(left) > 0;
    // This has to follow the refresh of the cut tab, which may have moved its choice to the
    // outermost point.
    road.cutHingeIsLast = m_cutTab.ChoosesOutermost(left);
    const double ditch = side.GetCutDitchWidth();
    // A ditch narrower than the tolerance counts as none and is left unset, which DrawSection
    // tests for.
    road.ditchWidth = IsSet(ditch) && ditch >= kSame ? ditch : kUnset;
  }
  DrawPlanView(ok);
  DrawSectionView(ok);
}

void CSlopeStakingRoadPage::DrawPlanView(bool ok) {
  CMiniPreviewMapCtrl& map = *m_planTab.m_map;
  map.ClearPreviewAndRedraw(true);
  const LineSlopeHinges& points = m_wizard.m_hingePoints;
  const bool hingeLine = ok && points.leftCut.HasPosition3D() && points.rightCut.HasPosition3D();
  if (hingeLine) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(points.leftCut, points.rightCut), kRed, kThin);
    // Zooming before the road is added fits the view to the line between the cut hinges. Without
    // that line the zoom comes last and takes in the road as well.
    map.ZoomToPreviewExtents(false);
  }
  if (IsConventional()) DrawStationSetupOnMap(map, true);
  if (m_road) map.AddPreviewSet(m_road->GetAlignment(), kRed, kThick);
  if (!hingeLine) map.ZoomToPreviewExtents(false);
}

void CSlopeStakingRoadPage::DrawSectionView(bool ok) {
  CMiniPreviewMapCtrl& map = *m_sectionTab.m_map;
  map.ClearPreviewAndRedraw(true);
  if (ok) m_wizard.DrawSection(map, true);
  map.ZoomToPreviewExtents(false);
}

void CSlopeStakingRoadPage::OnStationEdited() {
  // The page's own writes to the station row are ignored, as the caller refreshes afterwards, and
  // so are edits reported while another page is current.
  if (m_updating || m_wizard.GetCurrentPage() != this) return;
  Refresh(ReadStation(), false);
}

bool CSlopeStakingRoadPage::ReadStation() {
  // Only the station row: a slope or an interval still to be mended must not keep the page at the last station.
  if (!m_stationRow.UpdateDataWithMode(false)) return false;
  const double station = m_stationRow.m_dValue;
  // The wizard takes the station even when it is off the road or unset; the result then tells
  // Refresh to clear the views.
  m_wizard.m_station = station;
  if (!IsSet(station) || !m_road) return false;
  const CPolyRecord& alignment = m_road->GetAlignment();
  return station > alignment.GetStartStation() - kSame && station < alignment.GetEndStation() + kSame;
}

// Moves to the next station of the list. The target is counted from m_referenceStation, the base
// of the stepping, and not from the station itself: with the base at 100 and an interval of 20 it
// is 120. A negative interval steps down the road.
void CSlopeStakingRoadPage::StepStation() {
  // Taken now because a typed station overwrites m_lastInterval below, and the test for rebuilding
  // the list still has to see that the interval changed.
  const double previousInterval = m_lastInterval;
  if (!UpdateData()) return;
  ShowStationKinds(m_shownStation);
  if (std::abs(m_interval) < kSame) {
    MessageBoxById(kIntervalTooSmall);
    return;
  }
  double& station = m_wizard.m_station;
  // A station that differs from the one on display was typed, so it becomes the new base. Setting
  // m_lastInterval as well keeps the reversal below from applying to it.
  if (!IsSet(m_shownStation) || std::abs(station - m_shownStation) >= kSame) {
    m_referenceStation = station;
    m_lastInterval = m_interval;
  }
  double target = m_referenceStation + m_interval;
  // When the interval changes sign while the station lies off the base, the first step back goes
  // to the base itself. With the base at 100, the station at 110 and the interval turned from 20
  // to -20, the target is 100 and not 80.
  if ((m_interval > 0) != (m_lastInterval > 0) && std::abs(station - m_referenceStation) >= kSame) {
    target = m_referenceStation;
    m_referenceStation -= m_interval;
  }
  // The list holds stations for one interval, so it must be rebuilt before the search when the
  // interval has changed.
  if (std::abs(m_interval - previousInterval) >= kSame && IsSet(station))
    m_stationList.BuildStations(m_road, m_interval);
  m_lastInterval = m_interval;
  const CRoadStationIterator::Step step = m_stationList.FindNextStation(station, target);
  station = step.station;
  if (!step.found) {
    MessageBoxText(FormatResourceStringValue(kStepOffTheRoad,
                                             FormatStationWithZone(CurrentRoadOf(&m_wizard.Job().Document()), target)));
    return;
  }
  JobRoads& roads = GetJobRoads(m_wizard.Job().Document());
  // Only a station that was found is remembered for the job, as the return above leaves first.
  roads.RememberRoadStation(station, m_interval);
  roads.SetCurrentRoad(m_road);
  ShowStationKinds(station);
  // Writing the row would otherwise count as an edit and refresh the page in the middle of the
  // step; the refresh comes once, at the end.
  m_updating = true;
  m_stationRow.SetRoadStation(station, m_road ? m_road->ToDisplayStation(station).zone : 1);
  m_updating = false;
  // The station reached becomes both the one on display and the base of the next step.
  m_shownStation = m_referenceStation = station;
  Refresh(true, false);
}

bool CSlopeStakingRoadPage::IsPageAvailable(bool forward) {
  m_road = m_wizard.GetRoad();
  if (!m_road) return false;
  double& station = m_wizard.m_station;
  const CPolyRecord& alignment = m_road->GetAlignment();
  // A station that is still unset starts at the beginning of the road, and an unset interval takes
  // the road's own.
  if (!IsSet(station)) station = alignment.GetStartStation();
  if (!IsSet(m_interval)) m_interval = StationIntervalOf(*m_road);
  // This happens on the first visit. Later visits keep the list and the base, so stepping goes on
  // from where it was.
  if (m_stationList.IsEmpty()) {
    m_stationList.BuildStations(m_road, m_interval);
    m_shownStation = m_referenceStation = station;
    m_lastInterval = m_interval;
  }
  m_updating = true;
  LoadControls();
  ShowStationKinds(station);
  if (!IsSet(m_referenceStation)) m_referenceStation = station;
  m_updating = false;
  // Going forward takes the slopes from the templates again, except overridden ones; coming back
  // from the measuring page keeps them as they were used.
  Refresh(true, !forward);
  return true;
}

PageChoice CSlopeStakingRoadPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  m_kindText.clear();
  // The hinge buttons recompute only the hinges, so this refresh is what brings cutHingeIsLast up
  // to date for the measuring page. The slopes just read from the fields are kept.
  Refresh(true, true);
  // A total station measures heights relative to its setup. Unless the instrument is of the
  // keyed-in kind, the occupied point therefore needs a height before a slope can be solved.
  if (IsConventional()) {
    const CPointRecord* occupied = m_wizard.Job().Setup().GetOccupiedPoint();
    const bool heights =
        iGetCaps(iGetInstrument(), InstCaps::KeyedIn) != 0 || (occupied && occupied->GetGridLocation().HasPosition3D());
    if (!heights) {
      MessageBoxById(kSetupWithoutElevations);
      return kStayOnPage;
    }
  }
  const double station = m_wizard.m_station;
  const LineSlopeHinges& points = m_wizard.m_hingePoints;
  const bool pointsWithHeights = points.leftCut.HasPosition3D() && points.leftFill.HasPosition3D() &&
                                 points.rightCut.HasPosition3D() && points.rightFill.HasPosition3D();
  // Hinges with heights are demanded only where the station lies within the profile.
  if (m_road->GetAlignment().IsStationInProfile(station) &&
      (!m_wizard.m_hinges.HavePositions() || !pointsWithHeights)) {
    MessageBoxById(kHingesMissing);
    return kStayOnPage;
  }
  // Both sides need templates: one side without any holds the page, even when the station itself
  // is in order.
  if (m_road->Side(RoadSide::Left).templates.empty() || m_road->Side(RoadSide::Right).templates.empty()) {
    MessageBoxById(kNoTemplates);
    return kStayOnPage;
  }
  // More than an interval from the base either way: a negative interval steps down the road, and a station typed
  // far below the base, left as it was, would send the next step back up towards it.
  if (std::abs(m_interval) < kSame || std::abs(station - m_referenceStation) > std::abs(m_interval))
    m_referenceStation = station;
  // The line shares the alignment's data, so the measuring pages treat the road as a line. The
  // destructor gives m_line data of its own again.
  m_wizard.m_line.ShareData(m_road->GetAlignment());
  m_wizard.m_line.SetRecordDbId(m_road->GetRecordDbId());
  if (std::abs(m_interval - m_lastInterval) >= kSame && IsSet(station)) {
    const double length = std::abs(m_road->GetAlignment().GetEndStation() - m_road->GetAlignment().GetStartStation());
    // An interval that would cut the road into more than kMostStations pieces is refused before
    // the list is built. On a road 25000 long the limit is 25000 / 10000 = 2.5, so 2.5 passes and
    // 2 is refused.
    if (std::abs(m_interval) < kSame || length / kMostStations > std::abs(m_interval)) {
      ShowStationKinds(m_referenceStation);
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxByIdType(kIntervalTooSmallForRoad, MessageStyle::Error);
      return kStayOnPage;
    }
    m_stationList.BuildStations(m_road, m_interval);
    m_lastInterval = m_interval;
  }
  SaveControlStates();
  JobRoads& roads = GetJobRoads(m_wizard.Job().Document());
  // This is reached only after the checks above, so a refused station does not become the
  // remembered one.
  roads.RememberRoadStation(station, m_interval);
  roads.SetCurrentRoad(m_road);
  ShowStationKinds(station);
  // The note on the road is left pending once for each change of road; passing this page again for
  // another station of the same road adds none.
  if (m_road->GetRecordDbId() != m_notedRoadId) {
    m_wizard.m_pendingNotes = {Text(kTitle), FormatResourceStringValue(kRoadNote, m_road->GetName())};
    m_notedRoadId = m_road->GetRecordDbId();
  }
  return PageChoice{m_nextPageId};
}

PageChoice CSlopeStakingRoadPage::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return m_backPageId ? PageChoice{m_backPageId} : CWizardCEPage::OnWizardBack();
}

// ---- The wizard ----

CSlopeStakingRoadWizardBase::CSlopeStakingRoadWizardBase(const JobHandle& job) : CSlopeStakingWizardBaseClass(job) {
  SetTitle(Text(kTitle));
  // Work goes on at the remembered station. If that is unset, the road page starts at the
  // beginning of the road.
  m_station = GetJobRoads(job.Document()).RoadStation();
}

CSlopeStakingRoadWizardBase::~CSlopeStakingRoadWizardBase() {
  // The road's alignment belongs to the road, which the road rows remember apart: the routines that take a line go on
  // offering the one that the surveyor gave them last, not a road to cut an area from.
  m_line.CreateNewData();
}

QString CSlopeStakingRoadWizardBase::GetTitleText() const {
  return Text(kTitle);
}

// Derived constructors call this, since the measuring page is a member of theirs. It joins road,
// measuring and store pages into a ring, so Next on the store page leads to the next station. The
// measuring page's own links are left to the caller.
void CSlopeStakingRoadWizardBase::LinkPages(CWizardCEPage& measuring, DialogId measuringId) {
  AddPage(m_pickRoadPage);
  AddPage(m_roadPage);
  AddPage(measuring);
  AddPage(m_storePage);
  m_pickRoadPage.SetNextPage(CSlopeStakingRoadPage::kPageId);
  m_pickRoadPage.SetHelpId(kPickRoadHelp);
  m_roadPage.m_nextPageId = measuringId;
  m_roadPage.m_backPageId = m_pickRoadPage.GetPageId();
  m_storePage.m_backPageId = measuringId;
  m_storePage.m_nextPageId = CSlopeStakingRoadPage::kPageId;
}

CSlopeStakingRoadWizard::CSlopeStakingRoadWizard(const JobHandle& job)
    : CSlopeStakingRoadWizardBase(job),
      m_gun(std::make_unique<CSlopeStakingGun>(*this)),
      m_remote(std::make_unique<CSlopeStakingRemote>(*this)),
      m_robotic(iGetCaps(iGetInstrument(), InstCaps::RemoteControl) != 0) {
  // Both measuring pages are built, but only the one for the instrument is added to the wizard.
  CWizardCEPage& measuring = m_robotic ? static_cast<CWizardCEPage&>(*m_remote) : *m_gun;
  const DialogId measuringId = m_robotic ? CSlopeStakingRemote::kPageId : CSlopeStakingGun::kPageId;
  LinkPages(measuring, measuringId);
  // Another road is staked from its start, as the remembered station is on the road before.
  m_pickRoadPage.m_onRoadStart = [this](double start) { m_station = start; };
  AddPage(m_solvedPage);
  AddPage(m_stakePage);
  // Linking both pages does no harm to the one left out and saves a second choice here.
  m_gun->m_backPageId = m_remote->m_backPageId = CSlopeStakingRoadPage::kPageId;
  m_gun->m_nextPageId = m_remote->m_nextPageId = CSlopeStakingStore::kPageId;
  m_stakePage.SetPageAfterStore(CSlopeStakingStore::kPageId);
  m_stakePage.m_companionSolutionPage = &m_solvedPage;
}

CSlopeStakingRoadWizard::~CSlopeStakingRoadWizard() = default;

bool CSlopeStakingRoadWizard::GetConventionalMeasurement(CLocation& location, CShotData& shot) {
  // The page in use is asked for the location and the shot alike, so the two belong to the same
  // measurement. Without a staked position both outputs are cleared and the answer is false.
  const bool staked = m_robotic ? m_remote->HasStakedPosition() : m_gun->HasStakedPosition();
  if (!staked) {
    location = CLocation::InitNull();
    shot.Invalidate();
    return false;
  }
  location = m_robotic ? m_remote->MeasuredLocation() : m_gun->MeasuredLocation();
  shot = m_robotic ? m_remote->Shot() : m_gun->Shot();
  return true;
}

void CSlopeStakingRoadWizardBase::DrawSection(CMapCtrl& map, bool /*left*/) const {
  CRoadRecord* road = GetRoad();
  if (!road) return;
  CRoadTemplate left;
  CRoadTemplate right;
  // The templates are read afresh for the wizard's station, so the drawing does not depend on the
  // road page's copies.
  if (!road->GetTemplatesAtStation(m_station, left, right)) return;
  DrawTemplateSide(map, left, true, {.fill = false, .cut = false});
  DrawTemplateSide(map, right, false, {.fill = false, .cut = false});
  DrawSectionCentreline(map);
  // The templates and the centreline are drawn even when the hinges are missing; the labels and
  // slope lines need all of them.
  if (!m_hinges.HavePositions()) return;
  // The cut slope of a side whose cut hinge is its outermost point rises from the far side of the ditch.
  const auto drawnCut = [](const CLocation& hinge, const RoadSlopeSide& side) {
    if (!side.cutHingeIsLast || !IsSet(side.ditchWidth)) return hinge;
    // The ditch moves the start of the slope outwards at the same height: with a ditch 1 wide, a
    // left hinge at (-6, -0.3) is drawn at (-7, -0.3), and a right one at 6 moves to 7.
    return CLocation(hinge.x + (hinge.x < 0 ? -side.ditchWidth : side.ditchWidth), hinge.y);
  };
  const CLocation leftCut = drawnCut(m_hinges.leftCut, m_roadSides.left);
  const CLocation rightCut = drawnCut(m_hinges.rightCut, m_roadSides.right);
  for (const CLocation& hinge : {leftCut, m_hinges.leftFill, rightCut, m_hinges.rightFill}) {
    map.AddPreviewLocationWithLabel(hinge, Text(kHingeLabel), kHingeIcon);
  }
  const auto slopeLine = [&map](const CLocation& hinge, double slope, double sign, double rise) {
    // The slope is a run to one, so the direction comes from one up or down over the run. A run of
    // 2 gives atan2(1, -2), about 153 degrees, for a left cut and atan2(-1, 2), about -27 degrees,
    // for a right fill. An unset slope draws no line.
    if (IsSet(slope)) map.AddPreviewInfiniteLine(hinge, std::atan2(rise, sign * std::abs(slope)), false, kRed, kThin);
  };
  // The third argument points outwards, -1 for left and 1 for right; the last is 1 for a cut that
  // rises and -1 for a fill that falls.
  slopeLine(leftCut, m_slopes.leftCut, -1, 1);
  slopeLine(m_hinges.leftFill, m_slopes.leftFill, -1, -1);
  slopeLine(rightCut, m_slopes.rightCut, 1, 1);
  slopeLine(m_hinges.rightFill, m_slopes.rightFill, 1, -1);
}

}  // namespace corvane
