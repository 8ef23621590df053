/*
 * Turns solved curves into result lines, map previews and follow-up pages for the curve routines.
 * Around a solve, a page calls ClearSolution first, then adds lines and drawings through the
 * functions here, and finishes with ShowSolution, which fits the columns and the map to what was
 * added. The follow-up commands solve the page again when pressed: the layout and traverse pages
 * receive the curve directly, while the stakeout finds it in the shared handover object that the
 * HandOver functions fill.
 */
#include "corvane/curves/ui/curve_page_support.h"

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/scale_params.h"
#include "corvane/core/curve_solver.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/spiral_figures.h"
#include "corvane/curves/ui/curve_layout_arc.h"
#include "corvane/curves/ui/curve_page.h"
#include "corvane/curves/ui/curve_traverse_arc.h"
#include "corvane/curves/vertical_curves.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/stakeout/ui/gnss/gnss_stake_wizards.h"
#include "framework/text/resource_strings.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr ColorRef kCurveColour = MakeColor(255, 0, 0);
constexpr ColorRef kConstructionColour = MakeColor(0, 0, 255);
constexpr ColorRef kDirectionColour = MakeColor(0, 0, 0);
constexpr int kCurveWidth = 2;
constexpr int kConstructionWidth = 1;

struct LineText {
  CurveLine line;
  TextId label;
};

// Searched by line, so the order of the entries does not affect the order in which a curve is
// listed.
constexpr LineText kLineTexts[] = {
    {CurveLine::Radius, TextId{1506}},         {CurveLine::Length, TextId{1895}},
    {CurveLine::Chord, TextId{2174}},          {CurveLine::DegreeArc, TextId{1505}},
    {CurveLine::DegreeChord, TextId{2018}},    {CurveLine::Delta, TextId{1503}},
    {CurveLine::BackTangent, TextId{1848}},    {CurveLine::AheadTangent, TextId{1500}},
    {CurveLine::ChordDirection, TextId{4623}}, {CurveLine::Tangent, TextId{1502}},
    {CurveLine::External, TextId{3230}},       {CurveLine::MiddleOrdinate, TextId{1332}},
    {CurveLine::SegmentArea, TextId{1885}},    {CurveLine::SectorArea, TextId{1665}},
    {CurveLine::FilletArea, TextId{1879}},
};

// A line without an entry gets a default text id, so a new CurveLine needs its entry in the table
// as well as its case in AddCurveLines.
TextId LabelOf(CurveLine line) {
  for (const LineText& text : kLineTexts) {
    if (text.line == line) return text.label;
  }
  return {};
}

// The direction lines carry no label of their own here, so the label goes on a line above them.
void AddDirection(ResultLines& lines, TextId label, double direction) {
  lines.AddLine(label);
  lines.AddAzimuthBearingLines(direction);
}

}  // namespace

// Delta is accepted here and in ExtentPartOfKind, as a central angle can stand for either part of
// a definition. Kinds that say nothing about curvature give an empty result.
std::optional<ArcCurvaturePart> CurvaturePartOfKind(ScrollItemType kind) {
  switch (kind) {
    case ScrollItemType::Radius:
      return ArcCurvaturePart::Radius;
    case ScrollItemType::DegreeArc:
      return ArcCurvaturePart::DegreeArc;
    case ScrollItemType::DegreeChord:
      return ArcCurvaturePart::DegreeChord;
    case ScrollItemType::Delta:
      return ArcCurvaturePart::Delta;
    default:
      return std::nullopt;
  }
}

// Unlike the curvature part, a kind that does not fit has a value of its own, None, so the caller
// tests for that and not for an empty optional.
ArcExtentPart ExtentPartOfKind(ScrollItemType kind) {
  switch (kind) {
    case ScrollItemType::Delta:
      return ArcExtentPart::Delta;
    case ScrollItemType::ArcLength:
      return ArcExtentPart::Length;
    case ScrollItemType::Chord:
      return ArcExtentPart::Chord;
    case ScrollItemType::Tangent:
      return ArcExtentPart::Tangent;
    case ScrollItemType::MiddleOrdinate:
      return ArcExtentPart::MiddleOrdinate;
    case ScrollItemType::External:
      return ArcExtentPart::External;
    default:
      return ArcExtentPart::None;
  }
}

void AddCurveLines(ResultLines& lines, const CurveSolver& curve, const CurveDirections& directions,
                   std::initializer_list<CurveLine> which, const std::optional<CLocation>& scalePoint) {
  // What counts is whether a scale point was passed, not whether it has a position: a null
  // location inside the optional still selects the lines with ground values. Angles and directions
  // bypass these two helpers, since scaling does not change them.
  const auto distance = [&](TextId label, double value) {
    scalePoint ? lines.AddGridGroundDistanceLine(label, value, *scalePoint) : lines.AddDistanceLine(label, value);
  };
  const auto area = [&](TextId label, double value) {
    scalePoint ? lines.AddAreaWithGroundLines(label, value, *scalePoint) : lines.AddAreaLines(label, value);
  };
  // The caller's list sets both the choice and the order of the lines, and a line named twice is
  // listed twice.
  for (const CurveLine line : which) {
    const TextId label = LabelOf(line);
    switch (line) {
      case CurveLine::Radius:
        distance(label, curve.radius);
        break;
      case CurveLine::Length:
        distance(label, curve.length);
        break;
      case CurveLine::Chord:
        distance(label, curve.chord);
        break;
      case CurveLine::DegreeArc:
        lines.AddAngleLine(label, curve.degreeArc);
        break;
      case CurveLine::DegreeChord:
        lines.AddAngleLine(label, curve.degreeChord);
        break;
      case CurveLine::Delta:
        lines.AddAngleLine(label, curve.delta);
        break;
      case CurveLine::BackTangent:
        AddDirection(lines, label, directions.back);
        break;
      case CurveLine::AheadTangent:
        AddDirection(lines, label, directions.ahead);
        break;
      case CurveLine::ChordDirection:
        AddDirection(lines, label, directions.chord);
        break;
      case CurveLine::Tangent:
        distance(label, curve.tangent);
        break;
      case CurveLine::External:
        distance(label, curve.external);
        break;
      case CurveLine::MiddleOrdinate:
        distance(label, curve.middleOrdinate);
        break;
      case CurveLine::SegmentArea:
        area(label, curve.segmentArea);
        break;
      case CurveLine::SectorArea:
        area(label, curve.sectorArea);
        break;
      case CurveLine::FilletArea:
        // The solver keeps the fillet area under the name tangentArea.
        area(label, curve.tangentArea);
        break;
    }
  }
}

// Wraps the single segment in a temporary alignment, as the map takes curves as sets. Ownership
// passes from the caller to the set and on to the map.
void DrawCurvePreview(CPreviewMapCtrl& map, std::unique_ptr<CSegment> curve) {
  auto set = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  set->AppendSegment(std::move(curve));
  DrawPreviewSet(map, std::move(set));
}

void DrawPreviewSet(CPreviewMapCtrl& map, std::unique_ptr<CPolyRecord> set) {
  map.AddPreviewSet(std::move(set), kCurveColour, kCurveWidth);
}

void DrawConstructionLine(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kConstructionColour, kConstructionWidth);
}

void DrawDirectionArrow(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kDirectionColour, kConstructionWidth, true);
}

void DrawLabelledLocation(CPreviewMapCtrl& map, const CLocation& location, TextId label) {
  map.AddPreviewLocationWithLabel(location, LoadResourceString(label), {});
}

void DrawLayoutLine(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to, int width) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kCurveColour, width);
}

namespace {

constexpr ControlId kLayOutCommand{482};
constexpr ControlId kTraverseCommand{454};
constexpr ControlId kStakeCommand{3890};

// Reduces a solved curve to its radius and one extent, which is enough to solve it again. Expects
// Delta or Length, the two parts whose values it picks. A quarter circle of radius 200 goes out as
// radius 200 with length 314.16, or as radius 200 with its delta.
ArcDefinition DefinitionOf(const CurveSolver& curve, ArcExtentPart extent) {
  const double extentValue = extent == ArcExtentPart::Length ? curve.length : curve.delta;
  return {.curvaturePart = ArcCurvaturePart::Radius,
          .extentPart = extent,
          .curvatureValue = curve.radius,
          .extentValue = extentValue};
}

}  // namespace

void EnableCurveCommands(CSolutionInput& page, bool enable) {
  page.EnableDlgItem(kLayOutCommand, enable);
  page.EnableDlgItem(kTraverseCommand, enable);
  page.EnableDlgItem(kStakeCommand, enable);
}

// The handlers run long after this function has returned, so they hold copies of the job, the
// solve function and the extent. Whatever solve itself refers to must live as long as the page can
// be clicked.
void OnCurveCommands(CurvePage& page, std::function<std::optional<SolvedCurve>()> solve, ArcExtentPart extent) {
  const JobHandle job = page.Job();
  page.OnClick(kLayOutCommand, [job, solve, extent] {
    // Solving at the press picks up rows edited since the last solve. If that fails, no page is
    // opened.
    const std::optional<SolvedCurve> solved = solve();
    if (!solved) return;
    auto* layout = new CCurveLayoutArc(job);
    // The curve goes in before the page runs, because the page takes it over when it opens.
    layout->SetCurve(DefinitionOf(solved->curve, extent));
    RunSolutionPage(layout);
  });
  page.OnClick(kTraverseCommand, [job, solve, extent] {
    const std::optional<SolvedCurve> solved = solve();
    if (!solved) return;
    auto* traverse = new CCurveTraverseArc(job);
    traverse->SetCurve(DefinitionOf(solved->curve, extent));
    // A traverse also needs a point to start from, which the layout page does without because it
    // draws the curve in its own frame.
    traverse->SetStartPointName(solved->startPointName);
    RunSolutionPage(traverse);
  });
  page.OnClick(kStakeCommand, [job, solve] {
    // The stakeout starts from the curve that the solve handed over.
    if (solve()) RunCurveAndOffsetStaking(job);
  });
}

void AddProfilePointLines(ResultLines& lines, TextId label, const CLocation& point) {
  constexpr TextId kElevationLabel{2770};
  // A profile point holds its station in x and its elevation in z: x 1200 with z 85.5 is listed as
  // station 1200, elevation 85.5.
  lines.AddStationLine(label, point.x);
  lines.AddConvertedDistanceLine(kElevationLabel, point.z);
}

void AddParabolicCurveLines(ResultLines& lines, const ParabolicCurve& curve) {
  constexpr TextId kLengthLabel{1895};
  constexpr TextId kStartGradeLabel{3423};
  constexpr TextId kEndGradeLabel{2910};
  constexpr TextId kPvcLabel{1659};
  constexpr TextId kPviLabel{2592};
  constexpr TextId kPvtLabel{1844};
  constexpr TextId kHighLowLabel{2448};
  // The null location stands for a curve with no place on the ground at which its length could be
  // scaled.
  lines.AddGridGroundDistanceLine(kLengthLabel, curve.length, CLocation::InitNull());
  lines.AddPercentLine(kStartGradeLabel, curve.startGrade);
  lines.AddPercentLine(kEndGradeLabel, curve.endGrade);
  lines.AddBlankLine();
  AddProfilePointLines(lines, kPvcLabel, curve.pvc);
  AddProfilePointLines(lines, kPviLabel, curve.pvi);
  AddProfilePointLines(lines, kPvtLabel, curve.pvt);
  // The grade passes through zero only when it changes sign. From +2% to -3% over 100 the crest
  // lies 40 past the PVC, while from +2% to +4% the curve has no level point and these lines are
  // left out.
  if (curve.HasHighLowOnCurve()) {
    lines.AddBlankLine();
    AddProfilePointLines(lines, kHighLowLabel, curve.highLow);
  }
}

void DrawParabolicCurve(CPreviewMapCtrl& map, const ParabolicCurve& curve, bool asResult) {
  constexpr TextId kPvcMark{3621};
  constexpr TextId kPviMark{3622};
  constexpr TextId kPvtMark{3624};
  constexpr TextId kHighLowMark{2769};
  auto profile = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
  // The parabola needs a horizontal element beneath it, so a straight line as long as the curve is
  // laid from the origin. The vertical arc then covers the stations from PVC to PVT.
  profile->AppendSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, 0.0, curve.length),
                         std::make_unique<CVerticalArcSegment>(curve.pvc, curve.pvt, curve.startGrade, curve.endGrade,
                                                               StationRange{curve.pvc.x, curve.pvt.x}));
  // Makes the line's stations agree with those of the arc: with the PVC at 1200 and a length of
  // 100, both run from 1200 to 1300. Starting at zero would leave the arc outside the line.
  profile->SetStartStation(curve.pvc.x);
  if (asResult) {
    DrawPreviewSet(map, std::move(profile));
  } else {
    map.AddPreviewSet(std::move(profile), kConstructionColour, kConstructionWidth);
  }
  DrawLabelledLocation(map, curve.pvc, kPvcMark);
  DrawLabelledLocation(map, curve.pvi, kPviMark);
  DrawLabelledLocation(map, curve.pvt, kPvtMark);
  // The high or low point is marked for a result alone, which keeps the map free for the stations
  // when the curve is just their background.
  if (asResult && curve.HasHighLowOnCurve())
    map.AddPreviewLocationWithText(curve.highLow, LoadResourceString(kHighLowMark), FormatStation(curve.highLow.x), {});
  // Both grades are drawn as lines that meet at the PVI.
  DrawConstructionLine(map, curve.pvc, curve.pvi);
  DrawConstructionLine(map, curve.pvt, curve.pvi);
}

// A page may lack a map or a result list, so each is cleared on its own if present.
void ClearSolution(CSolutionInput& page) {
  if (CPreviewMapCtrl* map = page.GetMapCtrl()) {
    map->ClearPreviewAndRedraw(true);
    map->ResetView();
  }
  if (CResultListControl* results = page.GetResultList()) results->DeleteAllLines();
}

// Called after the lines and previews have been added, since both the column widths and the zoom
// are taken from what is there at that moment.
void ShowSolution(CSolutionInput& page, bool showResults) {
  if (CResultListControl* results = page.GetResultList()) results->AutoSizeColumns();
  if (CPreviewMapCtrl* map = page.GetMapCtrl()) {
    // The zoom goes before the redraw, so that the layer is painted at the new extents.
    map->ZoomToPreviewExtents(false);
    map->RedrawPreviewLayer();
  }
  // Without showResults the view in front stays there, which lets the surveyor step through
  // stations while watching the map.
  if (CSolutionDialog* dialog = page.GetSolutionDialog(); dialog && showResults)
    dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

void HideLiveButtons(std::initializer_list<CCompoundControl*> rows) {
  for (CCompoundControl* row : rows) row->m_bShowLiveButton = false;
}

void ShowHandedValue(CCompoundControl& row, double value) {
  // The value goes into the row itself and the page's own member is not touched here.
  row.m_dValue = value;
  row.LoadControls();
}

int AnswerScaleRequestAtPoint(const CCorvaneDoc& document, Param request, const QString& name) {
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(name);
  // A missing point is no error: the name still goes along with a null location.
  return AnswerScaleRequest(request, DistancePlace{point ? point->GetGridLocation() : CLocation::InitNull(), name});
}

const CPointRecord* JobPointWithPosition(CCorvaneDoc& document, const QString& name) {
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(name);
  if (!point) return nullptr;
  return CheckPointHasPosition(point->GetGridLocation(), name) ? point : nullptr;
}

void AddPlacedCurveLines(ResultLines& lines, const CurveSolver& curve, const PlacedCurve& placed) {
  using enum CurveLine;
  AddCurveLines(lines, curve, {.back = placed.pcTangent, .ahead = placed.ptTangent, .chord = placed.chordDirection},
                {Radius, Length, Chord, DegreeArc, DegreeChord, Delta, BackTangent, AheadTangent, ChordDirection,
                 Tangent, External, MiddleOrdinate, SegmentArea, SectorArea, FilletArea},
                placed.pc);
}

void HandOverPlacedCurve(const CurveSolver& curve, const PlacedCurve& placed, const QString& pcName) {
  CurveStakeHandover& handover = GetCurveStakeHandover();
  // The flags name the fields filled in below, so a flag and its assignment have to be changed
  // together.
  handover.TakeCurve(curve, CurveStakeHandover::kBackTangent | CurveStakeHandover::kTurn | CurveStakeHandover::kPcName);
  handover.backTangent = placed.pcTangent;
  handover.turnsRight = placed.turn == Turn::Right;
  handover.pcName = pcName;
}

void HandOverLocalCurve(const CurveSolver& curve) {
  CurveStakeHandover& handover = GetCurveStakeHandover();
  // The tangent is flagged although it is unset, and it is overwritten below so that the direction
  // of a curve handed over earlier does not stay with this one. The PC name is neither flagged nor
  // written.
  handover.TakeCurve(curve, CurveStakeHandover::kBackTangent | CurveStakeHandover::kTurn);
  handover.turnsRight = false;
  handover.backTangent = kUnset;
}

void DrawPlacedCurve(CPreviewMapCtrl& map, const PlacedCurve& placed) {
  DrawCurvePreview(map, std::make_unique<CArcSegment>(placed.pc, placed.radiusPoint, placed.pt, placed.turn));
  DrawConstructionLine(map, placed.radiusPoint, placed.pt);
  DrawConstructionLine(map, placed.radiusPoint, placed.pc);
  DrawConstructionLine(map, placed.pc, placed.pt);
  // The tangents at the ends of a half circle are parallel and do not meet, so such a curve has no
  // PI to draw them to.
  if (placed.pi.HasPosition()) {
    DrawConstructionLine(map, placed.pc, placed.pi);
    DrawConstructionLine(map, placed.pt, placed.pi);
  }
}

void ListSpiral(CResultListControl& results, const SpiralFigures& spiral, const CLocation& where) {
  constexpr TextId kLengthLabel{1895};
  constexpr TextId kRadiusLabel{1506};
  constexpr TextId kKLabel{1323};
  constexpr TextId kPLabel{2167};
  constexpr TextId kXLabel{5784};  // the texts that read "X" and "Y"
  constexpr TextId kYLabel{5783};
  constexpr TextId kAngleLabel{1503};
  // These six are lengths and share the grid and ground form. The spiral angle follows separately,
  // as it has no ground value.
  for (const auto& [label, value] :
       {std::pair{kLengthLabel, spiral.length}, std::pair{kRadiusLabel, spiral.radius}, std::pair{kKLabel, spiral.k},
        std::pair{kPLabel, spiral.p}, std::pair{kXLabel, spiral.x}, std::pair{kYLabel, spiral.y}}) {
    results.AddGridGroundDistanceLine(label, value, where);
  }
  results.AddAngleLine(kAngleLabel, spiral.theta);
}

void DrawSpiral(CPreviewMapCtrl& map, const SpiralFigures& spiral, bool asResult) {
  constexpr TextId kTsLabel{3618};
  constexpr TextId kScLabel{2164};
  const CLocation ts{0, 0};
  // Heading east, a right turn leads to the south, hence the negative y. A length of 60 with
  // radius 300 puts the SC near (59.94, -2.00).
  const CLocation sc{spiral.x, -spiral.y};
  // The point on the start tangent square to the SC. The lines from the TS to here and on to the
  // SC show x and y as the two legs of a right angle.
  const CLocation foot{spiral.x, 0};
  auto curve = std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, ts, 0.0, spiral.length, spiral.radius,
                                                  SpiralSense::Entry, Turn::Right);
  if (asResult) {
    DrawCurvePreview(map, std::move(curve));
  } else {
    // Built here and not through DrawCurvePreview, which would give it the red of a result. It
    // gets the blue and the width of the construction lines.
    auto set = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
    set->AppendSegment(std::move(curve));
    map.AddPreviewSet(std::move(set), MakeColor(0, 0, 255), 1);
  }
  DrawConstructionLine(map, ts, foot);
  DrawConstructionLine(map, foot, sc);
  // The long tangent ends where the tangent at the SC meets the start tangent. For length 60 and
  // radius 300 that is about 40 from the TS, and the line from there to the SC is the short
  // tangent. When it is unset there is no such point and the line is left out.
  if (const double longTangent = spiral.LongTangent(); IsSet(longTangent))
    DrawConstructionLine(map, {longTangent, 0}, sc);
  DrawLabelledLocation(map, ts, kTsLabel);
  DrawLabelledLocation(map, sc, kScLabel);
}

}  // namespace corvane
