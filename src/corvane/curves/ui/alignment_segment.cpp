/*
 * Lets the surveyor describe one segment of an alignment, horizontal or vertical, on a tabbed
 * dialog with a page for each shape on offer. A page fills its fields from values remembered
 * during the run, or from the segment being changed. An edit sends it through Rebuild: the rows
 * are exchanged with the fields, Build makes a segment that starts at the origin, the map draws it
 * and the dialog keeps a clone as its result. OK builds nothing itself; it checks the active page
 * and closes on the result the last Rebuild left. Whatever Build gives null for must therefore
 * also be refused in DoDataExchange.
 */
#include "corvane/curves/ui/alignment_segment.h"

#include <algorithm>
#include <cmath>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/scale_params.h"
#include "corvane/core/tolerances.h"
#include "corvane/core/units.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2045};
constexpr DialogId kLineLayout{2054};
constexpr DialogId kArcLayout{2056};
constexpr DialogId kSpiralLayout{2058};
constexpr DialogId kGradeLayout{2060};
constexpr DialogId kParabolaLayout{2061};
constexpr ControlId kTabs{601};
constexpr ControlId kHorizontalMap{1158};
constexpr ControlId kVerticalMap{1159};
constexpr ControlId kLength{645};
constexpr ControlId kTangent{502};
constexpr ControlId kDirection{523};
constexpr ControlId kFirstPart{378};
constexpr ControlId kSecondPart{379};
constexpr ControlId kRadius{484};
constexpr ControlId kTurn{633};
constexpr ControlId kSpiralInOut{972};
constexpr ControlId kGrade{608};
constexpr ControlId kStartGrade{1253};
constexpr ControlId kEndGrade{679};
constexpr ControlId kMatchGrade{1293};

constexpr TextId kChangeTitle{1654};
constexpr TextId kNewTitle{3269};
constexpr TextId kLineTitle{2267};
constexpr TextId kArcTitle{2578};
constexpr TextId kAngleTooSmall{3271};
constexpr TextId kNoArc{2579};
constexpr TextId kSpiralTitle{2710};
constexpr TextId kSpiralTooLong{3270};
constexpr TextId kGradeTitle{1653};
constexpr TextId kParabolaTitle{3211};
constexpr TextId kTooSmall{2004};
constexpr TextId kEqualGrades{4157};

// Keys of the remembered values.
constexpr int kHorizontalTabKey = 0;
constexpr int kVerticalTabKey = 1;
constexpr int kLineLengthKey = 2;
constexpr int kLineDirectionKey = 3;
constexpr int kArcFirstKey = 4;
constexpr int kArcSecondKey = 5;
constexpr int kArcTurnKey = 6;
constexpr int kArcDirectionKey = 8;
constexpr int kSpiralRadiusKey = 9;
constexpr int kSpiralLengthKey = 10;
constexpr int kSpiralTurnKey = 11;
constexpr int kSpiralInOutKey = 12;
constexpr int kSpiralDirectionKey = 13;
constexpr int kGradeLengthKey = 14;
constexpr int kGradeKey = 15;
constexpr int kParabolaLengthKey = 16;
constexpr int kParabolaStartGradeKey = 17;
constexpr int kParabolaEndGradeKey = 18;
// Shared by the line, arc and spiral pages, so a choice made on one of them is offered on the
// others the next time the dialog is built.
constexpr int kTangentKey = 19;
// These two say how the numbers under kArcFirstKey and kArcSecondKey are to be read, so a change
// to what is stored there must keep the four in step.
constexpr int kArcFirstPartKey = 20;
constexpr int kArcSecondPartKey = 21;

// The defaults are in display units and pass through a conversion before use, so the rows open on
// a round figure whatever units the job shows.
constexpr double kDefaultLengthUnits = 100.0;
constexpr double kDefaultSpiralLengthUnits = 200.0;
constexpr double kDefaultArcAngleUnits = 90.0;
// Metres, the unit in which the pages hold their lengths.
constexpr double kShortest = 0.001;
/// Percent.
constexpr double kLeastGradeChange = 0.001;
constexpr int kParabolaPreviewSteps = 32;

constexpr ColorRef kPreviewColour = MakeColor(255, 0, 0);
constexpr int kPreviewWidth = 2;

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

// Decides the chain of a segment being changed: a kind not listed here goes to the vertical pages.
[[nodiscard]] bool IsHorizontalKind(SegmentKind kind) {
  return kind == SegmentKind::Line || kind == SegmentKind::Arc || kind == SegmentKind::Spiral;
}

/// A refused value: says why and keeps the focus on its row.
[[noreturn]] void Refuse(CDataExchange& dx, ControlId row, TextId message) {
  dx.PrepareCtrl(row);
  MessageBoxById(message);
  // Fail does not return, so a check that follows a Refuse runs only on values that passed the
  // ones before it.
  dx.Fail();
}

/// The definition, when its two parts make an arc.
[[nodiscard]] std::optional<ArcDefinition> IfSolves(const ArcDefinition& definition) {
  // Without an extent there is nothing to bound the arc, so the solver is not tried.
  if (definition.extentPart == ArcExtentPart::None) return std::nullopt;
  CurveSolver curve;
  GiveCurvature(curve, definition.curvaturePart, definition.curvatureValue);
  GiveExtent(curve, definition.extentPart, definition.extentValue);
  if (!curve.Solve()) return std::nullopt;
  return definition;
}

// Rise over run as a ratio, with x the distance along and z the elevation: from (0, 0) to (100, 2)
// gives 0.02. A segment with no run has no grade and gives kUnset, which callers must test for
// before using the number.
[[nodiscard]] double GradeOf(const CSegment& segment) {
  const double run = segment.GetEndLocation().x - segment.GetStartLocation().x;
  return run == 0 ? kUnset : (segment.GetEndLocation().z - segment.GetStartLocation().z) / run;
}

}  // namespace

// One map for the whole run, shared by every instance of the dialog. The keys therefore have to
// stay distinct across all pages.
std::map<int, double>& CEditAlignmentSegment::Remembered() {
  static framework::RunMemory<std::map<int, double>> values;
  return *values;
}

void RememberSegmentValue(int key, double value) {
  CEditAlignmentSegment::Remembered()[key] = value;
}

// Leaves the value alone when nothing is stored under the key, so callers set their default first
// and recall over it.
void RecallSegmentValue(int key, double& value) {
  const auto& values = CEditAlignmentSegment::Remembered();
  if (const auto found = values.find(key); found != values.end()) value = found->second;
}

// Flags are kept as 1 and 0 in the same map of doubles. The present value goes in as the default,
// so an absent key leaves the flag unchanged.
void RecallSegmentValue(int key, bool& value) {
  double stored = value ? 1 : 0;
  RecallSegmentValue(key, stored);
  value = stored != 0;
}

// A page.

CEditAlignmentSegmentPage::CEditAlignmentSegmentPage(DialogId layout, CEditAlignmentSegment& dialog, SegmentKind kind)
    : CEasyTabPage(layout), m_dialog(dialog), m_kind(kind), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  OnMessage(kMsgRowEdited, [this] { Rebuild(); });
}

CEditAlignmentSegmentPage::~CEditAlignmentSegmentPage() = default;

void CEditAlignmentSegmentPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, IsHorizontal() ? kHorizontalMap : kVerticalMap, *m_map);
}

// The order matters: PrepareRows settles what the rows hold before the first Rebuild reads them,
// and m_ready holds back OnActivate until then. Only the page of the selected tab rebuilds here,
// because each Rebuild replaces the dialog's single result and a page in the background would
// overwrite the one on show.
void CEditAlignmentSegmentPage::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_map->SetDisplayFlags(false, false);
  if (!IsHorizontal()) m_map->LinkToDocumentScale(true);
  PrepareRows();
  m_ready = true;
  if (m_dialog.SelectedTab() == m_tab) Rebuild();
}

// Clears a remembered tick when there is no segment before this one to be tangent to. The pages
// call it before the base OnInitDialog, so that the flag is right before the controls are set up.
void CEditAlignmentSegmentPage::PrepareTangent(bool& tangent) const {
  if (m_dialog.PrecedingEndDirection() == kUnset) tangent = false;
}

void CEditAlignmentSegmentPage::RememberTangent(bool tangent) const {
  // A segment with none before it cannot be tangent; that says nothing of the choice for the next one.
  if (m_dialog.PrecedingEndDirection() != kUnset) RememberSegmentValue(kTangentKey, tangent ? 1 : 0);
}

// Keeps the check box and the direction row in agreement. With a preceding segment and the box
// ticked, the row takes that segment's end direction and is locked; otherwise the row keeps its
// direction and can be edited. It reads the box itself, not the page's field, so it can run from a
// click before any exchange has taken place.
void CEditAlignmentSegmentPage::RefreshDirection(CCompoundControl& directionRow) {
  const bool continues = m_dialog.PrecedingEndDirection() != kUnset;
  EnableDlgItem(kTangent, continues);
  const bool tangent = continues && IsDlgButtonChecked(kTangent);
  if (tangent) directionRow.SetDirection(m_dialog.PrecedingEndDirection());
  EnableDlgItem(kDirection, !tangent);
}

// A row that asks for the scale is answered for the start of the alignment, since the segment
// being built lies at the origin and has no place of its own.
Param CEditAlignmentSegmentPage::OnChildRequest(Param wParam, Param /*lParam*/) {
  return AnswerScaleRequest(wParam, GetLineStartPlace(m_dialog.Alignment()));
}

// Coming back to a page rebuilds it, so that the dialog's result is again the segment of the page
// on show and not that of the page just left.
void CEditAlignmentSegmentPage::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  if (active && m_ready) Rebuild();
}

void CEditAlignmentSegmentPage::Rebuild() {
  // A page that has not been created has no map window yet; it must neither draw nor replace the
  // result.
  if (!m_map->IsWindow()) return;
  m_map->ClearPreviewItems();
  // The exchange comes before Build, which works from the page's fields. If it fails, the result
  // stays as it was.
  if (!UpdateDataWithMode(false)) return;
  const std::unique_ptr<CSegment> segment = Build();
  // Values that make no segment leave an empty map, and the dialog keeps the last segment that
  // could be built. OK does not return that older one, because the active page refuses the same
  // values first.
  if (!segment) return m_map->RedrawPreviewLayer();
  if (segment->GetKind() == SegmentKind::VerticalParabola) {
    // The profile drawn as a plan: distance along as easting, elevation as northing.
    const auto& curve = static_cast<const CVerticalArcSegment&>(*segment);
    const double length = curve.GetEndLocation().x;
    CLocation from{0, 0};
    for (int step = 1; step <= kParabolaPreviewSteps; ++step) {
      const double x = length * step / kParabolaPreviewSteps;
      // Height above the start at distance x, with the grade changing evenly along the curve. For
      // a length of 100 and grades 0.02 to -0.04, x = 50 gives 1 - 0.75 = 0.25 and x = 100 gives 2
      // - 3 = -1, the same end height that the parabola page's Build works out.
      const double y = curve.GetStartGrade() * x + (curve.GetEndGrade() - curve.GetStartGrade()) * x * x / (2 * length);
      const CLocation to{x, y};
      m_map->AddPreviewLine(std::make_unique<CLineSegment>(from, to), kPreviewColour, kPreviewWidth);
      from = to;
    }
  } else if (segment->GetKind() == SegmentKind::VerticalLine) {
    // Elevation moves from z to the second coordinate, because the map shows a plan and would not
    // show z as height.
    const CLocation end{segment->GetEndLocation().x, segment->GetEndLocation().z};
    m_map->AddPreviewLine(std::make_unique<CLineSegment>(CLocation{0, 0}, end), kPreviewColour, kPreviewWidth, true);
  } else if (segment->GetKind() == SegmentKind::Line) {
    m_map->AddPreviewLine(segment->Clone(), kPreviewColour, kPreviewWidth, true);
  } else {
    // A curve is drawn as a polyline of its own, which the map draws along the curve.
    auto curve = std::make_unique<CPolyRecord>(PolyKind::Polyline);
    curve->AppendSegment(segment->Clone());
    m_map->AddPreviewSet(std::move(curve), kPreviewColour, kPreviewWidth);
  }
  m_map->ZoomToPreviewExtents(false);
  m_map->RedrawPreviewLayer();
  // Comes last, so only a segment that was built and drawn becomes the result.
  m_dialog.SetResult(*segment);
}

// The line page.

CEditAlignmentSegmentLine::CEditAlignmentSegmentLine(CEditAlignmentSegment& dialog)
    : CEditAlignmentSegmentPage(kLineLayout, dialog, SegmentKind::Line),
      m_length(DisplayDistanceToMeters(kDefaultLengthUnits)),
      m_direction(DisplayAzimuthToDirection(0)) {
  RecallSegmentValue(kLineLengthKey, m_length);
  RecallSegmentValue(kTangentKey, m_tangent);
  RecallSegmentValue(kLineDirectionKey, m_direction);
  // A segment being changed overrides the remembered values, but only on the page of its own kind.
  // The other pages keep the remembered ones, so switching tabs offers a fresh shape of another
  // kind.
  if (dialog.IsChanging() && dialog.GetResult() && dialog.GetResult()->GetKind() == SegmentKind::Line) {
    const CSegment& line = *dialog.GetResult();
    m_length = line.GetLength();
    m_tangent = line.IsTangent();
    m_direction = line.GetStartDirection();
  }
  OnClick(kTangent, [this] {
    RefreshDirection(m_directionRow);
    Rebuild();
  });
}

void CEditAlignmentSegmentLine::OnInitDialog() {
  PrepareTangent(m_tangent);
  CEditAlignmentSegmentPage::OnInitDialog();
  // Has to follow the base call, since it reads the check box and enables controls that must exist
  // by then.
  RefreshDirection(m_directionRow);
}

void CEditAlignmentSegmentLine::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentSegmentPage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_Check(dx, kTangent, m_tangent);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
  if (!dx.IsSaving()) return;
  // Values are remembered at each saving exchange, before the checks. A refused value, or one
  // edited before a cancel, is therefore offered again next time.
  RememberSegmentValue(kLineLengthKey, m_length);
  RememberTangent(m_tangent);
  RememberSegmentValue(kLineDirectionKey, m_direction);
  // A quiet exchange skips the message, so half-typed values do not interrupt the surveyor; Build
  // then turns them away by giving null.
  if (!dx.IsQuiet() && std::abs(m_length) < kShortest) Refuse(dx, kLength, kTooSmall);
}

std::unique_ptr<CSegment> CEditAlignmentSegmentLine::Build() const {
  if (std::abs(m_length) < kShortest) return nullptr;
  // The start is the origin: the result carries shape, direction and tangency, not a position on
  // the ground.
  return std::make_unique<CLineSegment>(CLocation{0, 0}, m_direction, m_length, m_tangent);
}

// The arc page.

CEditAlignmentSegmentArc::CEditAlignmentSegmentArc(CEditAlignmentSegment& dialog)
    : CEditAlignmentSegmentPage(kArcLayout, dialog, SegmentKind::Arc),
      m_first(DisplayDistanceToMeters(kDefaultLengthUnits)),
      m_second(DisplayAngleToRadians(kDefaultArcAngleUnits)),
      m_direction(DisplayAzimuthToDirection(0)) {
  RecallSegmentValue(kArcFirstKey, m_first);
  RecallSegmentValue(kArcSecondKey, m_second);
  RecallSegmentValue(kArcTurnKey, m_turnsLeft);
  RecallSegmentValue(kTangentKey, m_tangent);
  RecallSegmentValue(kArcDirectionKey, m_direction);
  // Must follow the recall of both values, because it joins them with their parts and may put the
  // defaults back in their place.
  RecallArcParts();
  if (dialog.IsChanging() && dialog.GetResult() && dialog.GetResult()->GetKind() == SegmentKind::Arc) {
    const auto& arc = static_cast<const CArcSegment&>(*dialog.GetResult());
    m_turnsLeft = arc.GetTurn() == Turn::Left;
    m_tangent = arc.IsTangent();
    m_direction = arc.GetStartDirection();
    // Replaces any definition recalled from the last arc. If the segment's own definition does not
    // solve, it is left empty and the arc opens as a radius and a delta taken from the geometry.
    m_openingDefinition = IfSolves(arc.GetDefinition());
    if (m_openingDefinition) {
      m_first = m_openingDefinition->curvatureValue;
      m_second = m_openingDefinition->extentValue;
    } else {
      m_first = arc.GetRadius();
      m_second = arc.GetDelta();
    }
  }
  OnClick(kTangent, [this] {
    RefreshArcDirection();
    Rebuild();
  });
  // A part of the arc stepped on to another of its kinds is another arc.
  OnMessage(kMsgRowCommand, [this] { Rebuild(); });
}

// Finds out what the recalled numbers mean. A radius and delta need no opening definition, as
// m_first and m_second already hold them. Other parts must solve to be used; if they do not, both
// numbers go back to the defaults, since a value keyed as a length, say, would otherwise be shown
// as a delta.
void CEditAlignmentSegmentArc::RecallArcParts() {
  double curvature = static_cast<double>(ArcCurvaturePart::Radius);
  double extent = static_cast<double>(ArcExtentPart::Delta);
  RecallSegmentValue(kArcFirstPartKey, curvature);
  RecallSegmentValue(kArcSecondPartKey, extent);
  const ArcDefinition recalled{.curvaturePart = static_cast<ArcCurvaturePart>(curvature),
                               .extentPart = static_cast<ArcExtentPart>(extent),
                               .curvatureValue = m_first,
                               .extentValue = m_second};
  // The rows open on a radius and a delta; values keyed as other parts come back as those parts, or not at all.
  if (recalled.curvaturePart == ArcCurvaturePart::Radius && recalled.extentPart == ArcExtentPart::Delta) return;
  m_openingDefinition = IfSolves(recalled);
  if (m_openingDefinition) return;
  m_first = DisplayDistanceToMeters(kDefaultLengthUnits);
  m_second = DisplayAngleToRadians(kDefaultArcAngleUnits);
}

// The row can give the direction as a tangent or as a chord. The preceding segment's end direction
// is a tangent, so the row is switched to that option before RefreshDirection writes into it.
void CEditAlignmentSegmentArc::RefreshArcDirection() {
  if (m_dialog.PrecedingEndDirection() != kUnset && IsDlgButtonChecked(kTangent)) m_directionRow.ShowTangentOption();
  RefreshDirection(m_directionRow);
}

void CEditAlignmentSegmentArc::OnInitDialog() {
  PrepareTangent(m_tangent);
  CEditAlignmentSegmentPage::OnInitDialog();
}

// Runs before the first Rebuild, which is needed because Solve takes each part's kind from the
// rows and not from the opening definition. A row left on its own kind would give the same number
// another meaning.
void CEditAlignmentSegmentArc::PrepareRows() {
  if (m_openingDefinition) {
    CurveSolver curve;
    GiveCurvature(curve, m_openingDefinition->curvaturePart, m_openingDefinition->curvatureValue);
    GiveExtent(curve, m_openingDefinition->extentPart, m_openingDefinition->extentValue);
    // A definition stored solved before, and so solved again here; the rows take what the curve holds either way.
    std::ignore = curve.Solve();
    m_firstRow.SetFromCurve(curve, m_openingDefinition->curvaturePart);
    m_secondRow.SetFromCurve(curve, m_openingDefinition->extentPart);
    m_directionRow.SetTurnData(curve.delta, m_turnsLeft);
    m_directionRow.SetDirection(m_direction);
  }
  RefreshArcDirection();
}

void CEditAlignmentSegmentArc::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentSegmentPage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kFirstPart, m_firstRow, m_first);
  DDX_CompoundDouble(dx, kSecondPart, m_secondRow, m_second);
  DDX_CompoundFlag(dx, kTurn, m_turnRow, m_turnsLeft);
  DDX_Check(dx, kTangent, m_tangent);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
  if (!dx.IsSaving()) return;
  // The row's tangent and chord are those of the arc as it now stands.
  if (const std::optional<CurveSolver> curve = Solve()) m_directionRow.SetTurnData(curve->delta, m_turnsLeft);
  // From here on the fields are remembered whether or not they make an arc; the checks come after
  // and only speak up when the exchange is not quiet.
  RememberSegmentValue(kArcFirstKey, m_first);
  RememberSegmentValue(kArcSecondKey, m_second);
  // The values mean what their rows' parts say: a degree of curve is no radius, nor a length a delta.
  if (const std::optional<ArcCurvaturePart> curvature = CurvaturePartOfKind(m_firstRow.GetValueKind())) {
    RememberSegmentValue(kArcFirstPartKey, static_cast<double>(*curvature));
    RememberSegmentValue(kArcSecondPartKey, static_cast<double>(ExtentPartOfKind(m_secondRow.GetValueKind())));
  }
  RememberSegmentValue(kArcTurnKey, m_turnsLeft ? 1 : 0);
  RememberTangent(m_tangent);
  // The next arc opens on the tangent option, so the tangent is what it takes over.
  RememberSegmentValue(kArcDirectionKey, m_directionRow.GetTangent());
  if (dx.IsQuiet()) return;
  // The least value depends on what the row holds: one arc second for an angle, a thousandth of a
  // metre for a length. The kind is asked of the row each time, because the surveyor can step it
  // to another part.
  const auto checkPart = [&](const CurvePartRow& row, ControlId id, double value) {
    if (row.IsAngle() && std::abs(value) < kOneArcSecond) Refuse(dx, id, kAngleTooSmall);
    if (!row.IsAngle() && std::abs(value) < kShortest) Refuse(dx, id, kTooSmall);
  };
  checkPart(m_firstRow, kFirstPart, m_first);
  checkPart(m_secondRow, kSecondPart, m_second);
  // Two values can each be large enough and still not fit together as an arc, so the solver has
  // the last word.
  if (!Solve()) Refuse(dx, kFirstPart, kNoArc);
}

// Gives the curve for the rows' present kinds and the page's present values, or nothing when the
// first row holds no curvature part or the two do not solve. DoDataExchange and Build both rely on
// it, so they agree on what counts as an arc.
std::optional<CurveSolver> CEditAlignmentSegmentArc::Solve() const {
  const std::optional<ArcCurvaturePart> curvature = CurvaturePartOfKind(m_firstRow.GetValueKind());
  if (!curvature) return std::nullopt;
  CurveSolver curve;
  GiveCurvature(curve, *curvature, m_first);
  GiveExtent(curve, ExtentPartOfKind(m_secondRow.GetValueKind()), m_second);
  if (!curve.Solve()) return std::nullopt;
  return curve;
}

std::unique_ptr<CSegment> CEditAlignmentSegmentArc::Build() const {
  const std::optional<CurveSolver> curve = Solve();
  if (!curve) return nullptr;
  // Radius and delta come from the solved curve, whatever parts were keyed. The direction is the
  // row's tangent and not m_direction, as the row may be showing a chord.
  auto arc = std::make_unique<CArcSegment>(CLocation{0, 0}, m_directionRow.GetTangent(), curve->radius, curve->delta,
                                           m_turnsLeft ? Turn::Left : Turn::Right, m_tangent);
  // The parts as keyed travel with the arc, so that changing it later opens the rows on the same
  // parts and numbers instead of on a derived radius and delta.
  arc->SetDefinition(
      {.curvaturePart = CurvaturePartOfKind(m_firstRow.GetValueKind()).value_or(ArcCurvaturePart::Radius),
       .extentPart = ExtentPartOfKind(m_secondRow.GetValueKind()),
       .curvatureValue = m_first,
       .extentValue = m_second});
  return arc;
}

// The spiral page.

CEditAlignmentSegmentSpiral::CEditAlignmentSegmentSpiral(CEditAlignmentSegment& dialog)
    : CEditAlignmentSegmentPage(kSpiralLayout, dialog, SegmentKind::Spiral),
      m_radius(DisplayDistanceToMeters(kDefaultLengthUnits)),
      m_length(DisplayDistanceToMeters(kDefaultSpiralLengthUnits)),
      m_direction(DisplayAzimuthToDirection(0)) {
  RecallSegmentValue(kSpiralRadiusKey, m_radius);
  RecallSegmentValue(kSpiralLengthKey, m_length);
  RecallSegmentValue(kSpiralTurnKey, m_turnsLeft);
  RecallSegmentValue(kSpiralInOutKey, m_into);
  RecallSegmentValue(kTangentKey, m_tangent);
  RecallSegmentValue(kSpiralDirectionKey, m_direction);
  if (dialog.IsChanging() && dialog.GetResult() && dialog.GetResult()->GetKind() == SegmentKind::Spiral) {
    const auto& spiral = static_cast<const CCvSpiralSegment&>(*dialog.GetResult());
    // One radius row serves both ends. The larger figure is the curved end's only as long as the
    // straight end reports a smaller number, such as 0, and not an infinite one.
    m_radius = std::max(spiral.GetStartRadius(), spiral.GetEndRadius());
    m_length = spiral.GetLength();
    m_turnsLeft = spiral.TurnsLeft();
    m_into = spiral.IsCurvatureIncreasing();
    m_tangent = spiral.IsTangent();
    m_direction = spiral.GetStartDirection();
    // No row shows the spiral kind. It is carried over here so that a changed spiral is built as
    // the kind it was.
    m_kind = spiral.GetSpiralKind();
  }
  OnClick(kTangent, [this] {
    RefreshDirection(m_directionRow);
    Rebuild();
  });
}

void CEditAlignmentSegmentSpiral::OnInitDialog() {
  PrepareTangent(m_tangent);
  CEditAlignmentSegmentPage::OnInitDialog();
  RefreshDirection(m_directionRow);
}

void CEditAlignmentSegmentSpiral::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentSegmentPage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kRadius, m_radiusRow, m_radius);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundFlag(dx, kTurn, m_turnRow, m_turnsLeft);
  DDX_CompoundFlag(dx, kSpiralInOut, m_inOutRow, m_into);
  DDX_Check(dx, kTangent, m_tangent);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
  if (!dx.IsSaving()) return;
  RememberSegmentValue(kSpiralRadiusKey, m_radius);
  RememberSegmentValue(kSpiralLengthKey, m_length);
  RememberSegmentValue(kSpiralTurnKey, m_turnsLeft ? 1 : 0);
  RememberSegmentValue(kSpiralInOutKey, m_into ? 1 : 0);
  RememberTangent(m_tangent);
  RememberSegmentValue(kSpiralDirectionKey, m_direction);
  if (dx.IsQuiet()) return;
  if (std::abs(m_radius) < kShortest) Refuse(dx, kRadius, kTooSmall);
  if (std::abs(m_length) < kShortest) Refuse(dx, kLength, kTooSmall);
  // Length over twice the radius is the angle the spiral turns through, in radians, and it must
  // stay below a quarter turn. The defaults, 200 and 100, give 1, which passes; a radius of 60
  // with the same length gives 1.67 against a limit of about 1.57 and is refused.
  if (m_length / (2 * m_radius) >= kHalfPi) Refuse(dx, kRadius, kSpiralTooLong);
}

std::unique_ptr<CSegment> CEditAlignmentSegmentSpiral::Build() const {
  // The same three limits as in DoDataExchange; change them together. The radius is tested first,
  // which keeps the division from meeting a zero.
  if (std::abs(m_radius) < kShortest || std::abs(m_length) < kShortest || m_length / (2 * m_radius) >= kHalfPi)
    return nullptr;
  return std::make_unique<CCvSpiralSegment>(m_kind, CLocation{0, 0}, m_direction, m_length, m_radius,
                                            m_into ? SpiralSense::Entry : SpiralSense::Exit,
                                            m_turnsLeft ? Turn::Left : Turn::Right, m_tangent);
}

// The grade page.

CEditAlignmentSegmentVLine::CEditAlignmentSegmentVLine(CEditAlignmentSegment& dialog)
    : CEditAlignmentSegmentPage(kGradeLayout, dialog, SegmentKind::VerticalLine),
      m_length(DisplayDistanceToMeters(kDefaultLengthUnits)) {
  RecallSegmentValue(kGradeLengthKey, m_length);
  RecallSegmentValue(kGradeKey, m_grade);
  if (dialog.IsChanging() && dialog.GetResult() && dialog.GetResult()->GetKind() == SegmentKind::VerticalLine) {
    const CSegment& grade = *dialog.GetResult();
    // The length is the horizontal run, not the slope distance, to match how Build lays the end
    // out.
    m_length = grade.GetEndLocation().x - grade.GetStartLocation().x;
    // A segment with no run has no grade to show, so the recalled or default grade stays.
    if (const double ratio = GradeOf(grade); ratio != kUnset) m_grade = ratio;
  }
  // Copies the preceding end grade into the row, then rebuilds so that the preview and result
  // follow. No test for kUnset is needed here, as OnInitDialog disables the button in that case.
  OnClick(kMatchGrade, [this] {
    m_gradeRow.SetGrade(m_dialog.PrecedingEndGrade());
    FocusDlgItem(kGrade);
    Rebuild();
  });
}

void CEditAlignmentSegmentVLine::OnInitDialog() {
  CEditAlignmentSegmentPage::OnInitDialog();
  EnableDlgItem(kMatchGrade, m_dialog.PrecedingEndGrade() != kUnset);
}

void CEditAlignmentSegmentVLine::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentSegmentPage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundDouble(dx, kGrade, m_gradeRow, m_grade);
  if (!dx.IsSaving()) return;
  RememberSegmentValue(kGradeLengthKey, m_length);
  RememberSegmentValue(kGradeKey, m_grade);
  if (!dx.IsQuiet() && std::abs(m_length) < kShortest) Refuse(dx, kLength, kTooSmall);
}

std::unique_ptr<CSegment> CEditAlignmentSegmentVLine::Build() const {
  if (std::abs(m_length) < kShortest) return nullptr;
  // The grade is a ratio, so the rise is grade times run: 0.02 over 100 ends at z = 2.
  return std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 0}, CLocation{m_length, 0, m_grade * m_length});
}

// The parabolic curve page.

CEditAlignmentSegmentVCurve::CEditAlignmentSegmentVCurve(CEditAlignmentSegment& dialog)
    : CEditAlignmentSegmentPage(kParabolaLayout, dialog, SegmentKind::VerticalParabola),
      m_length(DisplayDistanceToMeters(kDefaultLengthUnits)) {
  RecallSegmentValue(kParabolaLengthKey, m_length);
  RecallSegmentValue(kParabolaStartGradeKey, m_startGrade);
  RecallSegmentValue(kParabolaEndGradeKey, m_endGrade);
  if (dialog.IsChanging() && dialog.GetResult() && dialog.GetResult()->GetKind() == SegmentKind::VerticalParabola) {
    const auto& curve = static_cast<const CVerticalArcSegment&>(*dialog.GetResult());
    m_length = curve.GetEndLocation().x - curve.GetStartLocation().x;
    m_startGrade = curve.GetStartGrade();
    m_endGrade = curve.GetEndGrade();
  }
  OnClick(kMatchGrade, [this] {
    // Only the start grade is matched, since that is where the curve meets the segment before it;
    // the end grade stays as keyed.
    m_startGradeRow.SetGrade(m_dialog.PrecedingEndGrade());
    FocusDlgItem(kStartGrade);
    Rebuild();
  });
}

void CEditAlignmentSegmentVCurve::OnInitDialog() {
  CEditAlignmentSegmentPage::OnInitDialog();
  EnableDlgItem(kMatchGrade, m_dialog.PrecedingEndGrade() != kUnset);
}

void CEditAlignmentSegmentVCurve::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentSegmentPage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundDouble(dx, kStartGrade, m_startGradeRow, m_startGrade);
  DDX_CompoundDouble(dx, kEndGrade, m_endGradeRow, m_endGrade);
  if (!dx.IsSaving()) return;
  RememberSegmentValue(kParabolaLengthKey, m_length);
  RememberSegmentValue(kParabolaStartGradeKey, m_startGrade);
  RememberSegmentValue(kParabolaEndGradeKey, m_endGrade);
  if (dx.IsQuiet()) return;
  if (std::abs(m_length) < kShortest) Refuse(dx, kLength, kTooSmall);
  // Grades are ratios and the limit is in percent, hence the factor of 100. Grades of 0.02 and
  // 0.020005 differ by 0.0005 percent and are refused: with no change of grade the curve would be
  // a straight line.
  if (std::abs((m_endGrade - m_startGrade) * 100) < kLeastGradeChange) Refuse(dx, kStartGrade, kEqualGrades);
}

std::unique_ptr<CSegment> CEditAlignmentSegmentVCurve::Build() const {
  if (std::abs(m_length) < kShortest || std::abs((m_endGrade - m_startGrade) * 100) < kLeastGradeChange) return nullptr;
  // A parabola climbs at the mean of its two grades. With 0.02 and -0.04 over 100, the end lies at
  // -0.02 * 100 / 2 = -1.
  const CLocation end{m_length, 0, (m_startGrade + m_endGrade) * m_length / 2};
  return std::make_unique<CVerticalArcSegment>(CLocation{0, 0, 0}, end, m_startGrade, m_endGrade);
}

// The dialog.

CEditAlignmentSegment::CEditAlignmentSegment(const CPolyRecord& alignment, Chain chain, const CSegment* preceding,
                                             Window* parent)
    : CDialogCE(kLayout, parent), m_alignment(alignment), m_chain(chain), m_changing(false), m_preceding(preceding) {
  // The tab is recalled before the pages are made, because MakePages brings an index outside the
  // pages back to the first. Each chain remembers its own tab.
  double tab = 0;
  RecallSegmentValue(chain == Chain::Horizontal ? kHorizontalTabKey : kVerticalTabKey, tab);
  m_tab = static_cast<int>(tab);
  MakePages();
}

CEditAlignmentSegment::CEditAlignmentSegment(const CPolyRecord& alignment, const CSegment& segment,
                                             const CSegment* preceding, Window* parent)
    : CDialogCE(kLayout, parent),
      m_alignment(alignment),
      m_chain(IsHorizontalKind(segment.GetKind()) ? Chain::Horizontal : Chain::Vertical),
      m_changing(true),
      m_preceding(preceding),
      m_result(segment.Clone()) {
  // The pages read IsChanging and GetResult in their constructors, so the cloned segment and the
  // flag have to be in place by now. The tab is chosen afterwards, as TabOfKind searches the
  // finished pages.
  MakePages();
  m_tab = TabOfKind(segment.GetKind());
}

CEditAlignmentSegment::~CEditAlignmentSegment() = default;

// The order of the pages fixes their tab numbers. It has to match the order of the titles in
// OnInitDialog, and the remembered tab is an index into it.
void CEditAlignmentSegment::MakePages() {
  if (m_chain == Chain::Horizontal) {
    m_pages.push_back(std::make_unique<CEditAlignmentSegmentLine>(*this));
    m_pages.push_back(std::make_unique<CEditAlignmentSegmentArc>(*this));
    m_pages.push_back(std::make_unique<CEditAlignmentSegmentSpiral>(*this));
  } else {
    m_pages.push_back(std::make_unique<CEditAlignmentSegmentVLine>(*this));
    m_pages.push_back(std::make_unique<CEditAlignmentSegmentVCurve>(*this));
  }
  for (std::size_t index = 0; index < m_pages.size(); ++index) m_pages[index]->SetTab(static_cast<int>(index));
  if (m_tab < 0 || m_tab >= static_cast<int>(m_pages.size())) m_tab = 0;
  ShowOkCancelButtons();
}

// Finds the page by its kind. A kind without a page, such as a vertical circle, gives the first
// tab, where the rows then show remembered or default values and not those of the segment.
int CEditAlignmentSegment::TabOfKind(SegmentKind kind) const {
  const auto page = std::ranges::find(m_pages, kind, &CEditAlignmentSegmentPage::Kind);
  return page == m_pages.end() ? 0 : static_cast<int>(page - m_pages.begin());
}

// With no segment before this one the answer is kUnset, which the pages take to mean that tangency
// is not on offer.
double CEditAlignmentSegment::PrecedingEndDirection() const {
  return m_preceding ? m_preceding->GetEndDirection() : kUnset;
}

// Only vertical kinds have an end grade. A straight grade is worked out from its two ends and can
// itself be kUnset when it has no run; the curves report their own value at the end.
double CEditAlignmentSegment::PrecedingEndGrade() const {
  if (!m_preceding) return kUnset;
  switch (m_preceding->GetKind()) {
    case SegmentKind::VerticalLine:
      return GradeOf(*m_preceding);
    case SegmentKind::VerticalParabola:
      return static_cast<const CVerticalArcSegment&>(*m_preceding).GetEndGrade();
    case SegmentKind::VerticalCircle:
      return static_cast<const CVerticalCircCurveSegment&>(*m_preceding).GetEndInclination();
    default:
      return kUnset;
  }
}

// Keeps a clone, because the page's segment is destroyed when Rebuild returns.
void CEditAlignmentSegment::SetResult(const CSegment& segment) {
  m_result = segment.Clone();
}

void CEditAlignmentSegment::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CEditAlignmentSegment::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(Text(m_changing ? kChangeTitle : kNewTitle));
  const bool horizontal = m_chain == Chain::Horizontal;
  const std::vector<TextId> titles =
      horizontal ? std::vector{kLineTitle, kArcTitle, kSpiralTitle} : std::vector{kGradeTitle, kParabolaTitle};
  // The titles are picked by page index, so each chain's list needs at least as many entries as it
  // has pages.
  for (std::size_t index = 0; index < m_pages.size(); ++index) m_tabs.AddPage(Text(titles[index]), *m_pages[index]);
  m_tabs.SetActivePage(m_tab);
  LoadControls();
}

void CEditAlignmentSegment::OnDialogShown() {
  CDialogCE::OnDialogShown();
  // The map is laid out only now, so the shown segment is zoomed to again.
  if (auto* page = dynamic_cast<CEditAlignmentSegmentPage*>(m_tabs.GetActivePage())) page->Rebuild();
}

void CEditAlignmentSegment::OnOK() {
  m_tab = m_tabs.GetCurSel();
  // Stored before the page is checked, so the tab is remembered even when its values are refused.
  RememberSegmentValue(m_chain == Chain::Horizontal ? kHorizontalTabKey : kVerticalTabKey, m_tab);
  CEasyTabPage* page = m_tabs.GetActivePage();
  // This exchange is the one that may refuse aloud; when it fails, the dialog stays open with the
  // message given.
  if (page && !page->UpdateData()) return;
  // Without a segment there is nothing to return, so OK has no effect until a page has built one.
  if (!m_result) return;
  CDialogCE::OnOK();
}

}  // namespace corvane
