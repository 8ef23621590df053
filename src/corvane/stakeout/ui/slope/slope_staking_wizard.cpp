/*
 * Takes the surveyor through staking the slopes beside a line: a station and its hinges, a
 * measured rod, the stored stake and, if wanted, an offset stake beyond it. The pages share their
 * state through the wizard: the station page puts the hinges there, once as offset and height
 * pairs in the section and once as ground points, and the measuring page projects the rod into
 * that section and solves it against them. A valid solution fills the wizard's stake values, which
 * the store page reads and turns into an offset target. The hinges must therefore be computed
 * before a rod is solved, and a rod solved before a point is stored. The display logic is a
 * template over the instrument page, so that total station, robotic and GNSS pages solve and draw
 * alike.
 */
#include "corvane/stakeout/ui/slope/slope_staking_wizard.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/controls/rows/scale_params.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/slope/gps_slope_staking_page.h"
#include "corvane/stakeout/ui/slope/point_slope_display.h"
#include "corvane/stakeout/ui/slope/staking_results_dialog.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "corvane/stakeout/wizard/station_grid.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "framework/ui/precise_timer.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

/// The lengths and heights of the solution name their unit; slopes are ratios, which have none.
constexpr TextForm kReadOut{.withUnit = true};
constexpr TextId kTitle{2362};
constexpr TextId kNoSideshotDistance{2838};
constexpr TextId kSideshotCaption{3600};
constexpr TextId kLineNote{6196};
constexpr TextId kStationCaption{2314};
constexpr TextId kReferenceOffsetCaption{4183};
constexpr TextId kAntennaHeight{2125};
constexpr unsigned kLineHelp = 33329;
constexpr unsigned kSectionHelp = 33331;
constexpr unsigned kStakeSolutionHelp = 33333;
constexpr TextId kLeftWord{1158};
constexpr TextId kRightWord{2152};
constexpr TextId kLeftOfLine{2981};
constexpr TextId kRightOfLine{2830};
constexpr TextId kStraightElement{3339};
constexpr TextId kArcElement{1233};
constexpr TextId kSpiralElement{2980};
constexpr TextId kHingeLabel{3123};

// The station page.
constexpr ControlId kStation{511};
constexpr ControlId kInterval{520};
constexpr ControlId kStepStation{994};
constexpr ControlId kFillSlope{609};
constexpr ControlId kCutSlope{1318};
constexpr ControlId kHingeText{1370};
constexpr ControlId kPreviousHinge{1368};
constexpr ControlId kNextHinge{1369};
constexpr ControlId kStationPreview{578};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetup{334};
constexpr TextId kIntervalTooSmall{2004};
constexpr TextId kBeyondTheLine{2414};
constexpr TextId kNotOnLine{1619};
constexpr TextId kProfileMissesStation{1213};
constexpr TextId kNoStationElevation{4327};
constexpr TextId kSetupWithoutElevations{3907};
constexpr int kTargetChanged = 18;

// The measuring pages.
constexpr ControlId kVerticalResult{909};
constexpr ControlId kCatchDistance{1326};
constexpr ControlId kStationDifference{1327};
constexpr ControlId kToHinge{1323};
constexpr ControlId kFromHinge{913};
constexpr ControlId kOffset{1324};
constexpr ControlId kHeight{1330};
constexpr ControlId kObservedSlope{1325};
constexpr ControlId kMove{1329};
constexpr ControlId kVerticalCaption{1331};
constexpr ControlId kStationDifferenceCaption{1328};
constexpr ControlId kSideCaption{1413};
constexpr ControlId kDesignSlope{1333};
constexpr ControlId kHeightCaption{1576};
constexpr ControlId kHingeCaption{1575};
constexpr ControlId kElevation{911};
constexpr ControlId kViewChoice{1118};
constexpr ControlId kStoreSideshot{1191};
constexpr ControlId kKindChoice{1120};
constexpr ControlId kSectionMap{1335};
constexpr ControlId kPlanMap{1336};
constexpr ControlId kObservation{1319};

/// The robotic line slope page tracks at the period of the newer staking pages.
constexpr auto kTrackingPeriod = std::chrono::milliseconds(200);
constexpr ControlId kResults{1187};
constexpr TextId kAutomatic{1718};
constexpr TextId kCutChoice{2983};
constexpr TextId kFillChoice{2649};
constexpr TextId kGoForward{1235};
constexpr TextId kOnStation{2982};
constexpr TextId kGoBack{1183};
constexpr TextId kOffTheLine{3125};
constexpr TextId kSideUnknown{2359};
constexpr TextId kLeftSide{1160};
constexpr TextId kRightSide{3417};
constexpr TextId kCutSlopeCaption{2648};
constexpr TextId kFillSlopeCaption{1923};
constexpr TextId kHeightFormat{3555};
constexpr TextId kHeightBeforeRod{2094};
constexpr TextId kHingeFormat{3556};
constexpr TextId kVerticalToHinge{2227};
constexpr TextId kFillWord{3566};
constexpr TextId kCutWord{2276};
constexpr TextId kMoveIn{2663};
constexpr TextId kMoveOut{3471};
constexpr TextId kCutOn{1111};
constexpr TextId kFillOn{1947};
constexpr TextId kOnSlope{3136};
constexpr TextId kNoStakedPosition{2505};
constexpr TextId kNoSlopeCaption{22540};
constexpr TextId kSlopeWithoutValue{22541};
constexpr IconId kTrackedRodIcon{297};
constexpr IconId kMeasuredIcon{21444};
constexpr IconId kHingeIcon{15079};

// The store page.
constexpr ControlId kStoredLabel{1414};
constexpr ControlId kStoredName{1415};
constexpr ControlId kStoredDescription{1416};
constexpr ControlId kStore{1373};
constexpr ControlId kDescription{336};
constexpr ControlId kPointName{1371};
constexpr ControlId kOffsetStakeDistance{1372};
constexpr ControlId kOffsetStake{475};
constexpr TextId kStakedPointCaption{1237};
constexpr TextId kOffsetStakeCaption{2361};
constexpr TextId kStakeText{2461};
constexpr TextId kNextAfterStore{2090};
constexpr TextId kNextWithoutStore{2984};
constexpr TextId kTakeOccupationName{2089};
constexpr TextId kOccupiedAs{3472};

constexpr ColorRef kBlack = MakeColor(0, 0, 0);
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr int kThin = 1;
constexpr int kThick = 2;
// Stations, intervals and offsets closer than this count as equal, so an interval of 0.0005 is
// refused as no interval.
constexpr double kSame = 0.001;
constexpr double kRightAngle = 1.5707963267948966;

// Stands wherever a value is missing. A cleared text is different: an empty station difference
// means that the rod is on station.
const QString kNone = QStringLiteral("---");

QString Text(TextId id) {
  return LoadResourceString(id);
}

bool IsConventional() {
  return GetSettings().IsConventionalMode();
}

// A shot of angles alone has no distance, and a distance of zero counts as none either.
bool HasDistance(const CShotData& shot) {
  return IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
}

void AddSegment(CMapCtrl& map, const CLocation& from, const CLocation& to, int width) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kBlack, width);
}

}  // namespace

// ---- The wizard base ----

CSlopeStakingWizardBaseClass::CSlopeStakingWizardBaseClass(const JobHandle& job)
    : COffsetStakingWizardBaseClass(job), m_gpsStakeoutPoint(job.Document()) {
  SetTitle(Text(kTitle));
  m_pointTarget = true;
  m_captionLine1 = Text(kStationCaption);
  // The second line gives how far beyond the catch point the offset stake is set out.
  m_captionLine2 = Text(kReferenceOffsetCaption);
  // One cut and one fill slope are remembered, and both sides start from them. The station page
  // keeps the sides equal in the same way.
  const StakingValues& remembered = RememberedStakingValues();
  m_slopes = {.leftCut = remembered.cutSlope,
              .rightCut = remembered.cutSlope,
              .leftFill = remembered.fillSlope,
              .rightFill = remembered.fillSlope};
  // Slope stakes have their own curbs: the second offset's top is the cut hinge, whatever its shape.
  m_hasCurbShape = false;
}

CSlopeStakingWizardBaseClass::~CSlopeStakingWizardBaseClass() = default;

QString CSlopeStakingWizardBaseClass::GetTitleText() const {
  return Text(kTitle);
}

unsigned CSlopeStakingWizardBaseClass::GetHelpId() const {
  const DialogId page = GetCurrentPageId();
  if (page == COffsetStakingPickLine::kPageId) return kLineHelp;
  if (page == COffsetStakingSetup::kPageId) return kSectionHelp;
  if (page == CStakeSolved::kPageId) return kStakeSolutionHelp;
  return COffsetStakingWizardBaseClass::GetHelpId();
}

// Any side but 2 is worded as right, so a stake on the line itself, side 0, is described with the
// right-hand word.
QString CSlopeStakingWizardBaseClass::BuildStakeDescription(const QString& prefix) const {
  const QString station = UsesRoadStations() ? FormatStationWithZone(CurrentRoadOf(&Job().Document()), m_station)
                                             : FormatStation(m_station);
  return Format("%s %s %s", prefix, station, Text(m_stakeValues.m_side == 2 ? kLeftWord : kRightWord));
}

// Without a station both lines show dashes, and the line is not asked for a segment that it could
// not look up.
void CSlopeStakingWizardBaseClass::UpdateDescription() {
  if (!IsSet(m_station)) {
    m_textLine1 = m_textLine2 = kNone;
    return;
  }
  m_textLine1 = (UsesRoadStations() ? FormatStationWithZone(CurrentRoadOf(&Job().Document()), m_station)
                                    : FormatStation(m_station)) +
                ' ' + Text(m_stakeValues.m_side == 2 ? kLeftOfLine : kRightOfLine);
  // A station off the segments simply gets no word for the element. Kinds other than arc and
  // spiral are worded as straight.
  if (const CSegment* segment = m_line.GetSegmentAtStation(m_station)) {
    const SegmentKind kind = segment->GetKind();
    m_textLine1 += ' ' + Text(kind == SegmentKind::Arc      ? kArcElement
                              : kind == SegmentKind::Spiral ? kSpiralElement
                                                            : kStraightElement);
  }
  m_textLine2 = FormatDistance(m_storePage.m_offsetStakeDistance);
}

// The direction runs from left to right across the section. SolveSlope projects rods along it, and
// GoToOffsetStake steps along it with a negative distance for the left side, so reversing it would
// swap the sides in both.
double CSlopeStakingWizardBaseClass::GetSectionDirection() const {
  const CLocation& left = m_hingePoints.leftCut;
  const CLocation& right = m_hingePoints.rightCut;
  // Two hinges at the same place, as on a section without width, give no direction between them.
  // The line's normal at the station then takes over.
  if (left.HasPosition() && right.HasPosition() && !left.HorizontalEquals(right))
    return left.InverseTo(right).direction;
  if (const std::optional<StationPoint> onLine = m_line.LocationAtStation(m_station)) {
    return std::atan2(onLine->normal.y, onLine->normal.x);
  }
  return 0;
}

// Draws in section coordinates: the line is at 0,0, x is the offset with left negative, and y is
// the height above the line. It uses m_hinges, not the ground points, so it also works before
// ComputeHinges has placed the section on the ground.
void CSlopeStakingWizardBaseClass::DrawLineCrossSection(CMapCtrl& map) const {
  map.AddPreviewLocation({0, 0}, kHingeIcon);
  map.AddPreviewInfiniteLine({0, 0}, kRightAngle, true, kRed, kThin);
  const OffsetSection section = Section();
  const bool second = section.CurbInForce();
  for (const bool left : {true, false}) {
    const double sign = left ? -1.0 : 1.0;
    const double width = left ? section.leftWidth : section.rightWidth;
    const double grade = left ? section.leftSlope : section.rightSlope;
    // The grade is height per unit of width, positive upwards: a right width of 5 at -0.02 puts
    // the edge at 5, -0.1, and the same values on the left put it at -5, -0.1.
    const CLocation edge(sign * width, width * grade);
    AddSegment(map, {0, 0}, edge, kThick);
    const CLocation& cut = left ? m_hinges.leftCut : m_hinges.rightCut;
    const CLocation& fill = left ? m_hinges.leftFill : m_hinges.rightFill;
    if (second) {
      const CLocation out(edge.x + sign * section.curbOffset, edge.y);
      const CLocation top(out.x, out.y + section.curbHeight);
      const CLocation back(edge.x, top.y);
      // The curb is drawn as a rectangle with one diagonal. From an edge at 5, -0.1 with a curb
      // offset of 0.5 and a height of 0.15, the corners are 5.5, -0.1, then 5.5, 0.05 and 5, 0.05.
      for (const auto& [from, to] : {std::pair{edge, out}, {out, top}, {top, back}, {back, edge}, {edge, top}}) {
        AddSegment(map, from, to, kThin);
      }
    }
    map.AddPreviewLocationWithLabel(cut, Text(kHingeLabel), kHingeIcon);
    // Where cut and fill start from the same place a second label would cover the first.
    if (!fill.HorizontalEquals(cut)) map.AddPreviewLocationWithLabel(fill, Text(kHingeLabel), kHingeIcon);
    const double cutSlope = left ? m_slopes.leftCut : m_slopes.rightCut;
    const double fillSlope = left ? m_slopes.leftFill : m_slopes.rightFill;
    // A slope is the horizontal run for one unit of height. A cut of 2 rises outwards at atan2(1,
    // 2), about 26.6 degrees, on the right and at atan2(1, -2), about 153.4 degrees, on the left;
    // fill takes -1 and falls away instead.
    map.AddPreviewInfiniteLine(cut, std::atan2(1.0, sign * cutSlope), false, kBlack, kThin);
    map.AddPreviewInfiniteLine(fill, std::atan2(-1.0, sign * fillSlope), false, kBlack, kThin);
  }
}

// ---- The station page ----

CSlopeStakingPickStation::CSlopeStakingPickStation(CSlopeStakingWizardBaseClass& wizard)
    : CWizardCEPage(kPageId),
      m_wizard(wizard),
      m_interval(StakeMemoryOfTheRun().offsetStake.interval),
      m_preview(std::make_unique<CMiniPreviewMapCtrl>()) {
  // The interval comes from the last station page left with Next in this run. Where none was kept,
  // the default applies.
  if (!IsSet(m_interval)) m_interval = DefaultStationInterval();
  m_preview->SetDisplayFlags(false, false);
  m_preview->SetCaption(false);
  m_preview->SetSectionPlane(true);
  OnClick(kStepStation, [this] { StepStation(); });
  OnClick(kPreviousHinge, [this] { MoveHinge(-1); });
  OnClick(kNextHinge, [this] { MoveHinge(1); });
  // Where the receiver's antenna cannot be read the wizard ends itself; nothing is left for the page to do.
  OnClick(kSetup, [this] { std::ignore = RunStakeSetupButton(m_wizard.Job(), *this); });
  // A typed slope shows in the preview at once. The flag keeps these handlers quiet while
  // IsPageAvailable writes the edits itself.
  for (const ControlId edit : {kFillSlope, kCutSlope}) {
    OnChange(edit, [this] {
      if (!m_activating) Redraw();
    });
  }
}

CSlopeStakingPickStation::~CSlopeStakingPickStation() = default;

// The page has one edit for fill and one for cut, bound to the left slopes. Saving copies them to
// the right, so the two sides cannot differ after this page.
void CSlopeStakingPickStation::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  LineSlopes& slopes = m_wizard.m_slopes;
  DDX_Control(dx, kStationPreview, *m_preview);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_wizard.m_station);
  DDX_SignedDistance(dx, kInterval, m_interval);
  DDX_PositiveReal(dx, kFillSlope, slopes.leftFill);
  DDX_PositiveReal(dx, kCutSlope, slopes.leftCut);
  if (dx.IsSaving()) {
    slopes.rightFill = slopes.leftFill;
    slopes.rightCut = slopes.leftCut;
  } else {
    // Remembers what the page itself wrote. StepStation compares the station against this to learn
    // whether the surveyor has typed another one, which is why saving must leave it alone.
    m_shownStation = m_wizard.m_station;
    m_lastInterval = m_interval;
  }
}

// Loads the target row alone, so a station or slope that is half typed stays as it is.
bool CSlopeStakingPickStation::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

// Reads the edits quietly, computes the section hinges and draws them. It runs while the surveyor
// types, so a field that does not read yet leaves an empty preview instead of a message.
void CSlopeStakingPickStation::Redraw() {
  m_preview->ClearPreviewAndRedraw(true);
  if (!UpdateDataWithMode(false)) return;
  m_wizard.m_hinges = ComputeLineSlopeHinges(m_wizard.Section(), m_wizard.m_hingeIndex);
  m_wizard.DrawLineCrossSection(*m_preview);
  m_preview->ZoomToPreviewExtents(false);
}

void CSlopeStakingPickStation::ShowHinge() {
  SetDlgItemText(kHingeText, QString::number(m_wizard.m_hingeIndex + 1));
  EnableDlgItem(kPreviousHinge, m_wizard.m_hingeIndex > 0);
  EnableDlgItem(kNextHinge, m_wizard.m_hingeIndex < m_hingeCount - 1);
}

// The index counts from 0 and the text from 1. Clamping keeps it on an existing hinge: with two
// hinges a step forward from index 1 stays at 1.
void CSlopeStakingPickStation::MoveHinge(int step) {
  m_wizard.m_hingeIndex = std::clamp(m_wizard.m_hingeIndex + step, 0, m_hingeCount - 1);
  ShowHinge();
  Redraw();
}

bool CSlopeStakingPickStation::IsPageAvailable(bool /*forward*/) {
  SetAppWindow();
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) {
    // The receiver has no setup here: the button sets its antenna.
    NameSetupButtonForTheAntenna(*this, kSetup, kAntennaHeight);
    ShowDlgItem(kTarget, false);
  }
  // Held until the page is filled and drawn, so that writing the slope edits does not start a
  // redraw from half-loaded fields.
  m_activating = true;
  if (!IsSet(m_wizard.m_station)) m_wizard.m_station = m_wizard.m_pickLinePage.m_startStation;
  // A curb in force adds a second hinge. The last one is the default: index 1 with a curb, index 0
  // without.
  const int count = m_wizard.Section().CurbInForce() ? 2 : 1;
  // The first visit makes the station the base from which intervals are counted. Later visits keep
  // the base, so stepping goes on where it was.
  if (!IsSet(m_referenceStation)) {
    m_referenceStation = m_wizard.m_station;
    m_wizard.m_hingeIndex = count - 1;
  }
  // The section can have changed on the page before this one. If a curb was added, an index of 0
  // becomes 1; if it was removed, an index of 1 would point past the single hinge and becomes 0.
  if (count != m_hingeCount || m_wizard.m_hingeIndex < 0 || m_wizard.m_hingeIndex > count - 1) {
    m_wizard.m_hingeIndex = count - 1;
  }
  m_hingeCount = count;
  // The controls must be filled before Redraw, which reads them back into the wizard and would
  // otherwise take over old or empty fields.
  LoadControls();
  ShowHinge();
  Redraw();
  m_activating = false;
  return true;
}

// Steps by intervals counted from m_referenceStation, not from the station shown. A stop at a
// junction between two intervals thus does not shift the stations after it.
void CSlopeStakingPickStation::StepStation() {
  if (!UpdateData()) return;
  if (std::abs(m_interval) < kSame) {
    MessageBoxById(kIntervalTooSmall);
    return;
  }
  const CPolyRecord& line = m_wizard.m_line;
  const StakeSettings& settings = GetSettings().m_stake;
  const double station = m_wizard.m_station;
  // A station typed since the last step becomes the new base, and the remembered direction is
  // dropped so that the turn-back rule below does not apply to it.
  if (!IsSet(m_shownStation) || std::abs(station - m_shownStation) >= kSame) {
    m_referenceStation = station;
    m_lastInterval = m_interval;
  }
  double target = m_referenceStation + m_interval;
  // The direction has been reversed between two interval stations. With base 100, a junction at
  // 104 and an interval now -10, the target is 100 itself, not 90. The base moves to 110, so that
  // if another junction stops the step at 102, the next one again aims at 110 - 10 = 100.
  if ((m_interval > 0) != (m_lastInterval > 0) && std::abs(m_referenceStation - station) >= kSame) {
    target = m_referenceStation;
    m_referenceStation -= m_interval;
  }
  m_lastInterval = m_interval;
  if (settings.perfectStationing) target = OntoStationGrid(target, station, m_interval);
  const double reached = line.StepStation(station, target, settings.junctions).station;
  // The thousandth of slack lets a target that meets an end of the line, but for rounding, pass
  // without the message.
  const bool beyond = target <= line.GetStartStation() - kSame || target >= line.GetEndStation() + kSame;
  const bool atEnd =
      std::abs(reached - line.GetStartStation()) < kSame || std::abs(reached - line.GetEndStation()) < kSame;
  // With junctions on, a target past the end may still have stops before it, so the message waits
  // until the step has arrived at an end.
  if (beyond && (!settings.junctions || atEnd)) {
    MessageBoxText(FormatResourceStringValue(kBeyondTheLine, FormatStation(target)));
  }
  m_wizard.m_station = m_shownStation = reached;
  m_stationRow.SetStation(reached);
  // The base moves on only when the target itself was reached. From base 100 with interval 10, a
  // stop at a junction at 104 leaves it at 100, and the next step still aims at 110.
  if (std::abs(target - reached) < kSame) m_referenceStation = reached;
}

// Places the section at the chosen station and leaves in the wizard what the measuring pages need:
// the point on the line, the hinges in the section and the hinges on the ground. It returns false
// after telling the surveyor what the line lacks there.
bool CSlopeStakingPickStation::ComputeHinges() {
  CSlopeStakingWizardBaseClass& wizard = m_wizard;
  // An earlier offset stake leaves its design place here. It is cleared before the checks, as is
  // the line point, so a station that fails them does not keep those of the station before.
  wizard.m_designPoint = nullptr;
  wizard.m_designLocation = wizard.m_linePoint = CLocation::InitNull();
  wizard.m_hinges = ComputeLineSlopeHinges(wizard.Section(), wizard.m_hingeIndex);
  const std::optional<OffsetPoint> onLine = wizard.m_line.LocationAtStationOffset(wizard.m_station, 0, 0, false);
  if (!onLine || !onLine->location.HasPosition()) {
    MessageBoxById(kNotOnLine);
    return false;
  }
  // Slopes are solved from heights, so a place without an elevation is of no use. The message
  // tells a profile that misses the station from a line that has no height there.
  if (!onLine->location.HasElevation()) {
    MessageBoxById(onLine->isOffProfile ? kProfileMissesStation : kNoStationElevation);
    return false;
  }
  const CLocation& station = onLine->location;
  wizard.m_linePoint = station;
  // Turns an offset and height pair into a ground point: x goes along the normal, y is added to
  // the line's elevation. A hinge at -5, -0.1 on a line at 100.00 lies 5 to the left at 99.90.
  const auto ground = [&](const CLocation& pair) {
    CLocation point = station.AddScaledVector(pair.x, onLine->normal.x, onLine->normal.y);
    point.z = station.z + pair.y;
    return point;
  };
  const LineSlopeHinges& hinges = wizard.m_hinges;
  // The four points are given by position, so their order has to follow the members of
  // LineSlopeHinges; swapping two would stake one side or slope from the other's hinge.
  wizard.m_hingePoints = {ground(hinges.leftCut), ground(hinges.leftFill), ground(hinges.rightCut),
                          ground(hinges.rightFill)};
  return true;
}

// Nothing is remembered or noted until the fields read, the hinges are found and the setup has
// heights, so a refused Next leaves the remembered values of the last accepted station.
PageChoice CSlopeStakingPickStation::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (!ComputeHinges()) return kStayOnPage;
  const double station = m_wizard.m_station;
  // More than an interval from the base either way, as on a road: with a negative interval the line is staked
  // downwards, and a station typed far below the base would otherwise send the next step back up.
  if (std::abs(m_interval) < kSame || std::abs(station - m_referenceStation) > std::abs(m_interval))
    m_referenceStation = station;
  // Slopes are staked from heights: a conventional setup must have them. Every conventional mode is checked alike.
  if (IsConventional() && m_wizard.Job().Setup().IsHorizontalOnlySetup()) {
    MessageBoxById(kSetupWithoutElevations);
    return kStayOnPage;
  }
  SaveControlStates();
  StakeMemoryOfTheRun().offsetStake.interval = m_interval;
  StakeMemoryOfTheRun().offsetStake.station = station;
  RememberedStakingValues().fillSlope = m_wizard.m_slopes.leftFill;
  RememberedStakingValues().cutSlope = m_wizard.m_slopes.leftCut;
  const QString lineName = m_wizard.m_line.GetName();
  // The job notes the line once, before the first stake on it.
  if (lineName != m_notedLine) {
    m_wizard.m_pendingNotes = {Text(kTitle), FormatResourceStringValue(kLineNote, lineName)};
    m_notedLine = lineName;
  }
  return m_nextPageId ? PageChoice{m_nextPageId} : kAdjacentPage;
}

PageChoice CSlopeStakingPickStation::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return m_backPageId ? PageChoice{m_backPageId} : CWizardCEPage::OnWizardBack();
}

// ---- The measuring pages ----

template <class Base>
SlopeStakingDisplay<Base>::SlopeStakingDisplay(DialogId layout, CSlopeStakingWizardBaseClass& wizard)
    : Base(layout),
      m_wizard(wizard),
      m_sectionMap(std::make_unique<CMiniPreviewMapCtrl>()),
      m_planMap(std::make_unique<CMiniPreviewMapCtrl>()) {
  const std::array<QString, 3> views = SlopeViewNames(!IsConventional());
  // The item ids are the view numbers that ShowView and RedrawView test: 0 the section, 1 the
  // plan, 2 the observation.
  for (int view = 0; view < std::ssize(views); ++view) m_viewButton.AddItem(views[view], view);
  m_kindButton.AddItem(Text(kAutomatic), static_cast<int>(SlopeKindChoice::Automatic));
  m_kindButton.AddItem(Text(kCutChoice), static_cast<int>(SlopeKindChoice::Cut));
  m_kindButton.AddItem(Text(kFillChoice), static_cast<int>(SlopeKindChoice::Fill));
  for (CMiniPreviewMapCtrl* map : {m_sectionMap.get(), m_planMap.get()}) {
    map->SetDisplayFlags(false, false);
    map->SetCaption(false);
  }
  // The section is drawn in its own plane at one scale, offset across and height up: no plan, also when enlarged.
  m_sectionMap->SetSectionPlane(true);
  this->OnClick(kResults, [this] { OpenResults(); });
  // Another view has to be redrawn as well as shown, because RedrawView does not draw the plan
  // while it is hidden. Changes of other controls are left unhandled.
  this->OnMessage(kMsgOptionChanged, [this](Param, Param control) {
    if (control.As<ControlId>() == kViewChoice) {
      ShowView();
      RedrawView();
      return true;
    }
    if (control.As<ControlId>() != kKindChoice) return false;
    OnSlopeChoice();
    return true;
  });
  // Runs while the derived page is not yet built. The measured location is nulled first, so
  // ClearSolutionTexts stops at its elevation test and does not go on to HasMeasurement, which the
  // derived page answers.
  ResetSolution();
}

template <class Base>
SlopeStakingDisplay<Base>::~SlopeStakingDisplay() = default;

template <class Base>
void SlopeStakingDisplay<Base>::DoDataExchange(CDataExchange& dx) {
  Base::DoDataExchange(dx);
  DDX_Control(dx, kSectionMap, *m_sectionMap);
  DDX_Control(dx, kPlanMap, *m_planMap);
  DDX_SimpleScrollButton(dx, kViewChoice, m_viewButton);
  DDX_SimpleScrollButton(dx, kKindChoice, m_kindButton);
  Texts& t = m_texts;
  for (const auto& [id, text] : {std::pair{kVerticalResult, &t.verticalResult},
                                 {kCatchDistance, &t.catchDistance},
                                 {kStationDifference, &t.stationDifference},
                                 {kToHinge, &t.toHinge},
                                 {kFromHinge, &t.fromHinge},
                                 {kOffset, &t.offset},
                                 {kHeight, &t.height},
                                 {kObservedSlope, &t.observedSlope},
                                 {kMove, &t.move},
                                 {kVerticalCaption, &t.verticalCaption},
                                 {kStationDifferenceCaption, &t.stationCaption},
                                 {kSideCaption, &t.sideCaption},
                                 {kDesignSlope, &t.designSlope},
                                 {kHeightCaption, &t.heightCaption},
                                 {kHingeCaption, &t.hingeCaption}}) {
    DDX_Text(dx, id, *text);
  }
  // The field is exchanged on pages that show the rod's elevation; the others are not asked for
  // the control.
  if (ShowsRodElevation()) DDX_Text(dx, kElevation, t.elevation);
}

// Forgets the rod, the marks of earlier ones and the choice of cut or fill. SolveSlope forgets
// less when a shot is cleared: the marks and the choice stay.
template <class Base>
void SlopeStakingDisplay<Base>::ResetSolution() {
  m_solutionValid = false;
  m_measured = m_liveLocation = m_measuredPair = m_livePair = CLocation::InitNull();
  m_history.clear();
  m_kindButton.SetSelectedId(static_cast<int>(SlopeKindChoice::Automatic));
  m_texts.move = Text(kMoveIn);
  // Before a rod is solved the height's and the hinge's captions say neither cut nor fill.
  m_texts.heightCaption = Text(kHeightBeforeRod);
  m_texts.hingeCaption = Text(kVerticalToHinge);
  m_texts.verticalCaption = FormatResourceStringValue(kCutOn, Text(kOnSlope)) + ':';
  ClearSolutionTexts();
}

// Sets the readouts to their state without a result. SolveSlope calls it before it fills any in,
// so whatever a solution does not provide stays as dashes instead of showing the last rod's value.
template <class Base>
void SlopeStakingDisplay<Base>::ClearSolutionTexts() {
  Texts& t = m_texts;
  t.stationCaption = Text(kGoForward);
  for (QString* text : {&t.verticalResult, &t.catchDistance, &t.stationDifference, &t.toHinge, &t.fromHinge, &t.offset,
                        &t.height, &t.observedSlope, &t.designSlope}) {
    *text = kNone;
  }
  t.sideCaption = Text(kSideUnknown);
  // The elevation belongs to the rod, not to the solution, so it is shown even when no slope can
  // be solved. The location is tested before the shot.
  t.elevation = m_measured.HasElevation() && HasMeasurement() ? FormatElevation(m_measured.z, kReadOut) : kNone;
}

template <class Base>
void SlopeStakingDisplay<Base>::ShowTexts() {
  // Solving and resetting can happen before the page has its window; the texts then wait in
  // m_texts until IsPageAvailable shows them.
  if (!this->IsWindow()) return;
  this->LoadControls();
  ShowMeasurementValues();
}

// Tells a slope without a value, which another shot would not cure, from the plain case that no
// rod has been solved.
template <class Base>
void SlopeStakingDisplay<Base>::SayWhyNothingIsStaked() const {
  MessageBoxById(m_slopeUnknown ? kSlopeWithoutValue : kNoStakedPosition);
}

template <class Base>
std::optional<double> SlopeStakingDisplay<Base>::GetMeasuredStation() const {
  // The nearest place on the line, so that a rod past an end is never given the station of a farther segment that
  // its perpendicular happens to reach. A foot on a segment or a corner gives its station; beyond the line's ends
  // (the nearest place on an extension, which has no segment) the station is measured square to the section through
  // the left cut hinge.
  const std::optional<Projection> nearest = m_wizard.m_line.FindNearestPlace(m_measured);
  if (nearest && nearest->segment) return nearest->station;
  return StationBesideSection(m_wizard.m_station, m_wizard.m_hingePoints.leftCut, m_wizard.GetSectionDirection(),
                              m_measured);
}

template <class Base>
void SlopeStakingDisplay<Base>::ShowStation() {
  Texts& t = m_texts;
  const std::optional<double> station = GetMeasuredStation();
  if (!station) {
    t.stationCaption = Text(kStationCaption);
    t.stationDifference = m_wizard.m_measuredStationText = Text(kOffTheLine);
    return;
  }
  // Negative while the rod is short of the station. At 97.5 for station 100 the difference is
  // -2.5, shown as 2.5 to go forward; at 101 it is 1 to go back.
  const double delta = *station - m_wizard.m_station;
  if (std::abs(delta) <= GetSettings().m_stake.tolerance) {
    t.stationCaption = Text(kOnStation);
    t.stationDifference.clear();
  } else {
    // Said as the way to go: a rod short of the station goes forward to it.
    t.stationCaption = Text(delta < 0 ? kGoForward : kGoBack);
    t.stationDifference = FormatDistance(std::abs(delta), kReadOut);
  }
  m_wizard.m_measuredStationText = m_wizard.UsesRoadStations()
                                       ? FormatStationWithZone(CurrentRoadOf(&m_wizard.Job().Document()), *station)
                                       : FormatStation(*station);
  // Reached only when the rod has a station. SolveSlope sets the value to 0 beforehand, so a rod
  // off the line does not keep the difference of the one before.
  m_wizard.m_stakeValues.m_aheadOnStation = delta;
}

// Projects the measured rod into the section, solves it against the wizard's hinges and slopes,
// and fills the readouts and stake values. A new shot, a cleared shot and another choice of cut or
// fill come through here, so validity is withdrawn first and given back just for a complete
// solution.
template <class Base>
void SlopeStakingDisplay<Base>::SolveSlope() {
  m_solutionValid = m_slopeUnknown = false;
  m_wizard.m_measuredStationText.clear();
  m_wizard.m_measuredPair = CLocation::InitNull();
  const std::optional<CLocation> pair =
      m_measured.HasElevation() ? ProjectOntoSection(m_wizard.m_linePoint, m_wizard.GetSectionDirection(), m_measured)
                                : std::nullopt;
  // Without an elevation or a place in the section there is nothing to solve. m_measuredPair is
  // left alone, so the next rod still has the last solved one to be compared with.
  if (!pair) {
    ClearSolutionTexts();
    ShowTexts();
    RedrawView();
    return;
  }
  // Taken before it is overwritten, because the solver wants the rod before this one too. After a
  // mere change of choice both are the same rod.
  const CLocation previous = m_measuredPair;
  m_measuredPair = m_wizard.m_measuredPair = *pair;
  // The measured rod takes the place of the followed one, which would otherwise still be drawn
  // beside it.
  m_livePair = m_liveLocation = CLocation::InitNull();
  m_history.push_back(*pair);
  ClearSolutionTexts();

  const auto choice = static_cast<SlopeKindChoice>(m_kindButton.GetCurrentItemId());
  const LineSlopeSolution solution =
      SolveLineSlope(*pair, previous, m_wizard.m_hinges, m_wizard.m_slopes, choice, m_wizard.GetRoadSlopeSides());
  Texts& t = m_texts;
  const bool cut = solution.kind == SlopeKind::Cut;
  QString kindText = ":";
  // While it is undecided whether the rod is in cut or fill, the caption names the side alone.
  if (solution.kind != SlopeKind::Undecided) kindText = Text(cut ? kCutSlopeCaption : kFillSlopeCaption);
  t.sideCaption = Text(solution.left ? kLeftSide : kRightSide) + ' ' + kindText;
  t.designSlope = IsSet(solution.slope) ? FormatSlopeRatio(solution.slope) : kNone;
  t.offset = FormatDistance(std::abs(solution.offset), kReadOut);
  t.height = FormatVerticalDistance(std::abs(solution.height), kReadOut);
  // The readout has no sign, so the word carries it: a height of -1.2 shows as 1.2 with the fill
  // word, and zero counts as fill.
  t.heightCaption = FormatResourceStringValue(kHeightFormat, Text(solution.height <= 0 ? kFillWord : kCutWord));
  m_wizard.m_stakeValues.m_aheadOnStation = 0;
  ShowStation();
  // Comes after the general readouts because it takes several of them back. The solution stays
  // invalid, so the page cannot be left forwards with such a rod.
  if (solution.withoutTemplate) {
    // A side of the road without template points has nothing to hinge on.
    for (QString* text : {&t.verticalResult, &t.designSlope, &t.observedSlope, &t.catchDistance, &t.toHinge,
                          &t.fromHinge, &t.height, &t.offset, &t.stationDifference}) {
      *text = kNone;
    }
  } else if (solution.kind != SlopeKind::Undecided) {
    // With a ditch, its width follows the distance from the hinge, and the unit both.
    t.fromHinge = IsSet(solution.ditchWidth)
                      ? FormatDistance(solution.fromHinge) + '/' + FormatDistance(solution.ditchWidth, kReadOut)
                      : FormatDistance(solution.fromHinge, kReadOut);
    // Written for a decided slope even if the solution turns out not to be valid; the other stake
    // values wait for FillStakeValues.
    m_wizard.m_stakeValues.m_secondElevation = m_measured.z;
    t.toHinge = FormatVerticalDistance(std::abs(solution.toHinge), kReadOut);
    t.hingeCaption = FormatResourceStringValue(kHingeFormat, Text(solution.toHinge <= 0 ? kFillWord : kCutWord));
    if (solution.catchDistance) {
      t.catchDistance = FormatDistance(*solution.catchDistance, kReadOut);
      t.move = Text(solution.moveIn ? kMoveIn : kMoveOut);
    }
    // Gives the height in the ditch as the vertical result. The block for a valid solution comes
    // later and replaces both the figure and its caption.
    if (IsSet(solution.heightInDitch)) {
      t.verticalResult = FormatVerticalDistance(std::abs(solution.heightInDitch), kReadOut);
      t.verticalCaption =
          FormatResourceStringValue(solution.heightInDitch > 0 ? kCutOn : kFillOn, Text(kOnSlope)) + ':';
    }
    if (solution.slopeUnknown) {
      // Nothing can be staked against a slope that has no value: the template gave none, and none was keyed in.
      m_slopeUnknown = true;
      t.verticalCaption = Text(kNoSlopeCaption);
    }
    // The order matters here: the vertical result and its caption may already hold the ditch's
    // values, and the cut or fill to the design slope has the last word.
    if (solution.valid) {
      t.verticalResult = FormatVerticalDistance(std::abs(solution.cutFill), kReadOut);
      t.verticalCaption = FormatResourceStringValue(solution.cutFill >= 0 ? kCutOn : kFillOn, Text(kOnSlope)) + ':';
      t.observedSlope = IsSet(solution.observedSlope) ? FormatSlopeRatio(solution.observedSlope) : kNone;
      FillStakeValues(solution, m_wizard.m_stakeValues.m_aheadOnStation);
      // Until this is set, m_stakeValues can still hold most of an earlier rod's figures, so they
      // are not to be used without asking for a staked position first.
      m_solutionValid = true;
    }
  }
  ShowTexts();
  RedrawView();
}

template <class Base>
void SlopeStakingDisplay<Base>::FillStakeValues(const LineSlopeSolution& solution, double stationDelta) {
  // These are the wizard's own values, written in place. The store page copies them into the
  // target when it stores a point or sets out an offset stake.
  StakeTargetRecord& values = m_wizard.m_stakeValues;
  values.m_kind = StakeTargetKind::SlopeStake;
  values.m_station = m_wizard.m_station;
  // 0 is on the line within a thousandth, 1 right and 2 left. The descriptions and the offset
  // stake test for 2 alone and treat the rest as right.
  values.m_side = std::abs(solution.offset) < kSame ? 0 : (solution.left ? 2 : 1);
  // The cut or fill is the rod's height above the design slope: a rod at 101.50 with a cut of 0.40
  // gives a design elevation of 101.10.
  values.m_designElevation = m_measured.z - solution.cutFill;
  values.m_horizontalToCenterline = std::abs(solution.offset);
  values.m_aheadOnStation = stationDelta;
  values.m_verticalToHinge = solution.toHinge;
  // Takes the distance from the start of the slope, not the distance from the hinge that the page
  // shows as fromHinge.
  values.m_horizontalToHinge = solution.fromSlopeStart;
  values.m_slopeFlag = solution.kind == SlopeKind::Cut;
  values.m_designSlope = solution.slope;
  values.m_observedSlope = solution.observedSlope;
  values.m_verticalToCenterline = solution.height;
}

template <class Base>
void SlopeStakingDisplay<Base>::ShowView() {
  const int view = m_viewButton.GetCurrentItemId();
  this->ShowDlgItem(kSectionMap, view == 0);
  this->ShowDlgItem(kPlanMap, view == 1);
  this->ShowDlgItem(kObservation, view == 2);
}

template <class Base>
void SlopeStakingDisplay<Base>::RedrawView() {
  if (!this->IsWindow()) return;
  // The plan is drawn when it is in view. Otherwise the section is kept up to date, also behind
  // the observation view.
  if (m_viewButton.GetCurrentItemId() == 1) {
    DrawPlanView();
  } else {
    DrawSectionView();
  }
}

// Shows the followed rod, the measured ones and the design section together. Since the marks stay
// in m_history, the surveyor sees how the rod has approached the slope.
template <class Base>
void SlopeStakingDisplay<Base>::DrawSectionView() {
  CMiniPreviewMapCtrl& map = *m_sectionMap;
  map.ClearPreviewAndRedraw(true);
  // A followed rod that stands where the measured one does would only cover its mark.
  const bool live = m_livePair.HasPosition() && !m_livePair.HorizontalEquals(m_measuredPair);
  if (live) map.AddPreviewLocation(m_livePair, kTrackedRodIcon);
  for (const CLocation& pair : m_history) map.AddPreviewLocation(pair, kMeasuredIcon);
  m_wizard.DrawSection(map, !m_livePair.HasPosition() || m_livePair.x < 0);
  map.ZoomToPreviewExtents(false);
}

template <class Base>
void SlopeStakingDisplay<Base>::DrawPlanView() {
  CMiniPreviewMapCtrl& map = *m_planMap;
  map.ClearPreviewAndRedraw(true);
  const LineSlopeHinges& points = m_wizard.m_hingePoints;
  if (points.leftCut.HasPosition() && points.rightCut.HasPosition()) {
    AddSegment(map, points.leftCut, points.rightCut, kThin);
  }
  const bool live = m_liveLocation.HasPosition() && !m_liveLocation.HorizontalEquals(m_measured);
  if (live) map.AddPreviewLocation(m_liveLocation, kTrackedRodIcon);
  // The last measured rod has the rod's icon until a followed one takes it over; then it becomes a
  // plain measured mark.
  if (m_measured.HasElevation()) map.AddPreviewLocation(m_measured, live ? kMeasuredIcon : kTrackedRodIcon);
  // Zooms while the preview holds just the section and the rods. The setup and the whole line are
  // added afterwards, since a long line would otherwise shrink the section to a speck.
  map.ZoomToPreviewExtents(false);
  if (IsConventional()) DrawStationSetupOnMap(map, true);
  map.AddPreviewSet(m_wizard.m_line, kRed, kThick);
}

template <class Base>
void SlopeStakingDisplay<Base>::OpenResults() {
  // The results dialog reads the wizard's values, so it is not opened before a valid solution has
  // filled them.
  if (!HasStakedPosition()) {
    SayWhyNothingIsStaked();
    return;
  }
  CSlopeStakingResultsDlg results(this);
  results.m_pResultSource = &m_wizard;
  std::ignore = results.DoModal();  // the screen keeps or drops its own work either way
}

template <class Base>
void SlopeStakingDisplay<Base>::TrackLive(const CLocation& location) {
  // Changes what is drawn and nothing else: the measured rod, its solution and the stake values
  // stay as the last shot left them.
  m_liveLocation = location;
  const std::optional<CLocation> pair =
      ProjectOntoSection(m_wizard.m_linePoint, m_wizard.GetSectionDirection(), location);
  // A place that cannot be projected leaves the picture as it was until the next one arrives.
  if (!pair) return;
  m_livePair = *pair;
  RedrawView();
}

template <class Base>
void SlopeStakingDisplay<Base>::ForgetLive() {
  m_liveLocation = m_livePair = CLocation::InitNull();
  RedrawView();
}

template <class Base>
void SlopeStakingDisplay<Base>::TitlePage() {
  // The layouts carry the title of slope staking along a line.
  this->SetWindowText(m_wizard.GetTitleText());
}

// The member bodies are in this source file, so the bases in use have to be instantiated here. A
// page on a new base needs its own line, or it will not link.
template class SlopeStakingDisplay<CGunStakingWizardPage>;
template class SlopeStakingDisplay<CRemoteStakingWizardPage>;
template class SlopeStakingDisplay<CGpsSlopeStakingPage>;

// ---- The conventional and robotic measuring pages ----

template <class InstrumentPage>
SlopeStakingMeasuringPage<InstrumentPage>::SlopeStakingMeasuringPage(DialogId layout,
                                                                     CSlopeStakingWizardBaseClass& wizard)
    : SlopeStakingDisplay<InstrumentPage>(layout, wizard) {
  m_shot.Invalidate();
  this->OnClick(kStoreSideshot, [this] { StoreSideshot(); });
}

template <class InstrumentPage>
void SlopeStakingMeasuringPage<InstrumentPage>::StoreSideshot() {
  if (!this->UpdateData()) return;
  // A side shot needs a distance but no solved slope, so it can be stored where nothing can be
  // staked.
  if (!HasDistance(m_shot)) {
    MessageBoxById(kNoSideshotDistance);
    return;
  }
  if (!this->CheckTargetHeight()) return;
  CCorvaneDoc& job = this->m_wizard.Job().Document();
  const QString described = this->m_wizard.BuildStakeDescription(LoadResourceString(kSideshotCaption));
  CNewTrssPoint point(job, job.GetNextPointName(job.NextNames().currentPoint), described, m_shot);
  point.m_target = job.GetCurrentSetup().GetCurrentTarget();
  // A cancelled prompt ends here with nothing written to the job.
  if (!JobPointStore(job).PromptForPointData(point)) return;
  // The station and offset that describe this shot are its own: the next point is offered no other shot's place.
  point.m_rememberDescription = point.m_description != described;
  if (!JobPointStore(job).StorePoint(point)) point.ReportIfNotWritten();
}

template <class InstrumentPage>
void SlopeStakingMeasuringPage<InstrumentPage>::OnMeasure() {
  if (!this->UpdateData()) return;
  // The station page and the road page have let the setup through, but a setup made horizontal only, or one chosen
  // since, gives the rod no height to solve a slope with.
  if (IsConventional() && this->m_wizard.Job().Setup().IsHorizontalOnlySetup()) {
    MessageBoxById(kSetupWithoutElevations);
    return;
  }
  InstrumentPage::OnMeasure();
}

template <class InstrumentPage>
void SlopeStakingMeasuringPage<InstrumentPage>::OnSlopeChoice() {
  // A new slope is solved without reading the target again.
  const bool held = std::exchange(this->m_holdTargetExchange, true);
  this->SolveSlope();
  // Puts back the earlier value instead of false, so a caller that already holds the exchange
  // keeps it held.
  this->m_holdTargetExchange = held;
}

template <class InstrumentPage>
bool SlopeStakingMeasuringPage<InstrumentPage>::OnInstrumentMessage(Param code, Param value) {
  // The instrument page handles the message first, and its answer is passed on; reading the EDM
  // mode is an addition that does not change it.
  const bool handled = InstrumentPage::OnInstrumentMessage(code, value);
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) this->ReadEdmMode();
  return handled;
}

template <class InstrumentPage>
void SlopeStakingMeasuringPage<InstrumentPage>::ClearShot() {
  // Both the location and the shot must go before solving: with a null location SolveSlope takes
  // its path without a rod, which puts dashes in the readouts and withdraws the staked position.
  this->m_measured = CLocation::InitNull();
  m_shot.Invalidate();
  this->SolveSlope();
}

template <class InstrumentPage>
bool SlopeStakingMeasuringPage<InstrumentPage>::HasMeasurement() const {
  return HasDistance(m_shot);
}

template <class InstrumentPage>
bool SlopeStakingMeasuringPage<InstrumentPage>::CanFinishPage() {
  if (this->HasStakedPosition()) return true;
  this->SayWhyNothingIsStaked();
  return false;
}

template <class InstrumentPage>
bool SlopeStakingMeasuringPage<InstrumentPage>::IsPageAvailable(bool forward) {
  this->TitlePage();
  // Arriving from the station page starts afresh, as the hinges may be others. Coming back from
  // the store page keeps the shot and its solution, so the stake need not be measured again.
  if (forward) {
    m_shot.Invalidate();
    this->ResetSolution();
  }
  if (!InstrumentPage::IsPageAvailable(forward)) return false;
  this->ShowView();
  this->ShowTexts();
  this->RedrawView();
  return true;
}

template <class InstrumentPage>
PageChoice SlopeStakingMeasuringPage<InstrumentPage>::OnWizardNext() {
  if (!this->HasStakedPosition()) {
    this->SayWhyNothingIsStaked();
    return kStayOnPage;
  }
  // The instrument page may still refuse to be left, and that answer wins. The linked page
  // replaces its choice just when it agrees to go on.
  const PageChoice choice = InstrumentPage::OnWizardNext();
  return choice.stay || !this->m_nextPageId ? choice : PageChoice{this->m_nextPageId};
}

template <class InstrumentPage>
PageChoice SlopeStakingMeasuringPage<InstrumentPage>::OnWizardBack() {
  // Here too the instrument page decides first whether it can be left; the link only says where to
  // go.
  const PageChoice choice = InstrumentPage::OnWizardBack();
  return choice.stay || !this->m_backPageId ? choice : PageChoice{this->m_backPageId};
}

// The GNSS page is not listed, since these members work on a total station's shot; it uses the
// display template alone.
template class SlopeStakingMeasuringPage<CGunStakingWizardPage>;
template class SlopeStakingMeasuringPage<CRemoteStakingWizardPage>;

CSlopeStakingRemote::CSlopeStakingRemote(CSlopeStakingWizardBaseClass& wizard)
    : SlopeStakingMeasuringPage(kPageId, wizard) {
  SetTrackingPeriod(kTrackingPeriod);
  // The followed rod is only shown: the slope is solved from a shot that the surveyor measures.
  m_measuresWhileTracking = true;
  OnMessage(kMsgPreciseTick, [this] {
    OnTrackingTimer();
    return true;
  });
}

// ---- The store page ----

CSlopeStakingStore::CSlopeStakingStore(CSlopeStakingWizardBaseClass& wizard)
    : CWizardCEPage(kPageId), m_offsetStakeDistance(RememberedStakingValues().catchPointOffset), m_wizard(wizard) {
  m_nameRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  OnClick(kStore, [this] { Store(); });
  OnClick(kResults, [this] {
    CSlopeStakingResultsDlg results(this);
    results.m_pResultSource = &m_wizard;
    std::ignore = results.DoModal();  // the screen keeps or drops its own work either way
  });
  OnClick(kOffsetStake, [this] {
    // Tells OnWizardNext that this step goes to the offset stake. The flag stays set while the
    // offset stake is set out, and IsPageAvailable reads it on the way back.
    m_offsetStakeRequested = true;
    m_wizard.OnNext();
  });
}

void CSlopeStakingStore::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kStoredDescription, m_storedDescription);
  DDX_Text(dx, kStoredName, m_storedName);
  // Once the point is stored its name and description edits are hidden, and reading them back
  // would replace what was stored. The offset distance stays open, because an offset stake can
  // follow the store.
  if (!dx.IsSaving() || !m_stored) {
    DDX_Text(dx, kDescription, m_description);
    DDX_CompoundText(dx, kPointName, m_nameRow, m_pointName);
  }
  DDX_CompoundDouble(dx, kOffsetStakeDistance, m_offsetRow, m_offsetStakeDistance);
  if (dx.IsSaving()) RememberedStakingValues().catchPointOffset = m_offsetStakeDistance;
}

Param CSlopeStakingStore::OnChildRequest(Param wParam, Param /*lParam*/) {
  return AnswerScaleRequest(wParam, GetLineStartPlace(m_wizard.m_line));
}

// Swaps the edits for the labels of the stored point and disables the button, so that one
// measurement is not stored twice.
void CSlopeStakingStore::ShowStored(bool stored) {
  ShowDlgItems({kStoredLabel, kStoredName, kStoredDescription}, stored);
  ShowDlgItems({kPointName, kDescription}, !stored);
  EnableDlgItem(kStore, !stored);
}

bool CSlopeStakingStore::IsPageAvailable(bool forward) {
  // The layout is shared with point slope staking, whose title it carries.
  SetWindowText(m_wizard.GetTitleText());
  // Coming forwards from the measuring page takes over its rod and opens a new point. After an
  // offset stake the page is also entered forwards, but then the flag keeps the measurement and
  // the stored state of the catch point.
  if (forward && !m_offsetStakeRequested) {
    const bool measured = IsConventional() ? m_wizard.GetConventionalMeasurement(m_location, m_shot)
                                           : m_wizard.GetGnssMeasurement(m_location, m_position);
    // Without a staked position the page does not open, so m_location is a measured place whenever
    // the buttons can be used.
    if (!measured) return false;
    m_stored = false;
    ShowStored(false);
  }
  m_offsetStakeRequested = false;
  if (!m_stored) {
    m_pointName = m_wizard.Job().Document().GetNextPointName(m_wizard.Job().Document().NextNames().currentPoint);
    const QString& occupied = m_wizard.m_gpsStakeoutPoint.m_description;
    // A description given with a GNSS occupation goes before the built one, which names the
    // station and the side.
    m_description =
        !IsConventional() && !occupied.isEmpty() ? occupied : m_wizard.BuildStakeDescription(Text(kStakedPointCaption));
    LoadControls();
  }
  EnableDlgItem(kPointName, true);
  if (m_wizard.SkipsSolutionPage()) SetDlgItemText(kOffsetStake, Text(kStakeText));
  return true;
}

void CSlopeStakingStore::Store() {
  if (!UpdateData()) return;
  if (!(IsConventional() ? StoreConventional() : StoreGnss())) return;
  m_stored = true;
  // Copied after storing, because both ways of storing can change the name or the description on
  // the way.
  m_storedName = m_pointName;
  m_storedDescription = m_description;
  SetDlgItemText(kStoredName, m_storedName);
  SetDlgItemText(kStoredDescription, m_storedDescription);
  ShowStored(true);
}

bool CSlopeStakingStore::StoreConventional() {
  CCorvaneDoc& job = m_wizard.Job().Document();
  CNewStakeoutPoint measured(job, m_pointName, m_description, m_shot);
  measured.m_location = m_location;
  measured.m_target = job.GetCurrentSetup().GetCurrentTarget();
  if (!JobPointStore(job).PromptForPointData(measured)) return false;
  // Taken over before the point is written, so what the surveyor entered at the prompt is still
  // there if the write fails.
  m_description = measured.m_description;
  // An offset stake leaves its own figures in m_target. The catch point has to be stored with the
  // values of its solution, so they are set again each time.
  m_wizard.m_target = m_wizard.m_stakeValues;
  if (!m_wizard.StoreStakedPoint(measured)) return false;
  // The point's name is read back in case the prompt or the store has changed it; the label then
  // shows the name that the job holds.
  m_pointName = measured.m_name;
  return true;
}

bool CSlopeStakingStore::StoreGnss() {
  CNewGpsStakeoutPoint& stake = m_wizard.m_gpsStakeoutPoint;
  QString note;
  // An occupation named the staked point: the surveyor chooses between that name and the one given here.
  if (!stake.m_name.isEmpty() && stake.m_name.compare(m_pointName, Qt::CaseInsensitive) != 0 &&
      ReceiverSupportsSurvey()) {
    const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question;
    if (MessageBoxTextType(FormatResourceStringValue(kTakeOccupationName, stake.m_name, m_pointName), style) ==
        DialogResult::Yes) {
      // From here on m_pointName carries the choice. The occupation's name is cleared further down
      // even if the write fails, so another try does not ask again.
      m_pointName = stake.m_name;
    } else {
      // The note says which point of the job the occupation's name stands for.
      note = FormatResourceStringValue(kOccupiedAs, m_pointName, stake.m_name);
    }
  }
  m_wizard.m_target = m_wizard.m_stakeValues;
  stake.m_name = m_pointName;
  stake.m_description = m_description;
  stake.m_location = m_location;
  const bool stored = m_wizard.StoreStakedGnssPoint(stake, std::make_shared<const CRtkPositionOutputData>(m_position));
  // The note is attached to the stored record, so it can be added only after the point has been
  // written.
  if (stored && !note.isEmpty())
    // The stake is stored; the note only describes it.
    std::ignore = m_wizard.Job().Document().AddNote(NoteType::Program, note, stake.m_storedRecordId);
  // Cleared in either case. A name left here would raise the question again for the next stake,
  // and a description left here would be offered as that stake's.
  stake.m_name.clear();
  stake.m_description.clear();
  // The codes' attributes and the pictures went with this point; the next occupation starts without them.
  if (stored) {
    stake.m_attributes.clear();
    stake.m_pictures.Clear();
  }
  return stored;
}

// Makes the offset stake the design point, further out along the section from the measured catch
// point, and picks the page that leads the surveyor to it. The point on the line and the hinges
// stay as they were.
PageChoice CSlopeStakingStore::GoToOffsetStake() {
  if (!UpdateData()) return kStayOnPage;
  CSlopeStakingWizardBaseClass& wizard = m_wizard;
  const double direction = wizard.GetSectionDirection();
  // The section runs from left to right, so going outwards is negative on the left. For a catch
  // point 12 left of the line and a distance of 3, the stake goes to 15 left.
  const double along = wizard.m_stakeValues.m_side == 2 ? -m_offsetStakeDistance : m_offsetStakeDistance;
  wizard.m_designPoint = nullptr;
  // The offset stake is given the height of the catch point, and the target's design elevation
  // below says the same.
  wizard.m_designLocation = m_location.PointAtDirectionDistance(direction, along).WithElevation(m_location.z);
  // Works on a copy, so that asking for the offset stake again adds the distance to the catch
  // point's own figures: 12 and 3 give 15 both times, not 18.
  StakeTargetRecord target = wizard.m_stakeValues;
  target.m_kind = StakeTargetKind::SlopeStakeWithReference;
  target.m_designElevation = m_location.z;
  target.m_horizontalToCenterline += m_offsetStakeDistance;
  target.m_horizontalToHinge += m_offsetStakeDistance;
  target.m_referenceOffset = m_offsetStakeDistance;
  wizard.m_target = target;
  // Called after the station, side and distance are settled, since the lines of text are built
  // from them.
  wizard.UpdateDescription();
  wizard.m_description = wizard.BuildStakeDescription(Text(kOffsetStakeCaption));
  double horizontalDistance = kUnset;
  double verticalDistance = kUnset;
  // Where no turn can be computed the instrument is left as it points, and the stake page opens
  // all the same.
  if (wizard.ComputeTurnValues(wizard.m_designLocation, wizard.m_turnAngle, wizard.m_turnZenith, horizontalDistance,
                               verticalDistance)) {
    wizard.TurnToDesign(false);
  }
  // A GNSS run has its own stake page. A conventional one first shows the solution, unless the
  // wizard skips that page.
  if (!IsConventional()) return PageChoice{CStakeGunGps::kPageId};
  return wizard.SkipsSolutionPage() ? PageChoice{CStakeGun::kPageId} : PageChoice{CStakeSolved::kPageId};
}

PageChoice CSlopeStakingStore::OnWizardNext() {
  // Tested before the question, which concerns moving on to the next station. The button for the
  // offset stake goes without it.
  if (m_offsetStakeRequested) return GoToOffsetStake();
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  // The question differs by whether the point has been stored, and No is the default, so a stray
  // Enter does not leave an unstored stake behind.
  if (MessageBoxByIdType(m_stored ? kNextAfterStore : kNextWithoutStore, style) != DialogResult::Yes) {
    return kStayOnPage;
  }
  // Leads back to the station page, where the next station can be stepped to and its hinges
  // computed anew.
  return PageChoice{m_nextPageId};
}

PageChoice CSlopeStakingStore::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return m_backPageId ? PageChoice{m_backPageId} : CWizardCEPage::OnWizardBack();
}

// ---- The conventional wizard ----

CSlopeStakingWizard::CSlopeStakingWizard(const JobHandle& job)
    : CSlopeStakingWizardBaseClass(job),
      m_gun(std::make_unique<CSlopeStakingGun>(*this)),
      m_remote(std::make_unique<CSlopeStakingRemote>(*this)),
      m_robotic(iGetCaps(iGetInstrument(), InstCaps::RemoteControl) != 0) {
  // The kind of page is settled once, when the wizard is built. Both pages exist, but just the
  // chosen one is added, and the ids that link to it must name the same one.
  CWizardCEPage& measuring = m_robotic ? static_cast<CWizardCEPage&>(*m_remote) : *m_gun;
  const DialogId measuringId = m_robotic ? CSlopeStakingRemote::kPageId : CSlopeStakingGun::kPageId;
  AddLinePages();
  AddPage(m_stationPage);
  AddPage(measuring);
  AddPage(m_storePage);
  AddPage(m_solvedPage);
  AddPage(m_stakePage);
  m_setupPage.m_nextPageId = CSlopeStakingPickStation::kPageId;
  m_stationPage.m_nextPageId = measuringId;
  m_stationPage.m_backPageId = COffsetStakingSetup::kPageId;
  // Both measuring pages are linked alike, so the choice above need not be repeated here.
  m_gun->m_backPageId = m_remote->m_backPageId = CSlopeStakingPickStation::kPageId;
  m_gun->m_nextPageId = m_remote->m_nextPageId = CSlopeStakingStore::kPageId;
  m_storePage.m_backPageId = measuringId;
  // Closes the loop: station, measurement, store and back to the station for the next stake.
  m_storePage.m_nextPageId = CSlopeStakingPickStation::kPageId;
  // After the offset stake is stored the run returns to the store page, which still holds the
  // catch point because m_offsetStakeRequested is set.
  m_stakePage.SetPageAfterStore(CSlopeStakingStore::kPageId);
  m_stakePage.m_companionSolutionPage = &m_solvedPage;
}

CSlopeStakingWizard::~CSlopeStakingWizard() = default;

bool CSlopeStakingWizard::GetConventionalMeasurement(CLocation& location, CShotData& shot) {
  // The page that the run measures on, which a change of the instrument's remote control since does not swap.
  const bool staked = m_robotic ? m_remote->HasStakedPosition() : m_gun->HasStakedPosition();
  if (!staked) {
    // The caller's location and shot are emptied on failure, so it cannot go on with those of the
    // stake before.
    location = CLocation::InitNull();
    shot.Invalidate();
    return false;
  }
  location = m_robotic ? m_remote->MeasuredLocation() : m_gun->MeasuredLocation();
  shot = m_robotic ? m_remote->Shot() : m_gun->Shot();
  return true;
}

}  // namespace corvane
