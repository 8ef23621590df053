/*
 * Finds a circular curve from three job points in one of two modes, which share their rows: the
 * first and second rows change meaning with m_mode, the PT row does not. Solve looks the points up
 * and gets a radius point and a turn in the mode's own way; from there one path solves, places,
 * stores, draws, lists and hands over the curve. m_solved is emptied at the start of Solve and set
 * near its end, so the curve commands, which run Solve themselves, can tell that it failed.
 */
#include "corvane/curves/ui/curve_through_points.h"

#include <optional>

#include "corvane/core/tolerances.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1839};
constexpr ControlId kPointsOnCurve{590};
constexpr ControlId kRadiusPointPcPt{591};
constexpr ControlId kFirst{547};
constexpr ControlId kSecond{546};
constexpr ControlId kPt{549};
constexpr ControlId kLarge{635};
constexpr ControlId kRadiusPoint{551};
constexpr ControlId kPiRow{1164};
constexpr ControlId kSolve{475};

constexpr TextId kTitle{3278};
constexpr TextId kPcLabel{3228};
constexpr TextId kRadiusPointRowLabel{1501};
constexpr TextId kOnCurveLabel{2597};
constexpr TextId kUnequalRadii{2914};
constexpr TextId kNoCurve{2173};
constexpr TextId kHalfCircleHasNoPi{4620};
constexpr TextId kRadiusPointLabel{1664};
constexpr TextId kPiLabel{3276};

/// The circle from the PC through the point on the curve to the PT; nothing for points in line or on one another.
std::optional<ThreePointCircle> CircleOnCurve(const CLocation& pc, const CLocation& onCurve, const CLocation& pt) {
  const std::optional<ThreePointCircle> circle = CircleThroughCurvePoints(pc, onCurve, pt);
  if (!circle) return std::nullopt;
  // The centre is measured back to the PC and the PT as a check: the two distances must agree, and
  // neither may be under kLengthTolerance.
  const double toPc = circle->radiusPoint.HorizontalDistanceTo(pc);
  const double toPt = circle->radiusPoint.HorizontalDistanceTo(pt);
  if (toPc < kLengthTolerance || toPt < kLengthTolerance || !IsNear(toPc, toPt)) return std::nullopt;
  return circle;
}

/// The turn about a given radius point that makes the arc from the PC to the PT the long or the short way round.
Turn TurnAbout(const CLocation& pc, const CLocation& radiusPoint, const CLocation& pt, bool large) {
  // The left and right sweeps add up to a full circle, so testing the left one settles both. With
  // a left sweep of 270 degrees and `large` false, leftIsLarge is true, the two differ and the
  // turn is right, sweeping 90. At exactly 180 degrees leftIsLarge is false, so the turn is left
  // unless `large` is set.
  const bool leftIsLarge = SweptAngle(pc, radiusPoint, pt, Turn::Left) > kPi;
  return leftIsLarge == large ? Turn::Left : Turn::Right;
}

}  // namespace

CThrough3Points::CThrough3Points(const JobHandle& job) : CurvePage(job, kLayout) {
  // A point may also be made where the map snaps to a line of the job or of a base map.
  for (CCompoundControl* row : {&m_firstRow, &m_secondRow, &m_ptRow}) row->m_bMapPickBaseMaps = true;
  QString* names[] = {&m_radiusPointName, &m_piName};
  ProposeStoreNames(Job().Document(), names);
  for (const ControlId choice : {kPointsOnCurve, kRadiusPointPcPt}) {
    OnClick(choice, [this] {
      // ShowMode goes by m_mode, so the new choice has to be read into it first.
      UpdateDataWithMode(false);
      ShowMode();
    });
  }
  OnClick(kSolve, [this] { Solve(true); });
  OnCurveCommands(
      *this,
      [this]() -> std::optional<SolvedCurve> {
        // The solve reads the rows, so the start point is the one named now.
        Solve(false);
        if (!m_solved) return std::nullopt;
        return SolvedCurve{*m_solved, m_firstName};
      },
      ArcExtentPart::Length);
}

CThrough3Points::~CThrough3Points() = default;

QString CThrough3Points::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CThrough3Points::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  EnableCurveCommands(*this, false);
  ShowMode();
}

std::vector<StoreNameRow> CThrough3Points::StoreNameRows() {
  return {{m_radiusPointRow, m_radiusPointName}, {m_piRow, m_piName}};
}

void CThrough3Points::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_Choice(dx, kPointsOnCurve, m_mode);
  DDX_CompoundText(dx, kFirst, m_firstRow, m_firstName);
  DDX_CompoundText(dx, kSecond, m_secondRow, m_secondName);
  DDX_CompoundText(dx, kPt, m_ptRow, m_ptName);
  DDX_CompoundFlag(dx, kLarge, m_largeRow, m_large);
  DDX_CompoundStorePoint(dx, kRadiusPoint, m_radiusPointRow, m_radiusPointName, m_storeRadiusPoint);
  DDX_CompoundStorePoint(dx, kPiRow, m_piRow, m_piName, m_storePi);
}

// Relabels the two shared rows and shows the one row that belongs to the mode. Three points on the
// curve already fix which way round it runs, so the large-arc choice appears only with a given
// radius point; storing the radius point is offered only where it is computed.
void CThrough3Points::ShowMode() {
  const bool onCurve = m_mode == Mode::PointsOnCurve;
  m_firstRow.SetLabel(LoadResourceString(onCurve ? kPcLabel : kRadiusPointRowLabel));
  m_secondRow.SetLabel(LoadResourceString(onCurve ? kOnCurveLabel : kPcLabel));
  ShowDlgItem(kLarge, !onCurve);
  ShowDlgItem(kRadiusPoint, onCurve);
}

void CThrough3Points::Solve(bool showResults) {
  m_solved.reset();
  EnableCurveCommands(*this, false);
  ClearSolution(*this);
  if (!UpdateData()) return;
  // What was typed comes back at the next opening, even when the points do not make a curve.
  SaveControlStates();
  const CPointRecord* firstPoint = JobPointWithPosition(Job().Document(), m_firstName);
  // A null point ends the solve here with no message from this method, and with the commands still
  // disabled.
  if (!firstPoint) return;
  const CPointRecord* secondPoint = JobPointWithPosition(Job().Document(), m_secondName);
  if (!secondPoint) return;
  const CPointRecord* ptPoint = JobPointWithPosition(Job().Document(), m_ptName);
  if (!ptPoint) return;
  const CWaitCursor wait;

  const bool onCurve = m_mode == Mode::PointsOnCurve;
  // The PC is the first row's point in one mode and the second row's in the other.
  const CPointRecord& pcPoint = onCurve ? *firstPoint : *secondPoint;
  const CLocation pc = pcPoint.GetGridLocation();
  const CLocation pt = ptPoint->GetGridLocation();
  CLocation radiusPoint;
  Turn turn = Turn::Left;
  if (onCurve) {
    const std::optional<ThreePointCircle> circle = CircleOnCurve(pc, secondPoint->GetGridLocation(), pt);
    if (!circle) {
      MessageBoxById(kNoCurve);
      return;
    }
    radiusPoint = circle->radiusPoint;
    turn = circle->turn;
  } else {
    radiusPoint = firstPoint->GetGridLocation();
    // No circular arc about the radius point can join the PC and the PT unless both lie equally
    // far from it; distances of 100 and 120, for example, are refused.
    if (!IsNear(radiusPoint.HorizontalDistanceTo(pc), radiusPoint.HorizontalDistanceTo(pt))) {
      MessageBoxById(kUnequalRadii);
      return;
    }
    turn = TurnAbout(pc, radiusPoint, pt, m_large);
  }

  CurveSolver curve;
  // The radius and the delta are enough for the solver: a radius of 100 and a sweep of 90 degrees
  // give a length of 157.08.
  curve.SetRadius(pc.HorizontalDistanceTo(radiusPoint));
  curve.SetDelta(SweptAngle(pc, radiusPoint, pt, turn));
  if (!curve.Solve()) {
    MessageBoxById(kNoCurve);
    return;
  }
  const PlacedCurve placed = PlaceCurve(pc, radiusPoint, pt, turn, curve);
  // A half circle has parallel tangents and so no PI. The request to store one is then dropped
  // with a message, and the rest of the solve goes on.
  const bool storePi = m_storePi && placed.pi.HasPosition();
  if (m_storePi && !storePi) MessageBoxById(kHalfCircleHasNoPi);
  // Each point has a prompt of its own.
  CurvePointToStore radius[] = {{m_radiusPointName, radiusPoint, kRadiusPointLabel, onCurve && m_storeRadiusPoint}};
  // m_storeRadiusPoint may still be set from the other mode, where its row shows, so the entry
  // also tests onCurve. A false result ends the solve before anything is drawn or handed over.
  if (!StoreCurvePoints(radius)) return;
  CurvePointToStore pi[] = {{m_piName, placed.pi, kPiLabel, storePi}};
  if (!StoreCurvePoints(pi)) return;

  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    DrawPlacedCurve(*map, placed);
    for (const CPointRecord* given : {firstPoint, secondPoint, ptPoint})
      map->AddPreviewPoint(const_cast<CPointRecord&>(*given));
    if (onCurve) {
      // A point stored just now is drawn from its job record, any other as a labelled location.
      radius[0].stored ? map->AddPreviewPoint(*radius[0].stored)
                       : DrawLabelledLocation(*map, radiusPoint, kRadiusPointLabel);
    }
    if (placed.pi.HasPosition())
      pi[0].stored ? map->AddPreviewPoint(*pi[0].stored) : DrawLabelledLocation(*map, placed.pi, kPiLabel);
  }
  if (CResultListControl* results = GetResultList()) AddPlacedCurveLines(*results, curve, placed);
  HandOverPlacedCurve(curve, placed, onCurve ? m_firstName : m_secondName);

  // The rows move on whether or not anything was stored.
  QString* names[] = {&m_radiusPointName, &m_piName};
  ProposeStoreNames(Job().Document(), names);
  // Cleared because the curve commands run Solve again: with the flags still set, each command
  // would ask to store the points once more. LoadControls then brings the rows into line with the
  // members.
  m_storeRadiusPoint = m_storePi = false;
  LoadControls();
  ShowSolution(*this, showResults);
  m_solved = curve;
  EnableCurveCommands(*this, true);
}

}  // namespace corvane
