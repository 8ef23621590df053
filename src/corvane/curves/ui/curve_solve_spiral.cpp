#include "corvane/curves/ui/curve_solve_spiral.h"

#include <cmath>

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/segments/spiral_segment.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/curves/ui/curve_traverse_spiral.h"
#include "corvane/format/units.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/stakeout/ui/gnss/gnss_stake_wizards.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{156};
constexpr ControlId kRadius{484};
constexpr ControlId kLength{481};
constexpr ControlId kSolve{475};
constexpr ControlId kTraverse{454};
constexpr ControlId kStake{3890};

constexpr TextId kTitle{1322};
constexpr TextId kLengthLabel{1895};
constexpr TextId kRadiusLabel{1506};
constexpr TextId kKLabel{1323};
constexpr TextId kPLabel{2167};
constexpr TextId kXLabel{5784};  // the texts that read "X" and "Y"
constexpr TextId kYLabel{5783};
constexpr TextId kAngleLabel{1503};
constexpr TextId kTsLabel{3618};
constexpr TextId kScLabel{2164};

constexpr double kDefaultUnits = 100.0;

}  // namespace

CCurveSolveSpiral::CCurveSolveSpiral()
    : CSolutionInput(kLayout),
      m_radiusRow(false),
      m_lengthRow(false),
      m_radius(DisplayDistanceToMeters(kDefaultUnits)),
      m_length(DisplayDistanceToMeters(kDefaultUnits)) {
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  OnClick(kTraverse, [this] {
    if (!Solve(false)) return;
    auto* traverse = new CCurveTraverseSpiral;
    traverse->SetSpiral(m_length, m_radius);
    RunSolutionPage(traverse);
  });
  OnClick(kStake, [this] { OnStake(); });
}

CCurveSolveSpiral::~CCurveSolveSpiral() = default;

QString CCurveSolveSpiral::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CCurveSolveSpiral::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kRadius, m_radiusRow, m_radius);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
}

void CCurveSolveSpiral::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  if (!EnsureScaleReference()) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ShowPreviewOnly();
  EnableDlgItems({kTraverse, kStake}, false);
}

bool CCurveSolveSpiral::Solve(bool showResults) {
  EnableDlgItems({kTraverse, kStake}, false);
  ClearSolution(*this);
  if (!UpdateData()) return false;
  const SpiralSolution solved = SolveSpiral(m_radius, m_length);
  if (!solved.figures) {
    MessageBoxById(solved.error);
    FocusDlgItem(solved.errorIsRadius ? kRadius : kLength);
    return false;
  }
  const CWaitCursor wait;
  SaveControlStates();
  ShowSpiral(*solved.figures);
  ShowSolution(*this, showResults);

  CurveStakeHandover& handover = GetCurveStakeHandover();
  handover.flags = CurveStakeHandover::kSpiral | CurveStakeHandover::kSpiralValues;
  handover.spiralRadius = m_radius;
  handover.spiralLength = m_length;
  EnableDlgItem(kTraverse, true);
  EnableDlgItem(kStake, true);
  return true;
}

void CCurveSolveSpiral::OnStake() {
  // The wizard takes the radius and length from the curves' stake hand-over.
  if (Solve(false)) RunSpiralAndOffsetStaking();
}

void CCurveSolveSpiral::ShowSpiral(const SpiralFigures& spiral) {
  if (CResultListControl* results = GetResultList()) {
    for (const auto& [label, value] :
         {std::pair{kLengthLabel, spiral.length}, std::pair{kRadiusLabel, spiral.radius}, std::pair{kKLabel, spiral.k},
          std::pair{kPLabel, spiral.p}, std::pair{kXLabel, spiral.x}, std::pair{kYLabel, spiral.y}}) {
      results->AddDistanceLine(label, value);
    }
    results->AddAngleLine(kAngleLabel, spiral.theta);
  }
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  // Drawn from the TS at the origin along grid east, turning right into the curve.
  const CLocation ts{0, 0};
  const CLocation sc{spiral.x, -spiral.y};
  const CLocation foot{spiral.x, 0};
  DrawCurvePreview(*map, std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, ts, 0.0, spiral.length, spiral.radius,
                                                            SpiralSense::Entry, Turn::Right));
  DrawConstructionLine(*map, ts, foot);
  DrawConstructionLine(*map, foot, sc);
  if (const double longTangent = spiral.LongTangent(); IsSet(longTangent))
    DrawConstructionLine(*map, {longTangent, 0}, sc);
  DrawLabelledLocation(*map, ts, kTsLabel);
  DrawLabelledLocation(*map, sc, kScLabel);
}

}  // namespace corvane
