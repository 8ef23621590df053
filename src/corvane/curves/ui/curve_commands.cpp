/*
 * Ties each curve command id to the page or screen that it opens. RegisterCurveCommands fills the
 * given table, and opens nothing itself: a page is made only when its command runs. Most entries
 * build a solution page on the open job and pass it to RunSolutionPage, while the polyline and
 * alignment lists are added as screens by type. To add a command, give it an id of its own and one
 * entry in the function.
 */
#include "corvane/curves/ui/curve_commands.h"

#include "corvane/curves/ui/alignment_list.h"
#include "corvane/curves/ui/compute_radius_point.h"
#include "corvane/curves/ui/curve_layout_arc.h"
#include "corvane/curves/ui/curve_layout_spiral.h"
#include "corvane/curves/ui/curve_solve_arc.h"
#include "corvane/curves/ui/curve_solve_spiral.h"
#include "corvane/curves/ui/curve_through_points.h"
#include "corvane/curves/ui/curve_traverse_arc.h"
#include "corvane/curves/ui/curve_traverse_spiral.h"
#include "corvane/curves/ui/known_pi_and_tangents.h"
#include "corvane/curves/ui/parabolic_curve.h"
#include "corvane/curves/ui/parabolic_layout.h"
#include "corvane/curves/ui/polyline_list.h"
#include "corvane/curves/ui/straight_grade.h"
#include "corvane/curves/ui/tangent_to_circle.h"
#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/solution_dialog.h"

namespace corvane {
namespace {

// The ids are keys of the command table, so no two may be equal; their order here has no meaning.
constexpr ControlId kCurveSolution{32801};
constexpr ControlId kSpiralSolution{32771};
constexpr ControlId kRadiusPoint{32805};
constexpr ControlId kThreePointCurve{32804};
constexpr ControlId kKnownPi{32802};
constexpr ControlId kStraightGrade{32809};
constexpr ControlId kTangentToCircles{32806};
constexpr ControlId kPolylineList{32888};
constexpr ControlId kAlignmentList{32777};
constexpr ControlId kParabolicCurve{32808};
constexpr ControlId kCurveTraverse{32807};
constexpr ControlId kCurveLayout{32779};
constexpr ControlId kParabolicLayout{32890};
constexpr ControlId kSpiralTraverse{32892};
constexpr ControlId kSpiralLayout{32891};

}  // namespace

void RegisterCurveCommands(CommandTable& commands) {
  // OpenJob is called inside the lambda, not at registration, so each run of the command takes the
  // job that is open at that moment. The page goes straight to RunSolutionPage, and no pointer to
  // it is kept here.
  commands.Add(kCurveSolution, [] { RunSolutionPage(new CCurveSolveArc(JobHandle::OpenJob())); });
  commands.AddScreen<CEditPolylines>(kPolylineList);
  commands.AddScreen<CEditAlignment>(kAlignmentList);
  // ChecksMode applies to this entry alone, through what Add returns; an entry without the call
  // does not get it from its neighbours.
  commands.Add(kTangentToCircles, [] { RunSolutionPage(new CTangentToCircle(JobHandle::OpenJob())); }).ChecksMode();
  commands.Add(kStraightGrade, [] { RunSolutionPage(new CStraightGrade(JobHandle::OpenJob())); });
  commands.Add(kParabolicCurve, [] { RunSolutionPage(new CParabolicCurve(JobHandle::OpenJob())); });
  commands.Add(kKnownPi, [] { RunSolutionPage(new CKnownPIandTangents(JobHandle::OpenJob())); }).ChecksMode();
  commands.Add(kThreePointCurve, [] { RunSolutionPage(new CThrough3Points(JobHandle::OpenJob())); }).ChecksMode();
  commands.Add(kRadiusPoint, [] { RunSolutionPage(new CComputeRadiusPoint(JobHandle::OpenJob())); });
  commands.Add(kSpiralTraverse, [] { RunSolutionPage(new CCurveTraverseSpiral(JobHandle::OpenJob())); });
  commands.Add(kSpiralLayout, [] { RunSolutionPage(new CCurveLayoutSpiral(JobHandle::OpenJob())); });
  commands.Add(kParabolicLayout, [] { RunSolutionPage(new CParabolicLayout(JobHandle::OpenJob())); });
  commands.Add(kCurveLayout, [] { RunSolutionPage(new CCurveLayoutArc(JobHandle::OpenJob())); });
  commands.Add(kCurveTraverse, [] { RunSolutionPage(new CCurveTraverseArc(JobHandle::OpenJob())); });
  commands.Add(kSpiralSolution, [] { RunSolutionPage(new CCurveSolveSpiral(JobHandle::OpenJob())); }).ChecksMode();
}

}  // namespace corvane
