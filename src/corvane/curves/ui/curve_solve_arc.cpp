/*
 * Solves a circular arc from two parts, one for its curvature and one for its extent, and shows it
 * without a place in the job. Each of the four command buttons runs Solve, which reads both rows,
 * fills m_curve, draws and lists it through ShowCurve and hands the local curve on for staking.
 * The layout and traverse pages are given the two parts as typed, through GetDefinition. The
 * layout, traverse and stake commands are disabled until a solve succeeds.
 */
#include "corvane/curves/ui/curve_solve_arc.h"

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/units.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/ui/curve_layout_arc.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/curves/ui/curve_traverse_arc.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/stakeout/ui/gnss/gnss_stake_wizards.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1856};
constexpr ControlId kFirstPart{533};
constexpr ControlId kSecondPart{535};
constexpr ControlId kSolve{475};
constexpr ControlId kLayOut{476};
constexpr ControlId kTraverse{454};
constexpr ControlId kStake{3890};
constexpr ControlId kCurveCommands[] = {kLayOut, kTraverse, kStake};

constexpr TextId kTitle{3279};
constexpr TextId kNoCurve{2201};
constexpr TextId kRadiusPointLabel{1664};
constexpr TextId kPcLabel{2599};
constexpr TextId kPiLabel{3276};
constexpr TextId kPtLabel{3227};

/// A degree of curve is measured on 100 of the job's distance units.
constexpr double kDefaultRadiusUnits = 100.0;

}  // namespace

// The first part opens at 100 display units, held in metres, and the second at kHalfPi. Read as a
// radius and a delta in a job in international feet, that is 30.48 m and 90 degrees, an arc about
// 47.88 m long.
CCurveSolveArc::CCurveSolveArc(const JobHandle& job)
    : CurvePage(job, kLayout), m_first(DisplayDistanceToMeters(kDefaultRadiusUnits)), m_second(kHalfPi) {
  // Solve tells the surveyor why a curve cannot be solved.
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  // Solving again takes in edits made since the last solve; if it fails, no page opens.
  OnClick(kLayOut, [this] {
    if (!Solve(false)) return;
    auto* page = new CCurveLayoutArc(Job());
    page->SetCurve(GetDefinition());
    RunSolutionPage(page);
  });
  OnClick(kTraverse, [this] {
    if (!Solve(false)) return;
    auto* page = new CCurveTraverseArc(Job());
    page->SetCurve(GetDefinition());
    RunSolutionPage(page);
  });
  // The wizard is passed the job alone, so it depends on the hand-over Solve makes when it
  // succeeds.
  OnClick(kStake, [this] {
    if (Solve(false)) RunCurveAndOffsetStaking(Job());
  });
}

CCurveSolveArc::~CCurveSolveArc() = default;

QString CCurveSolveArc::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CCurveSolveArc::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kFirstPart, m_firstRow, m_first);
  DDX_CompoundDouble(dx, kSecondPart, m_secondRow, m_second);
}

void CCurveSolveArc::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  if (!EnsureScaleReference(Job())) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ShowPreviewOnly();
  EnableCurveCommands(false);
}

void CCurveSolveArc::EnableCurveCommands(bool enable) {
  for (const ControlId command : kCurveCommands) EnableDlgItem(command, enable);
}

// Pairs the kinds the rows show with the values last read by UpdateData, so call it after Solve
// has returned true. A first row whose kind is no curvature part is handed on as a radius.
ArcDefinition CCurveSolveArc::GetDefinition() const {
  return {.curvaturePart = CurvaturePartOfKind(m_firstRow.GetValueKind()).value_or(ArcCurvaturePart::Radius),
          .extentPart = ExtentPartOfKind(m_secondRow.GetValueKind()),
          .curvatureValue = m_first,
          .extentValue = m_second};
}

bool CCurveSolveArc::Solve(bool showResults) {
  // Disabled first, so that each early return below leaves no command open on a curve that no
  // longer matches the rows.
  EnableCurveCommands(false);
  ClearSolution(*this);
  if (!UpdateData()) return false;
  const CWaitCursor wait;
  SaveControlStates();

  // A fresh solver drops the parts of the previous solve, which would otherwise stand beside the
  // two given now.
  m_curve = CurveSolver{};
  if (const auto curvature = CurvaturePartOfKind(m_firstRow.GetValueKind()))
    GiveCurvature(m_curve, *curvature, m_first);
  GiveExtent(m_curve, ExtentPartOfKind(m_secondRow.GetValueKind()), m_second);
  if (!m_curve.Solve()) {
    MessageBoxById(kNoCurve);
    return false;
  }
  ShowCurve();
  ShowSolution(*this, showResults);

  // The stakeout opens on the curve as the map draws it, as the curve layout hands it on.
  HandOverLocalCurve(m_curve);

  m_firstRow.SetFromCurve(m_curve);
  m_secondRow.SetFromCurve(m_curve);
  EnableCurveCommands(true);
  return true;
}

void CCurveSolveArc::ShowCurve() {
  const LocalCurve local = LayOutLocalCurve(m_curve);
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    DrawCurvePreview(*map, std::make_unique<CArcSegment>(local.pc, local.radiusPoint, local.pt, Turn::Left));
    DrawConstructionLine(*map, local.radiusPoint, local.pc);
    DrawConstructionLine(*map, local.radiusPoint, local.pt);
    DrawLabelledLocation(*map, local.radiusPoint, kRadiusPointLabel);
    DrawLabelledLocation(*map, local.pc, kPcLabel);
    // At a delta of 180 degrees the tangents at the PC and the PT are parallel and never meet, so
    // there is no PI to draw.
    if (local.pi.HasPosition()) {
      DrawConstructionLine(*map, local.pi, local.pc);
      DrawConstructionLine(*map, local.pi, local.pt);
      DrawLabelledLocation(*map, local.pi, kPiLabel);
    }
    DrawLabelledLocation(*map, local.pt, kPtLabel);
  }
  if (CResultListControl* results = GetResultList()) {
    using enum CurveLine;
    AddCurveLines(*results, m_curve, {.back = local.backTangent, .ahead = local.aheadTangent},
                  {Radius, Length, Chord, DegreeArc, DegreeChord, Delta, BackTangent, AheadTangent, Tangent, External,
                   MiddleOrdinate, SegmentArea, SectorArea, FilletArea});
  }
}

}  // namespace corvane
