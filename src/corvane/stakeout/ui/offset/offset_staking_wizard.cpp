/*
 * Runs the staking of points at an offset from a line: pick the line, describe its cross-section,
 * choose a station and a point of the section, then go to the solution or straight to staking. The
 * pages keep no section of their own but edit the wizard's line, section, choice and station, so a
 * width typed on one page shows on the next. The station page turns these into a design location
 * and also steps along the line, by hand or automatically after a stored point. The wizard loads
 * its values from the run's memory when built and writes them back when destroyed.
 */
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/wizard/auto_advance_dialog.h"
#include "corvane/stakeout/ui/wizard/stake_offset_fields.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "corvane/stakeout/wizard/station_grid.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

// The pick-line page.
constexpr ControlId kSetupText{465};
constexpr ControlId kLine{1255};
constexpr ControlId kStartStation{555};
constexpr ControlId kSetup{334};
constexpr TextId kPolylineWithoutElevations{4348};
// Shown for a line that is no polyline and has no vertical segments; a polyline is judged by the
// elevations of its points instead.
constexpr TextId kLineWithoutProfile{4036};
constexpr TextId kLineNote{6196};

// The setup page.
constexpr ControlId kCurb{1273};
constexpr ControlId kCurbOffset{898};
constexpr ControlId kCurbHeight{900};
constexpr ControlId kLeftWidth{1274};
constexpr ControlId kRightWidth{902};
constexpr ControlId kLeftSlope{905};
constexpr ControlId kRightSlope{907};
constexpr ControlId kShape{1525};
constexpr ControlId kDiagonalNote{1522};
constexpr ControlId kUpThenOutNote{1524};
constexpr ControlId kOutThenUpNote{1527};
constexpr ControlId kSetupPreview{578};
constexpr TextId kUpThenOut{2269};
constexpr TextId kOutThenUp{2415};
constexpr TextId kDiagonal{2553};

// The station page.
constexpr ControlId kStation{511};
constexpr ControlId kInterval{520};
constexpr ControlId kAutoAdvance{3924};
constexpr ControlId kKindLabel{1310};
constexpr ControlId kSlope{526};
constexpr ControlId kWidth{530};
constexpr ControlId kHorizontalOffsetOn{500};
constexpr ControlId kHorizontalOffset{668};
constexpr ControlId kVerticalOffsetOn{501};
constexpr ControlId kVerticalOffset{669};
// The same id as the setup page's preview: each page looks it up among its own controls.
constexpr ControlId kStationPreview{578};
constexpr ControlId kKindLeft{1288};
constexpr ControlId kKindRight{1311};
constexpr ControlId kNextStation{994};
constexpr ControlId kAutoAdvanceSettings{3925};
constexpr MessageId kMsgSettingsChanged{0x8002};
constexpr TextId kAntenna{3275};
constexpr TextId kAntennaHeight{2125};
constexpr TextId kStakeText{2461};

// Kind labels.
constexpr TextId kLeftBack{1779};
constexpr TextId kRightBack{2123};
constexpr TextId kCurbWord{3021};
constexpr TextId kDitchWord{3168};
constexpr TextId kLeftCurbEdge{2124};
constexpr TextId kLeftWord{1160};
constexpr TextId kLineOffsetLeft{1455};
constexpr TextId kLineOffsetRight{1971};
constexpr TextId kCentreline{1769};
constexpr TextId kRightCurbEdge{3167};
constexpr TextId kRightWord{3417};

// Descriptions.
constexpr TextId kTitle{2413};
constexpr TextId kStationCaption{2314};
constexpr TextId kOffsetCaption{1970};
constexpr TextId kVerticalCaption{1831};
constexpr TextId kLeftCurbBackText{2713};
constexpr TextId kLeftDitchBackText{1777};
constexpr TextId kLeftCurbEdgeText{2712};
constexpr TextId kCentreText{2411};
constexpr TextId kRightCurbEdgeText{1969};
constexpr TextId kRightCurbBackText{2412};
constexpr TextId kRightDitchBackText{1285};
constexpr TextId kOffsetLeftText{2870};
constexpr TextId kOffsetRightText{1968};
constexpr TextId kLineElement{2267};
constexpr TextId kArcElement{2711};
constexpr TextId kSpiralElement{2710};
constexpr TextId kOnLine{2268};
constexpr TextId kRightOf{2552};
constexpr TextId kLeftOf{3059};

// Failures.
constexpr TextId kNotOnLine{1619};
// A warning only: ComputeTarget shows it and goes on with the target.
constexpr TextId kNoDesignElevation{2872};
constexpr TextId kSectionOffTheEarth{22542};
constexpr TextId kOnStation{1286};
constexpr TextId kIntervalTooSmall{2004};
// Filled with the station that the step aimed at, not with the end of the line.
constexpr TextId kBeyondTheLine{2414};
constexpr TextId kPatternDone{7209};
constexpr TextId kAutoIntervalTooSmall{7210};

constexpr IconId kLineIcon{15079};
constexpr IconId kEdgeIcon{21445};
constexpr IconId kTargetIcon{21443};
constexpr ColorRef kBlack = MakeColor(0, 0, 0);
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr ColorRef kBlue = MakeColor(0, 0, 255);
constexpr int kThin = 1;
constexpr int kThick = 2;

// Stations, offsets and intervals closer than this count as equal, so an interval below it counts
// as zero.
constexpr double kSame = 0.001;
// Far finer than kSame: it tells whether a step or station has changed at all, not whether two
// places are the same for staking.
constexpr double kSameStep = 1e-12;
// A station limit beyond this size is treated like one that was never set.
constexpr double kLargestLimit = 1e10;
constexpr double kDefaultInterval = 10.0;
constexpr double kRightAngle = 1.5707963267948966;

const QString kNone = QStringLiteral("---");

using PointKind = OffsetPointKind;

QString Text(TextId id) {
  return LoadResourceString(id);
}

bool IsConventional() {
  return GetSettings().IsConventionalMode();
}

// Both the unset value and an absurdly large number fail here, so the callers fall back to the
// ends of the line.
bool IsLimit(double value) {
  return IsSet(value) && std::abs(value) <= kLargestLimit;
}

StakeOffsets Offsets(OffsetChoice& choice) {
  return {choice.horizontalOffsetOn, choice.horizontalOffset, choice.verticalOffsetOn, choice.verticalOffset};
}

/// Whether the section point, placed from the line, lies beyond any place on the earth: so wide a section or so
/// steep a slope is a value mistyped, and a number that far below zero would read as none.
bool LeavesTheEarth(const OffsetPoint& placed, const CLocation& section) {
  // An unset number counts as beyond too, for the reason given above: a value far enough below
  // zero cannot be told from none.
  const auto beyond = [](double value) { return IsOffTheEarth(value) || !IsSet(value); };
  const CLocation& target = placed.offsetLocation;
  if (beyond(section.x) || beyond(section.y) || beyond(target.x) || beyond(target.y)) return true;
  // The elevation is judged only where the line has one. Without it the target's z may be unset
  // for good reason, and the test would reject a target that can still be staked in plan.
  return placed.location.HasElevation() && beyond(target.z);
}

QString CurbWord(const OffsetSection& section) {
  return Text(section.curbHeight >= 0 ? kCurbWord : kDitchWord);
}

TextId ElementText(const CSegment& segment) {
  switch (segment.GetKind()) {
    case SegmentKind::Arc:
      return kArcElement;
    case SegmentKind::Spiral:
      return kSpiralElement;
    default:
      return kLineElement;
  }
}

/// The line from the origin to the edge, the curb box beyond it and the path that follows the curb shape, in section
/// coordinates on one side.
void DrawSide(CMapCtrl& map, const OffsetSection& section, bool left) {
  // Left is negative x. Only x is mirrored: the slope is rise over width and has the same sense on
  // both sides. A left width of 4 with a slope of -0.02 puts the edge at (-4, -0.08), the right
  // one at (4, -0.08).
  const double sign = left ? -1.0 : 1.0;
  const double width = left ? section.leftWidth : section.rightWidth;
  const double slope = left ? section.leftSlope : section.rightSlope;
  const CLocation edge(sign * width, width * slope);
  map.AddPreviewLine(std::make_unique<CLineSegment>(CLocation(0, 0), edge), kBlack, kThick);
  map.AddPreviewLocation(edge, kEdgeIcon);
  // The corners are worked out even without a curb, but only the line to the edge is drawn then.
  if (!section.useCurb) return;
  // With the left edge at (-4, -0.08), a curb offset of 0.5 and a height of 0.15, out is (-4.5,
  // -0.08), up is (-4, 0.07) and back is (-4.5, 0.07). A negative height, a ditch, puts up and
  // back below the edge.
  const CLocation out(edge.x + sign * section.curbOffset, edge.y);
  const CLocation up(edge.x, edge.y + section.curbHeight);
  const CLocation back(out.x, up.y);
  // Four thin sides of the box and its diagonal; the thick blue path drawn afterwards covers the
  // part that the shape follows.
  for (const auto& [from, to] : {std::pair{edge, out}, {out, back}, {back, up}, {up, edge}, {edge, back}}) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kBlack, kThin);
  }
  // A section without a shape, as Section() gives it where the wizard offers none, is drawn up
  // first and then out.
  switch (section.shape.value_or(CurbShape::UpThenOut)) {
    case CurbShape::OutThenUp:
      map.AddPreviewLine(std::make_unique<CLineSegment>(edge, out), kBlue, kThick);
      map.AddPreviewLine(std::make_unique<CLineSegment>(out, back), kBlue, kThick);
      break;
    case CurbShape::UpThenOut:
      map.AddPreviewLine(std::make_unique<CLineSegment>(edge, up), kBlue, kThick);
      map.AddPreviewLine(std::make_unique<CLineSegment>(up, back), kBlue, kThick);
      break;
    case CurbShape::Diagonal:
      map.AddPreviewLine(std::make_unique<CLineSegment>(edge, back), kBlue, kThick);
      break;
  }
}

// The line is seen end on: it lies at the origin of the section, and the upright through it
// divides left from right.
void DrawLineMark(CMapCtrl& map) {
  map.AddPreviewLocation({0, 0}, kLineIcon);
  map.AddPreviewInfiniteLine({0, 0}, kRightAngle, true, kRed, kThin);
}

}  // namespace

// ---- The pick-line page ----

COffsetStakingPickLine::COffsetStakingPickLine()
    : CWizardCEPage(kPageId), m_startStation(StakeMemoryOfTheRun().offsetStake.startStation) {
  // The text is refreshed only on true; false means that the wizard is already closing.
  OnClick(kSetup, [this] {
    if (RunStakeSetupButton(Job(), *this)) RefreshSetupText();
  });
  // The start station follows a line that the surveyor picks, and one without stationing of its own starts at 0. The
  // row tells of the line before the wizard's line has it.
  OnMessage(kMsgRowLineChanged, [this](Param, Param line) {
    // An empty or missing line leaves the typed start station as it is.
    if (const auto* chosen = line.As<const CPolyRecord*>(); chosen && !chosen->IsEmpty()) {
      m_startStation = IsSet(chosen->GetStartStation()) ? chosen->GetStartStation() : 0;
      m_startRow.SetStation(m_startStation);
    }
    return true;
  });
}

void COffsetStakingPickLine::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_setupText);
  // Handed to the row before the exchange, so that the row already knows whether to check the
  // line's points when it takes the line.
  m_lineRow.m_bCheckLinePoints = m_checkLinePoints;
  DDX_CompoundLine(dx, kLine, m_lineRow, Line());
  DDX_CompoundDouble(dx, kStartStation, m_startRow, m_startStation);
}

void COffsetStakingPickLine::OnInitDialog() {
  // The start station comes from the run's memory first, then from the line, then 0. From here on
  // the field has a number to show.
  if (!IsSet(m_startStation) && !Line().IsEmpty()) m_startStation = Line().GetStartStation();
  if (!IsSet(m_startStation)) m_startStation = 0;
  CWizardCEPage::OnInitDialog();
  // The layout is shared with the station-and-offset routines, whose title it carries; this page shows the title of
  // the wizard it serves, which is each routine's own.
  SetWindowText({});
  // The check has already ended the wizard, so the rest of the page is not worth setting up.
  if (!CheckStakeReceiverAntenna(*this)) return;
  if (!m_showSetup) {
    ShowDlgItems({kSetup, kSetupText}, false);
    EnableDlgItem(kSetup, false);
  } else if (!IsConventional()) {
    // The receiver has no setup here: the button sets its antenna.
    NameSetupButtonForTheAntenna(*this, kSetup, kAntennaHeight);
  }
}

// The text describes the setup of the job as it is now, so it is fetched again on arrival, after
// the setup button and on Next, each a moment when a setup may have changed.
void COffsetStakingPickLine::RefreshSetupText() {
  if (!m_showSetup) return;
  m_setupText = GetCurrentSetupText(Job().Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

CPolyRecord& COffsetStakingPickLine::Line() const {
  return m_wizard->m_line;
}

const JobHandle& COffsetStakingPickLine::Job() const {
  return m_wizard->Job();
}

bool COffsetStakingPickLine::IsPageAvailable(bool /*forward*/) {
  RefreshSetupText();
  return true;
}

// Only tells the surveyor; the caller goes on to the next page whatever is found.
void COffsetStakingPickLine::WarnOfMissingElevations() const {
  const CPolyRecord& line = Line();
  if (!line.IsPolylineRecord()) {
    if (!line.HasVerticalSegments()) MessageBoxById(kLineWithoutProfile);
    return;
  }
  // One segment end without an elevation is enough: the message comes once, for the first one
  // found, and the search stops.
  for (int position = 0; const CSegment* segment = line.GetNextSegment(position);) {
    if (!segment->GetStartLocation().HasPosition3D() || !segment->GetEndLocation().HasPosition3D()) {
      MessageBoxById(kPolylineWithoutElevations);
      return;
    }
  }
}

// The fields are stored first, then a missing setup is dealt with, and only then is the line
// changed or anything remembered. A refusal in the first two steps thus leaves the line's start
// station alone.
PageChoice COffsetStakingPickLine::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (IsConventional() && m_showSetup && !EnsureStationSetup(true)) return kStayOnPage;
  CPolyRecord& line = Line();
  // With a horizontal-only station setup missing elevations do not matter, so the warning is left
  // out. With a receiver it depends on m_checkElevations alone.
  if (m_checkElevations && (!IsConventional() || !Job().Setup().IsHorizontalOnlySetup())) {
    WarnOfMissingElevations();
  }
  // The line is written to only when the station differs, so passing through the page with the
  // same value does not touch it.
  if (IsSet(m_startStation) && line.GetStartStation() != m_startStation) line.SetStartStation(m_startStation);
  RefreshSetupText();
  SaveControlStates();
  StakeMemoryOfTheRun().offsetStake.startStation = m_startStation;
  m_wizard->m_pendingNotes = {Text(kTitle), FormatResourceStringValue(kLineNote, line.GetName())};
  return PageChoice{COffsetStakingSetup::kPageId};
}

// ---- The setup page ----

COffsetStakingSetup::COffsetStakingSetup()
    : CWizardCEPage(kPageId), m_nextPageId(2072), m_preview(std::make_unique<CMiniPreviewMapCtrl>()) {
  // Each item's id is the number of its shape, which lets the option handler and the exchange cast
  // straight between the two.
  m_shapeButton.AddItem(Text(kUpThenOut), static_cast<int>(CurbShape::UpThenOut));
  m_shapeButton.AddItem(Text(kOutThenUp), static_cast<int>(CurbShape::OutThenUp));
  m_shapeButton.AddItem(Text(kDiagonal), static_cast<int>(CurbShape::Diagonal));
  OnClick(kCurb, [this] { OnCurbCheck(); });
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    // Option messages of other controls are left unhandled.
    if (control.As<ControlId>() != kShape) return false;
    m_wizard->m_curbShape = static_cast<CurbShape>(item.As<int>());
    ShowShapeNote();
    DrawSection();
    return true;
  });
  // The curb height and the slopes are plain edits and report through their change event. The curb
  // offset and the widths are compound rows, which send kMsgRowEdited instead; both paths are
  // needed for the drawing to follow every field.
  for (const ControlId edit : {kCurbHeight, kLeftSlope, kRightSlope}) OnChange(edit, [this] { DrawSection(); });
  OnMessage(kMsgRowEdited, [this] {
    DrawSection();
    return true;
  });
}

COffsetStakingSetup::~COffsetStakingSetup() = default;

void COffsetStakingSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  // Bound to the wizard's own section, not to a copy, since the station page edits the same widths
  // and slopes.
  OffsetSection& section = m_wizard->m_section;
  DDX_Control(dx, kSetupPreview, *m_preview);
  DDX_Check(dx, kCurb, section.useCurb);
  DDX_CompoundDouble(dx, kCurbOffset, m_curbOffsetRow, section.curbOffset);
  DDX_VerticalDistance(dx, kCurbHeight, section.curbHeight);
  DDX_CompoundDouble(dx, kLeftWidth, m_leftWidthRow, section.leftWidth);
  DDX_CompoundDouble(dx, kRightWidth, m_rightWidthRow, section.rightWidth);
  DDX_Grade(dx, kLeftSlope, section.leftSlope);
  DDX_Grade(dx, kRightSlope, section.rightSlope);
  if (m_wizard->m_hasCurbShape) {
    // The shape is only loaded here. In the other direction the option handler has already stored
    // it in the wizard.
    if (dx.IsLoading()) m_shapeButton.SetSelectedId(static_cast<int>(m_wizard->m_curbShape));
    DDX_SimpleScrollButton(dx, kShape, m_shapeButton);
  }
}

void COffsetStakingSetup::OnInitDialog() {
  m_preview->SetDisplayFlags(false, false);
  m_preview->SetCaption(false);
  CWizardCEPage::OnInitDialog();
  if (!m_wizard->m_hasCurbShape) {
    ShowDlgItems({kShape, kDiagonalNote, kUpThenOutNote, kOutThenUpNote}, false);
    EnableDlgItem(kShape, false);
  }
  // Brings the enabled fields, the note and the drawing into line with the check box as it was
  // loaded.
  OnCurbCheck();
}

void COffsetStakingSetup::OnCurbCheck() {
  const bool on = IsDlgButtonChecked(kCurb);
  // Stored at once, because ShowShapeNote reads it from the wizard before DrawSection runs the
  // exchange.
  m_wizard->m_section.useCurb = on;
  EnableDlgItems({kCurbOffset, kCurbHeight}, on);
  if (m_wizard->m_hasCurbShape) EnableDlgItem(kShape, on);
  ShowShapeNote();
  DrawSection();
}

// At most one of the three notes is visible, and none while the curb is off or the wizard has no
// shapes.
void COffsetStakingSetup::ShowShapeNote() {
  const bool shown = m_wizard->m_hasCurbShape && m_wizard->m_section.useCurb;
  const CurbShape shape = m_wizard->m_curbShape;
  ShowDlgItem(kDiagonalNote, shown && shape == CurbShape::Diagonal);
  ShowDlgItem(kUpThenOutNote, shown && shape == CurbShape::UpThenOut);
  ShowDlgItem(kOutThenUpNote, shown && shape == CurbShape::OutThenUp);
}

void COffsetStakingSetup::DrawSection() {
  // A quiet store of the fields, not a load. While a number is half typed it fails, and the last
  // good drawing stays because the map is cleared only afterwards.
  if (!UpdateDataWithMode(false)) return;
  CMiniPreviewMapCtrl& map = *m_preview;
  map.ClearPreviewAndRedraw(true);
  DrawLineMark(map);
  const OffsetSection section = m_wizard->Section();
  // Both sides are drawn before the zoom, so the view takes in the whole section.
  DrawSide(map, section, true);
  DrawSide(map, section, false);
  map.ZoomToPreviewExtents(false);
}

bool COffsetStakingSetup::IsPageAvailable(bool /*forward*/) {
  // The station page may have changed a width or slope of the shared section since this page was
  // last shown, so the fields are loaded anew.
  LoadControls();
  ShowShapeNote();
  DrawSection();
  return true;
}

PageChoice COffsetStakingSetup::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  return PageChoice{m_nextPageId};
}

// ---- The station page ----

COffsetStakingPickStation::COffsetStakingPickStation()
    : CWizardCEPage(kPageId),
      m_interval(StakeMemoryOfTheRun().offsetStake.interval),
      m_autoAdvance(RememberedStakingValues().autoAdvance),
      m_autoStart(StakeMemoryOfTheRun().offsetStake.autoAdvanceStart),
      m_autoEnd(StakeMemoryOfTheRun().offsetStake.autoAdvanceEnd),
      m_advance(static_cast<AutoAdvancePattern>(RememberedStakingValues().autoAdvancePattern)),
      m_preview(std::make_unique<CMiniPreviewMapCtrl>()) {
  // Covers a run that has no interval remembered yet.
  if (!IsSet(m_interval)) m_interval = kDefaultInterval;
  m_offsetRow.m_bSigned = true;
  OnClick(kKindLeft, [this] {
    // The typed slope and width must be stored while the kind still names their side. After the
    // move the exchange would write them to the side of the new kind.
    if (!UpdateDataWithMode(false)) return;
    // Not a failure: whether the point moved or wrapped round the ring, which only the automatic advance needs.
    std::ignore = MoveOffsetKindLeft(m_wizard->m_choice, m_wizard->Section());
    OnKindMoved();
  });
  OnClick(kKindRight, [this] {
    if (!UpdateDataWithMode(false)) return;
    // Not a failure: whether the point moved or wrapped round the ring, which only the automatic advance needs.
    std::ignore = MoveOffsetKindRight(m_wizard->m_choice, m_wizard->Section());
    OnKindMoved();
  });
  OnClick(kNextStation, [this] {
    if (!UpdateData()) return;
    // The exchange refuses so small an interval only while the automatic advance is on; a step by
    // hand needs its own check.
    if (std::abs(m_interval) < kSame) {
      MessageBoxById(kIntervalTooSmall);
      return;
    }
    // The step starts from a station just typed, so the station it could not reach is known only after it.
    if (!StepStation(m_interval))
      MessageBoxText(FormatResourceStringValue(kBeyondTheLine, FormatStation(m_stepBase + m_interval)));
  });
  // Where the receiver's antenna cannot be read the wizard ends itself; nothing is left for the page to do.
  OnClick(kSetup, [this] { std::ignore = RunStakeSetupButton(m_wizard->Job(), *this); });
  OnClick(kHorizontalOffsetOn, [this] { OnOffsetCheck(kHorizontalOffsetOn, kHorizontalOffset); });
  OnClick(kVerticalOffsetOn, [this] { OnOffsetCheck(kVerticalOffsetOn, kVerticalOffset); });
  OnClick(kAutoAdvanceSettings, [this] { OnAutoAdvanceSettings(); });
  // As on the setup page, plain edits report through OnChange and the rows through kMsgRowEdited.
  // Redraw ignores both while the page itself fills the fields.
  for (const ControlId edit : {kSlope, kVerticalOffset}) OnChange(edit, [this] { Redraw(); });
  OnMessage(kMsgRowEdited, [this] {
    Redraw();
    return true;
  });
  // The target drawn depends on the cutFillToOffsetNode setting, so a change of settings can move
  // it.
  OnMessage(kMsgSettingsChanged, [this] {
    Redraw();
    return true;
  });
}

COffsetStakingPickStation::~COffsetStakingPickStation() = default;

void COffsetStakingPickStation::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  OffsetChoice& choice = m_wizard->m_choice;
  OffsetSection& section = m_wizard->m_section;
  DDX_Control(dx, kStationPreview, *m_preview);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_wizard->m_station);
  DDX_SignedDistance(dx, kInterval, m_interval);
  DDX_Check(dx, kAutoAdvance, m_autoAdvance);
  DDX_Text(dx, kKindLabel, m_kindLabel);
  DDX_Grade(dx, kSlope, m_slope);
  DDX_CompoundDouble(dx, kWidth, m_widthRow, m_width);
  if (dx.IsLoading()) {
    // Keeps the station and interval as loaded. StepStation compares with them to notice a station
    // typed since, or a change of direction. No offset limit applies on loading, hence the empty
    // answer.
    m_shownStation = m_wizard->m_station;
    m_builtInterval = m_interval;
    DDX_StakeOffsets(dx, m_offsetRow, Offsets(choice), [] { return std::nullopt; });
    return;
  }
  // Quiet exchanges let it pass, so the drawing still follows while the interval is being typed.
  if (m_autoAdvance && std::abs(m_interval) < kSame && !dx.IsQuiet()) FailDataExchange(dx, kAutoIntervalTooSmall);
  const PointKind kind = choice.kind;
  // The limit follows the width as typed.
  const auto limit = [&] {
    // Worked on a copy: the section itself gets the typed width only after the offsets have been
    // accepted. If a left width goes from 3 to 5, the limit already reckons with 5.
    OffsetSection typed = section;
    if (!IsLinePoint(kind)) (IsOnLeft(kind) ? typed.leftWidth : typed.rightWidth) = m_width;
    return std::optional(OffsetStakeLimit(typed, kind));
  };
  DDX_StakeOffsets(dx, m_offsetRow, Offsets(choice), limit);
  // The fields edit the chosen side; the line point has its side only under an offset out from the line.
  const bool lineSide = IsLinePoint(kind) && choice.horizontalOffsetOn && choice.horizontalOffset > 0;
  // ShowKindFields puts zeros in the slope and width of a line point without an offset. Storing
  // them would wipe out the real values of that side, so they are skipped.
  if (!IsLinePoint(kind) || lineSide) {
    (IsOnLeft(kind) ? section.leftSlope : section.rightSlope) = m_slope;
    (IsOnLeft(kind) ? section.leftWidth : section.rightWidth) = m_width;
  }
}

void COffsetStakingPickStation::OnInitDialog() {
  // Filling the controls raises change events, which must not draw or store a half-loaded page.
  m_updating = true;
  m_preview->SetDisplayFlags(false, false);
  m_preview->SetCaption(false);
  CWizardCEPage::OnInitDialog();
  if (!IsConventional()) NameSetupButtonForTheAntenna(*this, kSetup, kAntenna);
  // Without a solution page Next leads directly to staking, and the button says so.
  if (m_wizard->SkipsSolutionPage()) SetDlgItemText(kIdWizardNext, Text(kStakeText));
  m_advance.Restart(static_cast<AutoAdvancePattern>(RememberedStakingValues().autoAdvancePattern));
  m_updating = false;
}

QString COffsetStakingPickStation::GetKindLabel() const {
  const OffsetSection section = m_wizard->Section();
  // The same edge point is named as the curb's edge while a curb is in force and by its side alone
  // otherwise. The back points say curb or ditch by the sign of the height.
  const bool curb = section.CurbInForce();
  const bool offset = m_wizard->m_choice.horizontalOffsetOn;
  switch (m_wizard->m_choice.kind) {
    case PointKind::LeftCurbBack:
      return FormatResourceStringValue(kLeftBack, CurbWord(section));
    case PointKind::LeftEdge:
      return Text(curb ? kLeftCurbEdge : kLeftWord);
    // The line point exists once for each side. Without a horizontal offset both are the
    // centreline; with one, the label tells to which side the offset goes.
    case PointKind::LineFromLeft:
      return Text(offset ? kLineOffsetLeft : kCentreline);
    case PointKind::LineFromRight:
      return Text(offset ? kLineOffsetRight : kCentreline);
    case PointKind::RightEdge:
      return Text(curb ? kRightCurbEdge : kRightWord);
    case PointKind::RightCurbBack:
      return FormatResourceStringValue(kRightBack, CurbWord(section));
  }
  return kNone;
}

// Loads only the label, slope and width, through an exchange of its own, so whatever is being
// typed in the other fields is not overwritten.
void COffsetStakingPickStation::ShowKindFields() {
  const OffsetChoice& choice = m_wizard->m_choice;
  const OffsetSection& section = m_wizard->m_section;
  // Slope and width belong to a side. A line point has one only while it is offset, so otherwise
  // the fields show 0 and are disabled.
  const bool enabled = !IsLinePoint(choice.kind) || choice.horizontalOffsetOn;
  const bool left = IsOnLeft(choice.kind);
  m_slope = enabled ? (left ? section.leftSlope : section.rightSlope) : 0.0;
  m_width = enabled ? (left ? section.leftWidth : section.rightWidth) : 0.0;
  m_kindLabel = GetKindLabel();
  // Without the flag, the change event of the slope would redraw and store the fields while the
  // width still shows the other side's number.
  m_updating = true;
  CDataExchange dx(*this, false);
  DDX_Text(dx, kKindLabel, m_kindLabel);
  DDX_Grade(dx, kSlope, m_slope);
  DDX_CompoundDouble(dx, kWidth, m_widthRow, m_width);
  m_updating = false;
  EnableDlgItems({kSlope, kWidth}, enabled);
}

void COffsetStakingPickStation::OnKindMoved() {
  // Must come before the drawing. DrawSection stores the slope and width fields to the side of the
  // current kind, so the old side's numbers would land on the new side if they were still shown.
  ShowKindFields();
  DrawSection();
}

void COffsetStakingPickStation::Redraw() {
  // Edits are also ignored while another page is current, since the drawing would store this
  // page's fields into the shared values.
  if (m_updating || m_wizard->GetCurrentPage() != this) return;
  DrawSection();
}

void COffsetStakingPickStation::DrawSection() {
  CMiniPreviewMapCtrl& map = *m_preview;
  // Cleared before the fields are checked, unlike on the setup page: a field that cannot be read
  // leaves the map empty.
  map.ClearPreviewAndRedraw(true);
  if (!UpdateDataWithMode(false)) return;
  const OffsetSection section = m_wizard->Section();
  const OffsetChoice& choice = m_wizard->m_choice;
  DrawLineMark(map);
  const bool left = IsOnLeft(choice.kind);
  DrawSide(map, section, left);
  // With a curb both sides are framed only for a plain line point, which belongs to neither.
  const bool bothSides = !section.CurbInForce() || (IsLinePoint(choice.kind) && !choice.horizontalOffsetOn);
  if (bothSides) {
    // The other side is drawn too, and the view takes in both.
    DrawSide(map, section, !left);
  }
  // In section coordinates, as DrawSide uses them: x is the distance from the line, y the height
  // relative to it.
  const CLocation target = OffsetSectionPoint(section, choice, GetSettings().m_stake.cutFillToOffsetNode);
  map.AddPreviewLocationWithText(target, m_kindLabel, {}, kTargetIcon);
  map.ZoomToPreviewExtents(false);
  // With a curb the chosen side fills the view, so that its curb can be made out; the other side runs off it.
  if (!bothSides) DrawSide(map, section, !left);
}

// Moves the station by delta and answers whether it moved to a permitted place; on false the
// wizard's station is unchanged. m_stepBase is the last station reached in full, from which the
// next step is counted, so a stop on the way does not shift the rhythm. With base 100 and interval
// 10, a stop at a junction at 104 leaves the base at 100, and the next step aims at 110, not 114.
bool COffsetStakingPickStation::StepStation(double delta) {
  if (!UpdateDataWithMode(false)) return false;
  if (std::abs(m_interval) < kSame) return false;
  const CPolyRecord& line = m_wizard->m_line;
  const StakeSettings& settings = GetSettings().m_stake;
  const double current = m_wizard->m_station;
  // The station was typed over since it was last shown, so the steps are counted from there. The
  // caller's message relies on this base too, even when the step fails.
  if (!IsSet(m_shownStation) || std::abs(current - m_shownStation) >= kSame) {
    m_stepBase = current;
    m_builtInterval = m_interval;
  }
  double target = m_stepBase + delta;
  // Turning round between two regular stations goes back to the base first. After the stop at 104
  // with base 100, a step of -10 aims at 100, not 90.
  if ((delta > 0) != (m_builtInterval > 0) && std::abs(m_stepBase - current) >= kSame) target = m_stepBase;
  const double size = std::abs(delta);
  // The automatic advance uses the station grid whatever the setting says. A step of practically
  // no size is not moved onto it.
  if ((settings.perfectStationing || m_autoAdvance) && size >= kSame) target = OntoStationGrid(target, current, delta);
  double start = line.GetStartStation();
  double end = line.GetEndStation();
  // The line has the last word on the station: it can differ from the target, for example through
  // a stop at a junction.
  double station = line.StepStation(current, target, settings.junctions).station;
  // The limits of the automatic advance take the place of the line's ends, but only when both are
  // usable.
  if (m_autoAdvance && IsLimit(m_autoStart) && IsLimit(m_autoEnd)) {
    station = std::clamp(station, m_autoStart, m_autoEnd);
    start = m_autoStart;
    end = m_autoEnd;
    // Lets the last, shortened step count as reached. With limits 0 to 95 and base 90, a step of
    // 10 is clamped to 95 and the target becomes 95, so it succeeds. From base 95 the station
    // cannot move, the target stays past the limit and the step is refused.
    if (std::abs(station - m_stepBase) > kSameStep) target = station;
  }
  const bool beyond = target >= end + kSame || target <= start - kSame;
  const bool atEnd = std::abs(station - start) < kSame || std::abs(station - end) < kSame;
  // A target past the end is refused, except when junctions are on and the station stopped short
  // of both ends. With an end at 105, a step from 100 to 110 fails, but a junction at 102 is still
  // offered first.
  if (beyond && (!settings.junctions || atEnd)) return false;
  m_builtInterval = m_interval;
  // m_shownStation is set along with the station, or the next step would take this one for a typed
  // station and restart the base.
  m_wizard->m_station = m_shownStation = station;
  m_stationRow.SetStation(station);
  // The base moves up only when the target was reached.
  if (std::abs(target - station) < kSame) m_stepBase = station;
  DrawSection();
  return true;
}

void COffsetStakingPickStation::SetAutoAdvanceLimits() {
  const CPolyRecord& line = m_wizard->m_line;
  // A pair of usable limits is kept, so values set in the dialog survive a return to the page.
  if (IsLimit(m_autoStart) && IsLimit(m_autoEnd)) return;
  OffsetStakeValues& remembered = StakeMemoryOfTheRun().offsetStake;
  const double start = line.GetStartStation();
  const double end = line.GetEndStation();
  // A remembered limit may come from another line. One outside this line gives way to its end: a
  // remembered start of 50 on a line that begins at 100 becomes 100.
  m_autoStart = IsLimit(remembered.autoAdvanceStart) && remembered.autoAdvanceStart >= start
                    ? remembered.autoAdvanceStart
                    : start;
  m_autoEnd = IsLimit(remembered.autoAdvanceEnd) && remembered.autoAdvanceEnd <= end ? remembered.autoAdvanceEnd : end;
}

// Moves to the next point of the pattern and then presses Next on the surveyor's behalf. The walk
// gets the ring of points for the section and calls StepStation when the station has to change.
void COffsetStakingPickStation::AutoAdvance() {
  if (std::abs(m_autoStep - m_interval) >= kSameStep) m_autoStep = m_interval;
  OffsetChoice& choice = m_wizard->m_choice;
  // Kept because the walk changes the choice as it goes; when the pattern is done, the point
  // chosen last is put back.
  const OffsetChoice before = choice;
  const OffsetSection section = m_wizard->Section();
  const AutoAdvanceWalk::Outcome outcome = m_advance.Advance(OffsetStakeRing(choice, section), m_autoStep,
                                                             [this](double delta) { return StepStation(delta); });
  if (outcome == AutoAdvanceWalk::Outcome::Exhausted) {
    choice = before;
    MessageBoxById(kPatternDone);
    return;
  }
  OnKindMoved();
  // Next waits until the current call is over. AutoAdvance can run while the page is still
  // opening, or inside OnWizardNext through ComputeTarget, and a direct call would nest one page
  // change in another. By the time it runs another page may be current, hence the check.
  Defer([this] {
    if (m_wizard->GetCurrentPage() == this) m_wizard->OnNext();
  });
}

void COffsetStakingPickStation::OnOffsetCheck(ControlId check, ControlId value) {
  const bool on = IsDlgButtonChecked(check);
  EnableDlgItem(value, on);
  // The flag is set before ShowKindFields, which reads it for the label and for enabling the slope
  // and width.
  OffsetChoice& choice = m_wizard->m_choice;
  (check == kHorizontalOffsetOn ? choice.horizontalOffsetOn : choice.verticalOffsetOn) = on;
  // Only an empty field is filled, so an offset already typed is kept when the box is switched off
  // and on.
  if (on && GetDlgItemText(value).trimmed().isEmpty()) {
    if (check == kHorizontalOffsetOn) {
      m_offsetRow.SetDistance(StakeMemoryOfTheRun().offsetStake.horizontalOffset);
    } else {
      // The vertical offset is remembered with the road staking values, unlike the horizontal one.
      SetDlgItemText(value, FormatDistanceNoUnit(StakeMemoryOfTheRun().roadStake.verticalOffset));
    }
  }
  // Only the horizontal offset gives a line point a side, so the vertical check leaves these
  // fields alone.
  if (check == kHorizontalOffsetOn) ShowKindFields();
  DrawSection();
  if (on) FocusDlgItem(value);
}

void COffsetStakingPickStation::OnAutoAdvanceSettings() {
  CStakeoutAutoAdvance_NonRoad dialog(this);
  dialog.m_startStation = IsSet(m_autoStart) ? m_autoStart : m_wizard->m_line.GetStartStation();
  dialog.m_endStation = IsSet(m_autoEnd) ? m_autoEnd : m_wizard->m_line.GetEndStation();
  if (dialog.DoModal() != DialogResult::Ok) return;
  // Stored in the page for the steps at hand and in the run's memory for the next wizard; Cancel
  // changes neither.
  m_autoStart = StakeMemoryOfTheRun().offsetStake.autoAdvanceStart = dialog.m_startStation;
  m_autoEnd = StakeMemoryOfTheRun().offsetStake.autoAdvanceEnd = dialog.m_endStation;
  // The pattern starts over, even if the same one was chosen again.
  m_advance.Restart(dialog.m_pattern);
}

// Places the chosen section point at the station and fills the wizard's design location, line
// point, direction, target record and description. False means a message was shown or the advance
// moved on, and the page stays.
bool COffsetStakingPickStation::ComputeTarget() {
  COffsetStakingWizardBaseClass& wizard = *m_wizard;
  const OffsetSection section = wizard.Section();
  const OffsetChoice& choice = wizard.m_choice;
  const CLocation point = OffsetSectionPoint(section, choice, GetSettings().m_stake.cutFillToOffsetNode);
  // Cleared first, so that a failure below leaves no target of an earlier station behind.
  wizard.m_designPoint = nullptr;
  wizard.m_designLocation = wizard.m_linePoint = CLocation::InitNull();
  // A section point without a height is placed as if level with the line, to get its position in
  // plan; its elevation is taken away again further down.
  const std::optional<OffsetPoint> placed = wizard.m_line.LocationAtStationOffset(
      wizard.m_station, point.x, IsSet(point.y) ? point.y : 0.0, GetSettings().m_stake.bisector);
  if (!placed || !placed->location.HasPosition()) {
    MessageBoxById(kNotOnLine);
    return false;
  }
  if (LeavesTheEarth(*placed, point)) {
    MessageBoxById(kSectionOffTheEarth);
    return false;
  }
  // Not a reason to stop: the point can still be staked in plan without a design elevation.
  if (placed->isOffProfile || !placed->offsetLocation.HasElevation()) MessageBoxById(kNoDesignElevation);
  wizard.m_linePoint = placed->location;
  wizard.m_designLocation = placed->offsetLocation;
  if (!IsSet(point.y)) wizard.m_designLocation.z = kUnset;
  wizard.m_lineDirection = placed->normal.TravelDirection();
  if (IsConventional()) {
    const CurrentSetup& setup = wizard.Job().Setup();
    // Without a known backsight there is no occupied point to compare with, and the test is
    // skipped.
    const CPointRecord* occupied = setup.IsBacksightKnown() ? setup.GetOccupiedPoint() : nullptr;
    // The instrument cannot be turned to the point it stands on; elevation plays no part in the
    // comparison. Coming from the staking page, the automatic advance goes on to the next point
    // instead of halting with a message. The answer is false either way, as this target is not
    // staked.
    if (occupied && occupied->GetGridLocation().HorizontalEquals(wizard.m_designLocation)) {
      if (m_autoAdvance && GetBackPageId() == CStakeGun::kPageId) {
        AutoAdvance();
      } else {
        MessageBoxById(kOnStation);
      }
      return false;
    }
  }
  const double offset = wizard.m_linePoint.HorizontalDistanceTo(wizard.m_designLocation);
  StakeTargetRecord& target = wizard.m_target;
  target.m_kind = StakeTargetKind::Line;
  target.m_station = wizard.m_station;
  target.m_designElevation = wizard.m_designLocation.z;
  const bool offsetFromLine = choice.horizontalOffsetOn && std::abs(choice.horizontalOffset) >= kSame;
  // The side is 0 on the line, 1 to the right and 2 to the left. A line point counts as on the
  // line unless its horizontal offset is on and at least kSame in size.
  if (std::abs(point.x) < kSame || (IsLinePoint(choice.kind) && !offsetFromLine)) {
    target.m_side = 0;
  } else {
    target.m_side = IsOnLeft(choice.kind) ? 2 : 1;
  }
  // The distance has no sign, so it is taken from the section's x. A left edge 4 from the line
  // gives side 2 and offset -4, while the description shows 4 with the words for left.
  target.m_offset = point.x < 0 ? -offset : offset;
  const TextId side = target.m_side == 0 ? kOnLine : (target.m_side == 1 ? kRightOf : kLeftOf);
  wizard.m_description = FormatStation(wizard.m_station) + ' ' + Text(side) + ' ' + FormatDistance(offset);
  return true;
}

bool COffsetStakingPickStation::IsPageAvailable(bool forward) {
  COffsetStakingWizardBaseClass& wizard = *m_wizard;
  // The setup page may have switched the curb off or changed it since, and a kind such as the back
  // of the curb has to fit the section as it is now.
  wizard.m_choice.kind = AdjustToSection(wizard.Section(), wizard.m_choice.kind);
  // The start station chosen on the first page serves only while the wizard has none; a remembered
  // or stepped station is kept.
  if (!IsSet(wizard.m_station)) wizard.m_station = wizard.m_pickLinePage.m_startStation;
  if (!IsSet(m_stepBase)) m_stepBase = wizard.m_station;
  m_updating = true;
  LoadControls();
  m_updating = false;
  // Follows the general load, because the slope and width depend on the adjusted kind.
  ShowKindFields();
  DrawSection();
  // Must precede the automatic advance, whose steps are clamped to these limits.
  SetAutoAdvanceLimits();
  const DialogId from = GetBackPageId();
  // Only a forward arrival from staking advances, as after a stored point. Going back to this
  // page, or coming from the setup page, leaves the choice to the surveyor.
  if (forward && m_autoAdvance && (from == CStakeGun::kPageId || from == DialogId{20693})) AutoAdvance();
  return true;
}

PageChoice COffsetStakingPickStation::OnWizardNext() {
  COffsetStakingWizardBaseClass& wizard = *m_wizard;
  if (!UpdateData()) return kStayOnPage;
  if (IsConventional() && !EnsureStationSetup(true)) return kStayOnPage;
  // Nothing is remembered and no instrument is turned until there is a target.
  if (!ComputeTarget()) return kStayOnPage;
  RememberedStakingValues().autoAdvance = m_autoAdvance;
  if (IsConventional()) {
    double distance = kUnset;
    double height = kUnset;
    // Always true: it only fills the turn values, which are empty without a station setup.
    std::ignore =
        wizard.ComputeTurnValues(wizard.m_designLocation, wizard.m_turnAngle, wizard.m_turnZenith, distance, height);
    wizard.TurnToDesign(false);
  }
  const double station = wizard.m_station;
  // A station far from the base was not reached by stepping, so counting restarts there. With base
  // 100 and interval 10, a typed 125 becomes the base, while a junction stop at 104 leaves it at
  // 100.
  if (std::abs(m_interval) < kSame || std::abs(station - m_stepBase) > std::abs(m_interval)) m_stepBase = station;
  // Called after ComputeTarget, once the station, choice and section are all stored.
  wizard.UpdateDescription();
  SaveControlStates();
  OffsetStakeValues& remembered = StakeMemoryOfTheRun().offsetStake;
  remembered.interval = m_interval;
  remembered.station = station;
  remembered.horizontalOffset = wizard.m_choice.horizontalOffset;
  remembered.horizontalOffsetOn = wizard.m_choice.horizontalOffsetOn;
  return PageChoice{m_nextPageId};
}

PageChoice COffsetStakingPickStation::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return PageChoice{m_backPageId};
}

// ---- The solution page ----

void COffsetStakingSolved::RefreshMap() {
  CMiniPreviewMapCtrl& map = GetMap();
  map.ClearPreviewAndRedraw(true);
  // The page knows its wizard only by the general type. With another kind of wizard, or before a
  // design location exists, the map stays empty.
  const auto* wizard = dynamic_cast<const COffsetStakingWizardBaseClass*>(GetStakeWizard());
  if (!wizard || !m_designLocation.HasPosition()) return;
  if (IsConventional()) DrawStationSetupOnMap(map, true);
  DrawTargetOffLine(wizard->m_line, wizard->m_linePoint);
  map.ZoomToPreviewExtents(false);
}

// ---- The wizards ----

COffsetStakingWizardBaseClass::COffsetStakingWizardBaseClass(const JobHandle& job) : CStakeWizardBaseClass(job) {
  SetTitle(Text(kTitle));
  m_pickLinePage.m_wizard = this;
  // Staking from the line only reads its points, so a setup on one of them stays in force.
  m_pickLinePage.m_checkLinePoints = false;
  m_setupPage.m_wizard = this;
  m_stationCaption = Text(kStationCaption);
  m_offsetCaption = Text(kOffsetCaption);
  m_verticalCaption = Text(kVerticalCaption);
  m_pointTarget = false;
  // An empty remembered line is not taken over, so the wizard then starts without one.
  if (!RememberedLine().IsEmpty()) m_line.ShareData(RememberedLine());
  const StakingValues& staking = RememberedStakingValues();
  m_section = {.useCurb = staking.useCurbDitch != 0,
               .curbHeight = staking.curbHeight,
               .curbOffset = staking.curbOffset,
               .leftSlope = staking.leftSlope,
               .rightSlope = staking.rightSlope,
               .leftWidth = staking.leftWidth,
               .rightWidth = staking.rightWidth};
  const OffsetStakeValues& remembered = StakeMemoryOfTheRun().offsetStake;
  // The memory holds plain numbers. Clamping keeps the cast within the kinds that the switches
  // handle; a 9, for instance, would become 5.
  m_choice.kind = static_cast<PointKind>(std::clamp(remembered.pointKind, 0, 5));
  m_curbShape = static_cast<CurbShape>(std::clamp(remembered.curbShape, 0, 2));
  m_station = remembered.station;
}

// Adds only the pages common to these wizards; the derived wizard adds its station page and what
// follows.
void COffsetStakingWizardBaseClass::AddLinePages() {
  AddPage(m_pickLinePage);
  AddPage(m_setupPage);
}

// Runs however the wizard ends, so the section, point, shape and station are remembered after
// Cancel as well.
COffsetStakingWizardBaseClass::~COffsetStakingWizardBaseClass() {
  // An empty line must not replace the one remembered from before.
  if (!m_line.IsEmpty()) RememberedLine().ShareData(m_line);
  StakingValues& staking = RememberedStakingValues();
  staking.useCurbDitch = m_section.useCurb ? 1 : 0;
  staking.curbHeight = m_section.curbHeight;
  staking.curbOffset = m_section.curbOffset;
  staking.leftSlope = m_section.leftSlope;
  staking.rightSlope = m_section.rightSlope;
  staking.leftWidth = m_section.leftWidth;
  staking.rightWidth = m_section.rightWidth;
  OffsetStakeValues& remembered = StakeMemoryOfTheRun().offsetStake;
  remembered.pointKind = static_cast<int>(m_choice.kind);
  remembered.curbShape = static_cast<int>(m_curbShape);
  remembered.station = m_station;
}

// The section as the drawing and the computation need it, with the shape added. It is a copy:
// changes to the stored values go through m_section.
OffsetSection COffsetStakingWizardBaseClass::Section() const {
  OffsetSection section = m_section;
  section.shape = m_hasCurbShape ? std::optional(m_curbShape) : std::nullopt;
  return section;
}

void COffsetStakingWizardBaseClass::UpdateDescription() {
  // Without a station there is nothing to describe, and all three texts show the dash.
  if (!IsSet(m_station)) {
    m_stationText = m_offsetText = m_verticalText = kNone;
    return;
  }
  const OffsetSection section = Section();
  const bool curb = section.CurbInForce();
  const bool ditch = section.curbHeight < 0;
  const PointKind kind = m_choice.kind;
  TextId kindText = kCentreText;
  switch (kind) {
    case PointKind::LeftCurbBack:
      kindText = ditch ? kLeftDitchBackText : kLeftCurbBackText;
      break;
    case PointKind::LeftEdge:
      kindText = curb ? kLeftCurbEdgeText : kLeftWord;
      break;
    case PointKind::LineFromLeft:
    case PointKind::LineFromRight:
      kindText = kCentreText;
      break;
    case PointKind::RightEdge:
      kindText = curb ? kRightCurbEdgeText : kRightWord;
      break;
    case PointKind::RightCurbBack:
      kindText = ditch ? kRightDitchBackText : kRightCurbBackText;
      break;
  }
  m_stationText = FormatStation(m_station) + ' ' + Text(kindText);
  const bool left = IsOnLeft(kind);
  const double slope = left ? section.leftSlope : section.rightSlope;
  const double width = left ? section.leftWidth : section.rightWidth;
  // With a horizontal offset the offset text shows that offset, otherwise the width of the side. A
  // line point without one has neither width nor slope to show. The vertical text carries the
  // slope in percent, not a height.
  if (m_choice.horizontalOffsetOn) {
    m_offsetText = FormatDistanceNoUnit(m_choice.horizontalOffset);
    m_verticalText = FormatPercent(slope);
    if (IsLinePoint(kind))
      m_stationText += ' ' + Text(kind == PointKind::LineFromLeft ? kOffsetLeftText : kOffsetRightText);
  } else if (IsLinePoint(kind)) {
    m_offsetText = m_verticalText = kNone;
  } else {
    m_offsetText = FormatDistance(width);
    m_verticalText = FormatPercent(slope);
  }
  // Adds whether the station lies on a line, an arc or a spiral; a station without a segment gets
  // no such word.
  if (const CSegment* segment = m_line.GetSegmentAtStation(m_station))
    m_stationText += ' ' + Text(ElementText(*segment));
}

COffsetStakingWizard::COffsetStakingWizard(const JobHandle& job) : COffsetStakingWizardBaseClass(job) {
  m_stationPage.m_wizard = this;
  m_choice.horizontalOffsetOn = StakeMemoryOfTheRun().offsetStake.horizontalOffsetOn;
  m_choice.horizontalOffset = StakeMemoryOfTheRun().offsetStake.horizontalOffset;
  m_choice.verticalOffsetOn = StakeMemoryOfTheRun().roadStake.verticalOffsetOn;
  m_choice.verticalOffset = StakeMemoryOfTheRun().roadStake.verticalOffset;
  m_showResults = RememberedStakingValues().showResults;
  AddLinePages();
  AddPage(m_stationPage);
  // Asked once, so that the page list and the next page of the station page cannot disagree: a
  // next id that leads to a page never added would go nowhere.
  const bool skipsSolution = SkipsSolutionPage();
  if (!skipsSolution) AddPage(m_solvedPage);
  AddPage(m_gunPage);
  m_setupPage.m_nextPageId = COffsetStakingPickStation::kPageId;
  m_stationPage.m_nextPageId = skipsSolution ? CStakeGun::kPageId : CStakeSolved::kPageId;
  m_stationPage.m_backPageId = COffsetStakingSetup::kPageId;
  // Closes the loop: after a point is stored the wizard returns to the station page, where the
  // automatic advance may take over.
  m_gunPage.SetPageAfterStore(COffsetStakingPickStation::kPageId);
}

// Runs before the base class destructor, which saves the rest. The vertical offset goes to the
// road staking memory, where the constructor reads it.
COffsetStakingWizard::~COffsetStakingWizard() {
  StakeMemoryOfTheRun().offsetStake.horizontalOffsetOn = m_choice.horizontalOffsetOn;
  StakeMemoryOfTheRun().offsetStake.horizontalOffset = m_choice.horizontalOffset;
  StakeMemoryOfTheRun().roadStake.verticalOffsetOn = m_choice.verticalOffsetOn;
  StakeMemoryOfTheRun().roadStake.verticalOffset = m_choice.verticalOffset;
}

// Without a wizard, or a line that yields a start place, the request is answered without a place.
Param COffsetStakingSetup::OnChildRequest(Param wParam, Param /*lParam*/) {
  // The section's widths and offsets are scaled at the start of the line.
  return AnswerScaleRequest(wParam, m_wizard ? GetLineStartPlace(m_wizard->m_line) : std::nullopt);
}

// The same place as on the setup page, so a width means the same length on both.
Param COffsetStakingPickStation::OnChildRequest(Param wParam, Param /*lParam*/) {
  return AnswerScaleRequest(wParam, m_wizard ? GetLineStartPlace(m_wizard->m_line) : std::nullopt);
}

}  // namespace corvane
