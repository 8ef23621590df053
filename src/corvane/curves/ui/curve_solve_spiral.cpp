/*
 * Works out a clothoid from a radius and a length, lists and draws it, and leaves both values for
 * the staking wizard. The layout, traverse and stake commands each run Solve again, so they go by
 * the rows as they stand now. Solve disables those commands on entry and enables them as its last
 * step, once the shared stake hand-over is filled.
 */
#include "corvane/curves/ui/curve_solve_spiral.h"

#include <cmath>

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/units.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/ui/curve_layout_spiral.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/curves/ui/curve_traverse_spiral.h"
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
constexpr ControlId kLayOut{476};
constexpr ControlId kTraverse{454};
constexpr ControlId kStake{3890};

constexpr TextId kTitle{1322};

constexpr double kDefaultUnits = 100.0;

}  // namespace

// Both rows open at 100 display units, held in metres. With radius and length equal, the clothoid
// turns through length / (2 x radius) = 0.5 radians, about 28.65 degrees.
CCurveSolveSpiral::CCurveSolveSpiral(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_radius(DisplayDistanceToMeters(kDefaultUnits)),
      m_length(DisplayDistanceToMeters(kDefaultUnits)) {
  HideLiveButtons({&m_radiusRow, &m_lengthRow});
  // Solve tells the surveyor why a curve cannot be solved.
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  OnClick(kTraverse, [this] {
    if (!Solve(false)) return;
    auto* traverse = new CCurveTraverseSpiral(Job());
    traverse->SetSpiral(m_length, m_radius);
    RunSolutionPage(traverse);
  });
  OnClick(kLayOut, [this] {
    if (!Solve(false)) return;
    auto* layout = new CCurveLayoutSpiral(Job());
    layout->SetSpiral(m_radius, m_length);
    RunSolutionPage(layout);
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
  // Without a scale reference the page ends as cancelled, before its map and commands are set up.
  if (!EnsureScaleReference(Job())) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ShowPreviewOnly();
  EnableDlgItems({kLayOut, kTraverse, kStake}, false);
}

// Returns true once the spiral is shown and handed over. On any failure the old results are
// already cleared and the commands stay disabled.
bool CCurveSolveSpiral::Solve(bool showResults) {
  EnableDlgItems({kLayOut, kTraverse, kStake}, false);
  ClearSolution(*this);
  if (!UpdateData()) return false;
  const SpiralSolution solved = SolveSpiral(m_radius, m_length);
  // Values of a millimetre or more are remembered even when the spiral they give is refused.
  if (solved.passedTolerances) SaveControlStates();
  if (!solved.figures) {
    MessageBoxById(solved.error);
    // The focus moves to the row at fault when a value misses the tolerances; after any other
    // refusal it is left where it was.
    if (!solved.passedTolerances) FocusDlgItem(solved.errorIsRadius ? kRadius : kLength);
    return false;
  }
  const CWaitCursor wait;
  ShowSpiral(*solved.figures);
  ShowSolution(*this, showResults);

  CurveStakeHandover& handover = GetCurveStakeHandover();
  // The flags are assigned rather than added, so whatever an earlier curve set in the shared
  // hand-over does not linger beside the spiral.
  handover.flags = CurveStakeHandover::kSpiral | CurveStakeHandover::kSpiralValues;
  handover.spiralRadius = m_radius;
  handover.spiralLength = m_length;
  EnableDlgItem(kLayOut, true);
  EnableDlgItem(kTraverse, true);
  EnableDlgItem(kStake, true);
  return true;
}

void CCurveSolveSpiral::OnStake() {
  // The wizard takes the radius and length from the curves' stake hand-over.
  if (Solve(false)) RunSpiralAndOffsetStaking(Job());
}

void CCurveSolveSpiral::ShowSpiral(const SpiralFigures& spiral) {
  if (CResultListControl* results = GetResultList()) ListSpiral(*results, spiral);
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawSpiral(*map, spiral, true);
}

}  // namespace corvane
