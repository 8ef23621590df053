/*
 * Measures points with a total station and shows their station, offset and place in the cross
 * section of a chosen road. The pick-road page holds the road, which the measuring page reads
 * through m_roadSlot. A shot becomes a position, RoadOffsetView computes m_result from it and
 * fills m_texts, and the plan, section and data tabs show those shared texts at the next exchange.
 * Storing works from the shot still held in m_shot, so a new EDM mode or target height drops that
 * shot first. The view also serves the GNSS page, and its flavour tells the two apart.
 */
#include "corvane/roads/ui/road_offset_screens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/core/plan_extents.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/ui/offset_settings.h"
#include "corvane/roads/ui/plan_zoom.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/stake_guidance.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/wizard/robotic_shot.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kTitle{3480};

// The pick-road page.
constexpr DialogId kPickRoadLayout{2111};
constexpr ControlId kSetup{465};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadName{1436};
constexpr ControlId kStartStation{486};
constexpr ControlId kEndStation{673};
constexpr ControlId kStationSetup{334};
/// The setup button's caption with a receiver: the antenna and its height.
constexpr TextId kGnssSetupCaption{2125};

// The result pages.
constexpr DialogId kPlanLayout{229};
constexpr DialogId kSectionLayout{230};
constexpr DialogId kDataLayout{231};
constexpr ControlId kMap{578};
constexpr TextId kPlanTab{1655};
constexpr TextId kSectionTab{2509};
constexpr TextId kDataTab{1406};

// The measuring page.
constexpr DialogId kGunLayout{227};
constexpr DialogId kRemoteLayout{226};
constexpr ControlId kTarget{2953};
constexpr ControlId kTabs{1427};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr TextId kZenithLabel{1214};
constexpr TextId kHorizontalAngleLabel{1376};
constexpr TextId kSlopeDistanceLabel{1937};
constexpr TextId kElevationLabel{5805};
constexpr TextId kElevationName{5794};
constexpr TextId kElevationAxisLabel{5799};
constexpr TextId kNoDistance{3090};
constexpr TextId kOffTheRoad{7651};
constexpr TextId kNoShotToStore{2686};
constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kRoutineNote{6198};
constexpr TextId kStakeCode{2696};
constexpr TextId kNoStakeCode{6499};
constexpr TextId kSectionDistance{7588};

constexpr IconId kAdditionalPointIcon{21445};
constexpr IconId kMeasuredIcon{21444};
constexpr IconId kOriginIcon{15079};
constexpr IconId kDesignIcon{21443};
constexpr ColorRef kBlack = MakeColor(0, 0, 0);
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr ColorRef kGreen = MakeColor(0, 255, 0);
// Two target heights no further apart than this count as the same when a shot is stored.
constexpr double kSameHeight = 0.001;

/// The plan shows the point and its foot with this share of their box round them.
constexpr double kZoomMargin = 0.35;

const QString kNoValue = "---";

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

[[nodiscard]] bool IsConventionalMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

void AddRedLine(CMapCtrl& map, const CLocation& from, const CLocation& to) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kRed, 1);
}

}  // namespace

// ---- The pick-road page ----

CPickRoadPage::CPickRoadPage(const JobHandle& job)
    : CWizardCEPage(kPickRoadLayout), m_pRoad(CurrentRoadOf(&job.Document())), m_job(job) {
  OnMessage(kMsgRowLineChanged, [this] {
    OnRoadChosen();
    return true;
  });
  OnClick(kStationSetup, [this] {
    // A station setup with an instrument, the antenna and its height with a receiver.
    if (!RunStakeSetupButton(m_job, *this)) return;
    m_setupText = GetCurrentSetupText(m_job.Setup(), false);
    SetDlgItemText(kSetup, m_setupText);
  });
}

void CPickRoadPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kSetup, m_setupText);
  DDX_CompoundRoadChoice(dx, kRoadChoice, m_roadRow, m_pRoad);
  DDX_Text(dx, kRoadName, m_name);
  DDX_Text(dx, kStartStation, m_startStation);
  DDX_Text(dx, kEndStation, m_endStation);
}

void CPickRoadPage::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // A row given no road takes the job's first.
  m_pRoad = m_roadRow.GetRoad();
  if (GetSettings().m_general.operatingMode != OperatingMode::Gnss) return;
  NameSetupButtonForTheAntenna(*this, kStationSetup, kGnssSetupCaption);
  // A receiver whose antenna is not the one set measures nothing a road can be staked or checked with.
  std::ignore = CheckStakeReceiverAntenna(*this);
}

// Choosing the road already held does nothing, so m_onRoadStart is not called a second time for
// it. For a new road the callback gets the start station, but only when the alignment has elements
// to give one.
void CPickRoadPage::OnRoadChosen() {
  CRoadRecord* road = m_roadRow.GetRoad();
  if (road == m_pRoad) return;
  m_pRoad = road;
  if (road && m_onRoadStart && !road->GetAlignment().IsEmpty()) m_onRoadStart(road->GetAlignment().GetStartStation());
  ShowRoad();
}

void CPickRoadPage::ShowRoad() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  // The road's stations show with its station equations.
  GetJobRoads(m_job.Document()).SetCurrentRoad(m_pRoad);
  // Without a road the name is empty and both stations read as no value, so nothing of a road
  // shown earlier stays on the page.
  m_name = m_pRoad ? m_pRoad->GetName() : QString();
  m_startStation = m_pRoad ? FormatStationWithZone(m_pRoad, m_pRoad->GetAlignment().GetStartStation()) : kNoValue;
  m_endStation = m_pRoad ? FormatStationWithZone(m_pRoad, m_pRoad->GetAlignment().GetEndStation()) : kNoValue;
  LoadControls();
}

bool CPickRoadPage::IsPageAvailable(bool /*forward*/) {
  ShowRoad();
  return true;
}

// Three checks can keep the user here: fields that do not validate, a missing station setup in an
// instrument mode, and no road. The exchange comes first because it also covers the road row and
// m_pRoad, which is tested further down.
PageChoice CPickRoadPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (IsConventionalMode() && !EnsureStationSetup(false)) return kStayOnPage;
  if (!m_pRoad) return kStayOnPage;
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  GetJobRoads(m_job.Document()).SetCurrentRoad(m_pRoad);
  return PageChoice{m_nextPage};
}

// ---- The result pages ----

RoadOffsetMapPage::RoadOffsetMapPage(DialogId layout) : CEasyTabPage(layout) {
  // The maps report to their tab page, but it is the measuring page that has to know of an opening
  // or closing preview, so both messages are passed on to it. Until RoadOffsetView::Init sets
  // m_owner they are answered with an empty value. The handler copies message, as the loop
  // variable is gone when it runs.
  for (const MessageId message : {CMiniPreviewMapCtrl::kMsgPreviewOpening, CMiniPreviewMapCtrl::kMsgPreviewClosed}) {
    OnMessage(message, [this, message](Param map, Param dialog) {
      return m_owner ? m_owner->SendMessage(message, map, dialog) : Param{};
    });
  }
}

void RoadOffsetMapPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kMap, m_map);
}

void RoadOffsetMapPage::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  // Deferred so that the drawing comes after the activation instead of in the middle of it.
  // m_onShown is empty until RoadOffsetView::Init sets it.
  if (active && m_onShown) Defer(m_onShown);
}

CRoadStationOffsetHPage::CRoadStationOffsetHPage() : RoadOffsetMapPage(kPlanLayout) {
  m_map.SetDisplayFlags(false, true);
}

void CRoadStationOffsetHPage::DoDataExchange(CDataExchange& dx) {
  RoadOffsetMapPage::DoDataExchange(dx);
  // Until RoadOffsetView::Init has linked the texts, only the map takes part in the exchange.
  if (!m_texts) return;
  StationOffsetTexts& texts = m_texts->result;
  // Each control number is paired with the address of its string. The first entry spells out
  // std::pair, which fixes the element type for the bare braces after it; a new first entry must
  // do the same.
  for (const auto& [id, text] : {std::pair{ControlId{1374}, &texts.additionalPoint},
                                 {ControlId{511}, &texts.station},
                                 {ControlId{1402}, &texts.roadTemplate},
                                 {ControlId{1426}, &texts.elementLabel},
                                 {ControlId{1400}, &texts.element},
                                 {ControlId{385}, &texts.elevation},
                                 {ControlId{668}, &texts.offset},
                                 {ControlId{1396}, &texts.alignmentElement},
                                 {ControlId{906}, &texts.sideLabel}}) {
    DDX_Text(dx, id, *text);
  }
}

CRoadStationOffsetVPage::CRoadStationOffsetVPage() : RoadOffsetMapPage(kSectionLayout) {
  m_map.LinkToDocumentScale(true);
}

void CRoadStationOffsetVPage::DoDataExchange(CDataExchange& dx) {
  RoadOffsetMapPage::DoDataExchange(dx);
  if (!m_texts) return;
  StationOffsetTexts& texts = m_texts->result;
  // Station, template and element are the same strings that the plan page binds, so the two tabs
  // cannot show different results for one point.
  for (const auto& [id, text] : {std::pair{ControlId{511}, &texts.station},
                                 {ControlId{1402}, &texts.roadTemplate},
                                 {ControlId{1426}, &texts.elementLabel},
                                 {ControlId{1400}, &texts.element},
                                 {ControlId{1285}, &texts.elementPosition},
                                 {ControlId{1398}, &texts.templateDifference},
                                 {ControlId{1422}, &texts.templateLabel},
                                 {ControlId{389}, &texts.designDifference},
                                 {ControlId{1291}, &texts.designLabel},
                                 {ControlId{390}, &texts.grade},
                                 {ControlId{1289}, &texts.gradeLabel},
                                 {ControlId{910}, &texts.edgeDifference},
                                 {ControlId{908}, &texts.edgeLabel}}) {
    DDX_Text(dx, id, *text);
  }
}

CRoadStationOffsetDataPage::CRoadStationOffsetDataPage() : CEasyTabPage(kDataLayout) {}

void CRoadStationOffsetDataPage::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // Init sets m_showsReadings before it adds this page to the tabs. With a receiver there are no
  // angles and no slope distance, so their three values and three labels are hidden.
  if (!m_showsReadings) {
    ShowDlgItems({ControlId{1290}, ControlId{924}, ControlId{1280}, ControlId{880}, ControlId{1429}, ControlId{925}},
                 false);
  }
}

void CRoadStationOffsetDataPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  if (!m_texts) return;
  RoadOffsetTexts& texts = *m_texts;
  // The elevation here is the measured point's own, from SetMeasured; the plan page shows
  // texts.result.elevation instead, which comes with the road result.
  for (const auto& [id, text] : {std::pair{ControlId{924}, &texts.zenith},
                                 {ControlId{880}, &texts.horizontalAngle},
                                 {ControlId{925}, &texts.slopeDistance},
                                 {ControlId{1290}, &texts.zenithLabel},
                                 {ControlId{1280}, &texts.horizontalAngleLabel},
                                 {ControlId{1429}, &texts.slopeDistanceLabel},
                                 {ControlId{380}, &texts.firstCoordinate},
                                 {ControlId{512}, &texts.secondCoordinate},
                                 {ControlId{385}, &texts.elevation},
                                 {ControlId{2992}, &texts.firstCoordinateLabel},
                                 {ControlId{2993}, &texts.secondCoordinateLabel},
                                 {ControlId{2994}, &texts.elevationLabel}}) {
    DDX_Text(dx, id, *text);
  }
}

// ---- The measuring page ----

// ---- The results of a measured position ----

void RoadOffsetView::Init(Window& owner, std::function<const CRoadRecord*()> road, StationOffsetFlavour flavour) {
  m_road = std::move(road);
  m_flavour = flavour;
  m_planPage.m_owner = m_sectionPage.m_owner = &owner;
  // From here on the pages hold the address of m_texts, and the callbacks below hold this. The
  // view must therefore stay where it is in memory once Init has run.
  for (RoadOffsetTexts** texts : {&m_planPage.m_texts, &m_sectionPage.m_texts, &m_dataPage.m_texts}) *texts = &m_texts;
  m_planPage.m_onShown = [this] { UpdatePlanPreview(); };
  m_sectionPage.m_onShown = [this] { UpdateSectionPreview(); };
  const bool gnss = flavour == StationOffsetFlavour::Gnss;
  m_dataPage.m_showsReadings = !gnss;
  // The labels have to follow the same order as the values in SetMeasured, which puts x first for
  // EastNorth and EastNorthByAxis and y first for the other two. A change to one of the two places
  // needs the same change in the other.
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      // The receiver's page names the axes, the instrument's page the coordinates.
      m_texts.firstCoordinateLabel = gnss ? GetEastAxisName() : GetEastingLabel();
      m_texts.secondCoordinateLabel = gnss ? GetNorthAxisName() : GetNorthingLabel();
      m_texts.elevationLabel = Text(gnss ? kElevationName : kElevationLabel);
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      // GetFirstCoordinateName goes with y in both ByAxis orders. As x stands first here, the
      // second name labels the first field.
      m_texts.firstCoordinateLabel = GetSecondCoordinateName();
      m_texts.secondCoordinateLabel = GetFirstCoordinateName();
      m_texts.elevationLabel = Text(kElevationAxisLabel);
      break;
    case CoordinateDisplayOrder::NorthEastByAxis:
      m_texts.firstCoordinateLabel = GetFirstCoordinateName();
      m_texts.secondCoordinateLabel = GetSecondCoordinateName();
      m_texts.elevationLabel = Text(kElevationAxisLabel);
      break;
    case CoordinateDisplayOrder::NorthEast:
      m_texts.firstCoordinateLabel = gnss ? GetNorthAxisName() : GetNorthingLabel();
      m_texts.secondCoordinateLabel = gnss ? GetEastAxisName() : GetEastingLabel();
      m_texts.elevationLabel = Text(gnss ? kElevationName : kElevationLabel);
      break;
  }
  // Switching pages never refuses: they only show.
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  // The order of the tabs counts: Compute compares the selected index with 1, which is the section
  // page when counting from zero.
  m_tabs.AddPage(Text(kPlanTab), m_planPage);
  m_tabs.AddPage(Text(kSectionTab), m_sectionPage);
  m_tabs.AddPage(Text(kDataTab), m_dataPage);
}

// Brings the view to the state of no measurement. The additional points go too, so a caller that
// wants them must place them after this call. The labels set by Init and by the measuring page's
// constructor are left alone.
void RoadOffsetView::Reset() {
  m_additionalPoints.clear();
  ResetStationOffsetTexts(m_texts.result);
  m_texts.result.elevation.clear();
  m_texts.firstCoordinate.clear();
  m_texts.secondCoordinate.clear();
  m_texts.elevation.clear();
  m_measured = CLocation::InitNull();
  m_result.foot = CLocation::InitNull();
  m_lastZoomDistance = 0.0;
  m_previewStarted = false;
  // Unset rather than zero, because 0 is a real station and a real offset. The centre side
  // together with the null foot makes StakeCode return the text for no code.
  m_result.station = m_result.offset = kUnset;
  m_result.beyondEnds = true;
  m_result.side = PointSide::Centre;
}

// Takes over the position and its coordinate texts only; Compute has to follow before the road
// result belongs to it. With x = 500 and y = 2000 the first field shows 500 in the two east-first
// orders and 2000 in the others.
void RoadOffsetView::SetMeasured(const CLocation& measured) {
  m_measured = measured;
  const bool eastFirst = GetCoordinateDisplayOrder() == CoordinateDisplayOrder::EastNorth ||
                         GetCoordinateDisplayOrder() == CoordinateDisplayOrder::EastNorthByAxis;
  m_texts.firstCoordinate = FormatCoordinate(eastFirst ? m_measured.x : m_measured.y);
  m_texts.secondCoordinate = FormatCoordinate(eastFirst ? m_measured.y : m_measured.x);
  m_texts.elevation = FormatElevation(m_measured.z);
}

// Works out m_result for the position last given to SetMeasured and copies its texts to where the
// tabs read them. The caller still has to run the exchange and redraw the previews. On false the
// additional points stay as they were.
bool RoadOffsetView::Compute(CRoadRecord& road, double onLine, std::optional<double> referenceDirection,
                             StationOffsetFlavour flavour) {
  // Without a result the texts are those of no result, never the last point's.
  const bool computed = ComputeStationOffsetWithDitch(road, m_measured, onLine, m_result, flavour);
  // This replaces the whole set of result texts, so additionalPoint can only be filled in
  // afterwards.
  m_texts.result = m_result.texts;
  if (!computed) return false;
  if (referenceDirection) {
    NearestPointSearch search{.referenceDirection = *referenceDirection};
    // The search is given the point's own station only while the section tab is open; on the other
    // tabs it runs without one.
    if (m_tabs.GetCurSel() == 1) search.crossSectionStation = m_result.station;
    m_texts.result.additionalPoint = DescribeNearestAdditionalPoint(road, m_measured, search, m_additionalPoints);
  } else {
    // With no direction to describe them by, the additional points are dropped, and the previews
    // then draw none.
    m_additionalPoints.clear();
  }
  return true;
}

// Off the centre the code names the template element, on the centre the alignment element. With
// neither a side nor a foot there is no result to name, and a fixed text stands in.
QString RoadOffsetView::StakeCode() const {
  if (m_result.side != PointSide::Centre) return Text(kStakeCode) + m_texts.result.element;
  if (m_result.foot.HasPosition()) return Text(kStakeCode) + m_texts.result.alignmentElement;
  return Text(kNoStakeCode);
}

void RoadOffsetView::UpdatePreviews() {
  UpdatePlanPreview();
  UpdateSectionPreview();
}

// Redraws the plan from nothing: additional points, the station setup when there is an instrument,
// the road, then the measured point and its foot. It reads only what Compute and SetMeasured left
// behind, so it can run again whenever the tab is shown.
void RoadOffsetView::UpdatePlanPreview() {
  CMiniPreviewMapCtrl& plan = m_planPage.m_map;
  plan.ClearPreviewAndRedraw(true);
  for (const AdditionalPoint& point : m_additionalPoints) {
    plan.AddPreviewLocationWithText(point.location, point.code, {}, kAdditionalPointIcon);
  }
  if (m_flavour == StationOffsetFlavour::Instrument) DrawStationSetupOnMap(plan, true);
  const CRoadRecord* road = m_road ? m_road() : nullptr;
  if (road) plan.AddPreviewSet(road->GetAlignment(), kBlack, 3);
  // The first drawing after the page was entered or a point stored draws the job for the view it then shows; the
  // plan draws it again only when it is zoomed or panned, while the previews follow each position.
  if (!std::exchange(m_previewStarted, true)) plan.SetRenderOnViewChange();
  if (m_measured.HasPosition()) plan.AddPreviewLocation(m_measured, kMeasuredIcon);
  // A view fitted to the point and its foot needs both. Without them the plan goes back to its
  // default view, and the zeroed distance makes the next zoom start afresh.
  if (!m_measured.HasPosition() || !m_result.foot.HasPosition()) {
    plan.ResetView();
    m_lastZoomDistance = 0.0;
    return;
  }
  AddRedLine(plan, m_measured, m_result.foot);
  if (road && m_result.beyondEnds) {
    const CPolyRecord& alignment = road->GetAlignment();
    // Comparing the two tests makes this work for stations that fall along the road as well. From
    // 0 to 100, station 120 gives true == true, the end, and -5 gives false == true, the start.
    // From 100 down to 0, station -5 gives false == false, the end, and 120 gives true == false,
    // the start.
    const bool afterEnd =
        (m_result.station > alignment.GetEndStation()) == (alignment.GetEndStation() > alignment.GetStartStation());
    // The foot lies off the drawn alignment here, so a second red line joins it to the end that
    // the point is beyond.
    AddRedLine(plan, afterEnd ? alignment.GetEndLocation() : alignment.GetStartLocation(), m_result.foot);
  }
  ZoomPlanToFoot(plan, m_measured, m_result.foot, kZoomMargin, m_lastZoomDistance);
}

// Redraws the cross section, where x runs across the road and y is height. Additional points are
// drawn before the check for a foot within the road's ends, so they can appear without an outline.
void RoadOffsetView::UpdateSectionPreview() {
  CMiniPreviewMapCtrl& section = m_sectionPage.m_map;
  section.ClearPreviewAndRedraw(true);
  for (const AdditionalPoint& point : m_additionalPoints) {
    // An unset value in the sum below would put the point at a meaningless height, so a point
    // lacking one is left out.
    if (!IsSet(point.designOffset) || !IsSet(point.location.z) || !IsSet(m_result.foot.z)) continue;
    // The height is taken relative to the foot and then moved to the section's origin. A point at
    // 101.5 over a foot at 100.0, with the origin at 2.0, is drawn at 3.5.
    const CLocation at(point.designOffset, point.location.z - m_result.foot.z + m_result.origin.z);
    // The label drops the sign: a section distance of -2.4 is shown as 2.4. With a receiver the
    // point carries its code alone.
    const QString label =
        m_flavour == StationOffsetFlavour::Instrument && IsSet(point.sectionDistance)
            ? QString("%1: %2").arg(Text(kSectionDistance), FormatDistance(std::abs(point.sectionDistance)))
            : QString();
    section.AddPreviewLocationWithText(at, point.code, label, kAdditionalPointIcon);
  }
  if (!m_measured.HasPosition() || !m_result.foot.HasPosition() || m_result.beyondEnds) return;
  // The origin keeps its height in z, while the map draws y upwards, so z is passed as the second
  // coordinate.
  section.AddPreviewLocation(CLocation(m_result.origin.x, m_result.origin.z), kOriginIcon);
  // A point measured without a height has no place in the section, though its foot and the outline
  // are still drawn.
  if (m_measured.HasPosition3D() && IsSet(m_result.sectionMeasured.y)) {
    section.AddPreviewLocation(m_result.sectionMeasured, kMeasuredIcon);
  }
  for (const auto& [outline, ditch] : {std::pair{&m_result.leftSection, &m_result.leftDitchSection},
                                       std::pair{&m_result.rightSection, &m_result.rightDitchSection}}) {
    // The cross section runs across the road in plan; its profile is what the preview shows.
    if (!*outline) continue;
    // The map takes ownership of the set it is given, so it gets a copy and m_result keeps the
    // outline for the next redraw.
    section.AddPreviewSet(std::make_unique<CPolyRecord>(**outline), kBlack, 2);
    // The ditch that a point in cut is measured against, beyond the template's edge.
    const CSegment* last = *ditch ? (*ditch)->GetLastVerticalSegment() : nullptr;
    // Either there is no ditch on this side or it has no vertical segment; the outline alone is
    // drawn then.
    if (!last) continue;
    // Turns a profile point into a map point by moving its height into y: x = 4 and z = 1.5 become
    // (4, 1.5, 1.5).
    const auto inSection = [](const CLocation& profile) { return CLocation(profile.x, profile.z, profile.z); };
    section.AddPreviewLine(
        std::make_unique<CLineSegment>(inSection(last->GetStartLocation()), inSection(last->GetEndLocation())), kGreen,
        1);
  }
  // On the centre there is no template point to compare with, so the design mark and the red line
  // to it are left out.
  if (m_result.side != PointSide::Centre && m_result.sectionDesign.HasPosition()) {
    section.AddPreviewLocation(m_result.sectionDesign, kDesignIcon);
    if (m_measured.HasPosition3D() && IsSet(m_result.sectionMeasured.y)) {
      AddRedLine(section, m_result.sectionMeasured, m_result.sectionDesign);
    }
  }
  // An empty box gives nothing to fit, and the section keeps the view it has. Heights go in as
  // north and south because y is height on this map.
  if (!m_result.viewBox.IsEmpty()) {
    section.ZoomToExtents({.west = m_result.viewBox.left,
                           .east = m_result.viewBox.right,
                           .north = m_result.viewBox.top,
                           .south = m_result.viewBox.bottom},
                          true);
  }
}

// ---- The total-station page ----

CRoadStationOffsetGun::CRoadStationOffsetGun() : CRoadStationOffsetGun(kGunLayout) {}

CRoadStationOffsetGun::CRoadStationOffsetGun(DialogId layout) : CWizardCEPage(layout) {
  // Set once here, since neither ResetResults nor RoadOffsetView::Reset touches the labels.
  m_view.m_texts.horizontalAngleLabel = Text(kHorizontalAngleLabel);
  m_view.m_texts.zenithLabel = Text(kZenithLabel);
  m_view.m_texts.slopeDistanceLabel = Text(kSlopeDistanceLabel);
  OnClick(kMeasure, [this] { Measure(); });
  OnClick(kStore, [this] { StoreResult(); });
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
  ResetResults();
}

CRoadStationOffsetGun::~CRoadStationOffsetGun() = default;

// The page works only inside a CRoadStationOffsetWizard: the cast throws std::bad_cast for a
// wizard of another type, and the page must have been added to one before this is called.
const JobHandle& CRoadStationOffsetGun::Job() const {
  return dynamic_cast<const CRoadStationOffsetWizard&>(*GetWizard()).Job();
}

void CRoadStationOffsetGun::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
  // While tracking, the instrument's own target reports keep the row up to date.
  if (dx.IsSaving() || !m_measuring) DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_EasyTab(dx, kTabs, m_view.m_tabs);
}

void CRoadStationOffsetGun::OnInitDialog() {
  // The instrument's events, such as another target, come to the page.
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  m_view.Init(
      *this, [this] { return Road(); }, StationOffsetFlavour::Instrument);
}

// RoadOffsetView::Reset does not cover the three instrument readings, so they are blanked here.
// The shot goes with them, as a result that is no longer shown must not be stored.
void CRoadStationOffsetGun::ResetResults() {
  m_view.Reset();
  m_view.m_texts.horizontalAngle = m_view.m_texts.zenith = m_view.m_texts.slopeDistance = kNoValue;
  m_shot.Invalidate();
}

bool CRoadStationOffsetGun::IsPageAvailable(bool /*forward*/) {
  const framework::CWaitCursor wait;
  ResetResults();
  CRoadRecord* road = Road();
  // Placed after ResetResults, which empties this list.
  if (road) m_view.m_additionalPoints = PlaceAdditionalPoints(*road);
  // Queued anew at each entry, replacing those left over. StoreResult takes them off the list as
  // it writes them, so they precede the first point stored and are not repeated for the next.
  m_pendingNotes = {Text(kTitle), Format(Text(kRoutineNote), road ? road->GetName() : QString())};
  if (GetSettings().m_stake.startCoarse && !iGetCaps(iGetInstrument(), InstCaps::KeepsEdmModeForStaking)) {
    // Staking starts coarse only where the instrument takes it; the mode read next shows what it took.
    std::ignore = iSetToFastEdmMode(iGetInstrument());
  }
  ReadEdmMode();
  LoadControls();
  m_view.UpdatePreviews();
  // The flag keeps the registration single when the page is entered again without having been
  // left; ReleaseMeasureKey clears it.
  if (!m_measureKeyRegistered) GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
  m_measureKeyRegistered = true;
  return true;
}

PageChoice CRoadStationOffsetGun::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return CWizardCEPage::OnWizardBack();
}

// Both leaving and destroying the page come here. Whichever is second finds the flag already false
// and does not unregister again.
void CRoadStationOffsetGun::ReleaseMeasureKey() {
  if (std::exchange(m_measureKeyRegistered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
}

void CRoadStationOffsetGun::OnLeave() {
  ReleaseMeasureKey();
  CWizardCEPage::OnLeave();
}

void CRoadStationOffsetGun::OnDestroy() {
  ReleaseMeasureKey();
  CWizardCEPage::OnDestroy();
}

bool CRoadStationOffsetGun::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged && !m_measuring) m_targetRow.UpdateData(false);
  return false;
}

bool CRoadStationOffsetGun::CanCloseAll(bool opening) {
  // A dialog opened over the page, such as the program settings, pauses the measuring until it closes.
  if (opening) {
    StopMeasuring();
  } else {
    // The dialog that just closed may have changed the instrument's mode, so it is read back
    // before measuring goes on.
    ReadEdmMode();
    m_edmButton.SetMode(m_edmMode);
    StartMeasuring();
  }
  return CWizardCEPage::CanCloseAll(opening);
}

void CRoadStationOffsetGun::ReadEdmMode() {
  // When the instrument reports no mode, the last one known stays.
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
}

bool CRoadStationOffsetGun::HasShotDistance() const {
  return IsSet(m_shot.m_reducedSlopeDistance) && m_shot.m_reducedSlopeDistance > 0;
}

void CRoadStationOffsetGun::Measure() {
  const framework::CWaitCursor wait;
  if (!UpdateData()) return;
  // The shot goes into a local first. If it fails or brings no distance, m_shot and the result on
  // the screen stay as they were.
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, Job().Document().GetNextPointName({}))) return;
  if (!IsSet(shot.m_reducedSlopeDistance) || shot.m_reducedSlopeDistance <= 0) {
    MessageBoxById(kNoDistance);
    return;
  }
  m_shot = shot;
  if (!ComputePositionFromShot()) MessageBoxById(kOffTheRoad);
}

// Turns m_shot into readings, a position and a road result, and shows them. It needs a distance
// and a station setup; if either is missing, all six values read as no value and the answer is
// false. After m_shot.Invalidate it therefore serves to blank the page.
bool CRoadStationOffsetGun::ComputePositionFromShot() {
  const std::optional<StakeStation> station = GetStakeStation(Job().Setup());
  if (!HasShotDistance() || !station) {
    m_view.m_texts.horizontalAngle = m_view.m_texts.zenith = m_view.m_texts.slopeDistance = kNoValue;
    m_view.m_texts.firstCoordinate = m_view.m_texts.secondCoordinate = m_view.m_texts.elevation = kNoValue;
    LoadControls();
    return false;
  }
  m_view.m_texts.horizontalAngle = FormatAngleDefault(m_shot.m_reducedHorizontalAngle);
  m_view.m_texts.zenith = FormatAngleDefault(m_shot.m_reducedZenithAngle);
  m_view.m_texts.slopeDistance = FormatOffsetDistance(m_shot.m_reducedSlopeDistance);
  m_view.SetMeasured(LocateShotRod(*station, m_shot));
  const bool shown = ComputeAndShow();
  // Remembers the target height that went into this position, which StoreResult compares with the
  // current one.
  m_shotTargetHeight = station->targetHeight;
  // ComputeAndShow returns before its own load when there is no road or no result, yet the
  // readings and coordinates have to appear then too.
  LoadControls();
  return shown;
}

bool CRoadStationOffsetGun::ComputeAndShow() {
  CRoadRecord* road = Road();
  if (!road) return false;
  // The direction runs from the measured point to the occupied point, so the instrument is the
  // reference for describing the nearest additional point. It stays empty without an occupied
  // point or a position, and Compute then drops the additional points.
  std::optional<double> reference;
  const CPointRecord* occupied = Job().Setup().GetOccupiedPoint();
  if (occupied && m_view.m_measured.HasPosition()) {
    reference = m_view.m_measured.InverseTo(occupied->GetGridLocation()).direction;
  }
  if (!m_view.Compute(*road, GetSettings().m_stake.GetLineTolerance(), reference)) return false;
  LoadControls();
  m_view.UpdatePreviews();
  return true;
}

void CRoadStationOffsetGun::StoreResult() {
  CRoadRecord* road = Road();
  if (!road) return;
  CCorvaneDoc& job = Job().Document();
  const QString name = job.GetNextPointName(job.NextNames().currentPoint);
  const QString code = m_view.StakeCode();
  if (!UpdateData()) return;
  if (!HasShotDistance()) {
    MessageBoxById(kNoShotToStore);
    return;
  }
  CurrentSetup& setup = job.GetCurrentSetup();
  const double targetHeight = setup.GetTargetHeight();
  // The target height is part of the computed position, so a height changed since the shot no
  // longer fits it. With a shot at 2.000, a height of 2.005 is refused, while 2.0005 is within the
  // tolerance and passes.
  if (IsSet(targetHeight) && IsSet(m_shotTargetHeight) && std::abs(targetHeight - m_shotTargetHeight) > kSameHeight) {
    MessageBoxById(kTargetHeightChanged);
    // The shot is dropped and the page blanked, so a new measurement is needed before storing.
    m_shot.Invalidate();
    std::ignore = ComputePositionFromShot();
    return;
  }
  // Program notes of the routine; the store that follows says when the job cannot be written.
  while (!m_pendingNotes.isEmpty()) std::ignore = job.AddNote(NoteType::Program, m_pendingNotes.takeFirst());
  CNewStakeoutLinePoint stake(job, name, code, m_shot);
  stake.m_target = setup.GetCurrentTarget();
  if (!JobPointStore(job).PromptForPointData(stake)) return;
  // The point was measured and not staked to a target, so its design station and offset equal the
  // as-staked ones and the design location stays null.
  stake.m_designStation = m_view.m_result.station;
  stake.m_designOffset = m_view.m_result.offset;
  stake.m_asStakedStation = m_view.m_result.station;
  stake.m_asStakedOffset = m_view.m_result.offset;
  stake.m_designLocation = CLocation::InitNull();
  stake.SetDesignRecord(road->GetRecordDbId());
  // The position comes from the view, so the stored point is the one that the station and offset
  // above were computed for.
  stake.m_location = m_view.m_measured;
  if (!StoreStakeOrSaySo(job, stake)) return;
  // The names move on only after the point is stored, so a cancelled or failed store offers the
  // same name again. stake.m_name is used because the prompt is given the stake and may have
  // changed it.
  job.m_lastPointName = stake.m_name;
  job.NextNames().currentPoint = stake.m_name;
  m_view.m_previewStarted = false;
}

// Measuring stops while the mode changes and starts again at the end. The shot is dropped and the
// page blanked even when the instrument refuses the mode.
void CRoadStationOffsetGun::OnEdmModeChosen(const CEdmMode& mode) {
  const framework::CWaitCursor wait;
  StopMeasuring();
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
  // Shows m_edmMode and not the mode asked for, so after a refusal the button returns to the one
  // still in force.
  m_edmButton.SetMode(m_edmMode);
  m_shot.Invalidate();
  std::ignore = ComputePositionFromShot();
  StartMeasuring();
}

// ---- The robotic measuring page ----

CRoadStationOffsetRemote::CRoadStationOffsetRemote() : RoboticOffsetPage(kRemoteLayout) {
  // A base constructor cannot reach an override in a derived class, so the page clears its results
  // itself once its own part is being built.
  ResetResults();
}

// ---- The wizard ----

CRoadStationOffsetWizard::CRoadStationOffsetWizard(const JobHandle& job) : m_job(job) {
  const bool robotic = iGetCaps(iGetInstrument(), InstCaps::RemoteControl);
  if (robotic) {
    m_measure = std::make_unique<CRoadStationOffsetRemote>();
  } else {
    m_measure = std::make_unique<CRoadStationOffsetGun>();
  }
  AddPage(m_pickRoad);
  m_pickRoad.SetHelpId(kStationOffsetPickRoadHelp);
  // The next page is found by its layout number, so this choice has to match the page created
  // above.
  m_pickRoad.SetNextPage(robotic ? kRemoteLayout : kGunLayout);
  AddPage(*m_measure);
  // Points at the pick-road page's own pointer, so the measuring page sees whatever road is chosen
  // there, or null when there is none.
  m_measure->m_roadSlot = &m_pickRoad.m_pRoad;
  SetTitle(Text(kTitle));
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettings(); });
}

CRoadStationOffsetWizard::~CRoadStationOffsetWizard() = default;

void CRoadStationOffsetWizard::OnSettings() {
  // The measuring page pauses under them and then shows what they decide, such as measuring on demand.
  std::ignore = RunSettingsOverMeasuringPage(m_job, kStationOffsetSettings, GetCurrentPage(), true);
}

}  // namespace corvane
