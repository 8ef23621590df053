/*
 * Computes one clothoid from a known end, then stores, draws and lists the result. Solve is the
 * centre: it reads the rows into the members, has SolveSpiral turn radius and length into figures,
 * lays these from the known point with TraverseSpiral, and shows the renewed names through
 * LoadControls. The choice between TS and CS runs through all of it: the labels, the name of the
 * computed end, the sense of the drawn segment and the construction lines. SetSpiral has to come
 * before the page opens, because OnInitDialog acts on the flag that it sets.
 */
#include "corvane/curves/ui/curve_traverse_spiral.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/spiral_figures.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2021};
constexpr ControlId kRadius{484};
constexpr ControlId kLength{645};
constexpr ControlId kDirection{636};
constexpr ControlId kKnown{983};
constexpr ControlId kCsKnownRadio{1170};
constexpr ControlId kTsKnownRadio{1171};
constexpr ControlId kRightRadio{641};
constexpr ControlId kEnd{1166};
constexpr ControlId kTangentPoint{1164};
constexpr ControlId kSolve{475};

constexpr TextId kTitle{1830};
constexpr TextId kTsLabel{2165};
constexpr TextId kTsDirectionLabel{2766};
constexpr TextId kScStoreLabel{2909};
constexpr TextId kCsLabel{3277};
constexpr TextId kCsDirectionLabel{2765};
constexpr TextId kStStoreLabel{2908};
constexpr TextId kScName{2164};
constexpr TextId kStName{2163};
constexpr TextId kTangentPointName{1833};
constexpr TextId kSameNames{2892};
constexpr TextId kTangentAtStart{1848};
constexpr TextId kTangentAtEnd{1500};

// In the surveyor's display units; the constructor converts it to meters, in which the members are
// kept.
constexpr double kDefaultUnits = 100.0;

/// With a station set up, the spiral most likely runs on along the line from the backsight through the station;
/// otherwise it starts towards azimuth 0.
double InitialDirection(const JobHandle& job) {
  // Half a turn reverses the backsight, and mod2PI brings the sum back into one turn: 3 pi / 2
  // becomes 5 pi / 2 and then pi / 2. A conventional job without a backsight falls through to the
  // default below.
  if (job.Settings().IsConventionalMode()) {
    if (const double backsight = job.Setup().GetBacksightAzimuth(); IsSet(backsight)) return mod2PI(backsight + kPi);
  }
  return DisplayAzimuthToDirection(0.0);
}

}  // namespace

CCurveTraverseSpiral::CCurveTraverseSpiral(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_radius(DisplayDistanceToMeters(kDefaultUnits)),
      m_length(DisplayDistanceToMeters(kDefaultUnits)),
      m_direction(InitialDirection(job)) {
  HideLiveButtons({&m_radiusRow, &m_lengthRow, &m_directionRow});
  // The known point may also be made where the map snaps to a line of the job or of a base map.
  m_knownRow.m_bMapPickBaseMaps = true;
  // ProposeStoreNames works on the members through these pointers, so the proposals are in place
  // before the rows first show them.
  QString* names[] = {&m_endName, &m_tangentName};
  ProposeStoreNames(Job().Document(), names);
  OnClick(kSolve, [this] { Solve(); });
  OnClick(kCsKnownRadio, [this] { OnKindChanged(); });
  OnClick(kTsKnownRadio, [this] { OnKindChanged(); });
}

CCurveTraverseSpiral::~CCurveTraverseSpiral() = default;

void CCurveTraverseSpiral::SetSpiral(double length, double radius) {
  m_length = length;
  m_radius = radius;
  m_direction = 0.0;
  // Tells OnInitDialog to show m_direction again, since the direction row stays persistent and may
  // have loaded a remembered value over it.
  m_handed = true;
  // The handed spiral is neither replaced by the remembered one nor remembered.
  m_radiusRow.m_bPersist = false;
  m_lengthRow.m_bPersist = false;
}

QString CCurveTraverseSpiral::GetTitle() const {
  return LoadResourceString(kTitle);
}

std::vector<StoreNameRow> CCurveTraverseSpiral::StoreNameRows() {
  return {{m_endRow, m_endName}, {m_tangentRow, m_tangentName}};
}

void CCurveTraverseSpiral::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  // The value is the button's place in its group, counted from the one named here, so the enums
  // KnownPoint and TurnChoice must keep the order of the buttons.
  DDX_Radio(dx, kCsKnownRadio, m_knownPoint);
  DDX_Radio(dx, kRightRadio, m_turn);
  DDX_CompoundDouble(dx, kRadius, m_radiusRow, m_radius);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
  DDX_CompoundText(dx, kKnown, m_knownRow, m_knownName);
  DDX_CompoundStorePoint(dx, kEnd, m_endRow, m_endName, m_storeEnd);
  DDX_CompoundStorePoint(dx, kTangentPoint, m_tangentRow, m_tangentName, m_storeTangent);
}

void CCurveTraverseSpiral::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  if (m_handed) {
    // The handed spiral runs on from grid east, whatever direction was remembered; the other rows are as remembered.
    ShowHandedValue(m_directionRow, m_direction);
  }
  // Comes last because it reads the radio button, whose state must already be set.
  OnKindChanged();
}

void CCurveTraverseSpiral::OnKindChanged() {
  // Asks the button itself, since m_knownPoint takes a new choice only at the next data exchange.
  const bool tsKnown = IsDlgButtonChecked(kTsKnownRadio);
  Item<CCompoundControl>(kKnown).SetLabel(LoadResourceString(tsKnown ? kTsLabel : kCsLabel));
  Item<CCompoundControl>(kDirection).SetLabel(LoadResourceString(tsKnown ? kTsDirectionLabel : kCsDirectionLabel));
  Item<CCompoundControl>(kEnd).SetLabel(LoadResourceString(tsKnown ? kScStoreLabel : kStStoreLabel));
}

void CCurveTraverseSpiral::Solve() {
  // The old result goes first, so that none of the early returns below leaves it standing beside
  // changed input.
  ClearSolution(*this);
  if (!UpdateData()) return;
  const SpiralSolution solved = SolveSpiral(m_radius, m_length);
  // Two failures are kept apart: a radius or length outside the tolerances sends the surveyor back
  // to the row at fault, while a spiral without figures is reported only after the rows are saved.
  if (!solved.passedTolerances) {
    MessageBoxById(solved.error);
    return FocusDlgItem(solved.errorIsRadius ? kRadius : kLength);
  }
  const bool tsKnown = m_knownPoint == kTsKnown;
  const TextId endName = tsKnown ? kScName : kStName;
  // Index 0 is the computed end and index 1 the tangent point down to the end of this method. The
  // locations stay empty until the traverse is known.
  CurvePointToStore points[] = {{m_endName, {}, endName, m_storeEnd},
                                {m_tangentName, {}, kTangentPointName, m_storeTangent}};
  if (HasRepeatedName(points) &&
      MessageBoxByIdType(kSameNames, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes)
    return;
  if (!Job().Document().GetPointDatabase().FindPointByName(m_knownName)) return FocusDlgItem(kKnown);
  const CPointRecord* known = JobPointWithPosition(Job().Document(), m_knownName);
  if (!known) return FocusDlgItem(kKnown);
  // The rows are remembered also for a spiral that turns out too sharp.
  SaveControlStates();
  if (!solved.figures) {
    MessageBoxById(solved.error);
    return;
  }

  const SpiralFigures& spiral = *solved.figures;
  const Turn turn = m_turn == kTurnsLeft ? Turn::Left : Turn::Right;
  const CLocation start = known->GetGridLocation();
  // The direction is the tangent at the known point in both cases. From a TS the curvature grows
  // from zero up to the SC; from a CS it falls to zero at the ST.
  const SpiralTraverse traverse = TraverseSpiral(spiral, start, m_direction, turn, tsKnown);
  points[0].location = traverse.end;
  points[1].location = traverse.tangent;
  if (!StoreCurvePoints(points)) return;
  const CWaitCursor wait;
  // This chains the traverses: LoadControls below shows the stored end as the next known point. An
  // end that was not stored leaves the known point as it was.
  if (points[0].stored) m_knownName = points[0].stored->GetName();

  // Built even when there is no map, because the result list takes the direction at the far end
  // from it; the map gets a copy.
  const CCvSpiralSegment drawn(SpiralKind::Clothoid, start, m_direction, spiral.length, spiral.radius,
                               tsKnown ? SpiralSense::Entry : SpiralSense::Exit, turn);
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    map->AddPreviewPoint(const_cast<CPointRecord&>(*known));
    DrawCurvePreview(*map, std::make_unique<CCvSpiralSegment>(drawn));
    DrawConstructionLine(*map, start, traverse.tangent);
    DrawConstructionLine(*map, traverse.end, traverse.tangent);
    // Both branches reach the point where the tangents at the two ends cross, and a zero tangent
    // or sine would divide by zero. With theta 0.5, x 97.53 and y 16.37, it lies 97.53 - 16.37 /
    // 0.5463 = 67.56 along the tangent from a TS, but 16.37 / 0.4794 = 34.15 from a CS.
    if (tsKnown && std::tan(spiral.theta) != 0.0) {
      DrawConstructionLine(*map,
                           start.PointAtDirectionDistance(m_direction, spiral.x - spiral.y / std::tan(spiral.theta)),
                           traverse.end);
    } else if (!tsKnown && std::sin(spiral.theta) != 0.0) {
      DrawConstructionLine(*map, start, start.PointAtDirectionDistance(m_direction, spiral.y / std::sin(spiral.theta)));
    }
    // A point that was not stored has no record to draw, so its location is marked with its
    // description instead.
    for (const CurvePointToStore& point : points) {
      point.stored ? map->AddPreviewPoint(*point.stored)
                   : DrawLabelledLocation(*map, point.location, point.description);
    }
  }
  if (CResultListControl* results = GetResultList()) {
    results->AddLine(kTangentAtStart);
    results->AddAzimuthBearingLines(m_direction);
    results->AddLine(kTangentAtEnd);
    results->AddAzimuthBearingLines(drawn.GetEndDirection());
    results->AddCoordinatesLines(LoadResourceString(endName), traverse.end);
    results->AddCoordinatesLines(LoadResourceString(kTangentPointName), traverse.tangent);
    results->AddBlankLine();
    ListSpiral(*results, spiral, start);
  }

  // Names and store choices come back through `points`, so they are copied to the members before
  // LoadControls writes the rows.
  RenewStoreNames(Job().Document(), points);
  std::tie(m_endName, m_tangentName) = std::tie(points[0].name, points[1].name);
  std::tie(m_storeEnd, m_storeTangent) = std::tie(points[0].store, points[1].store);
  LoadControls();
  ShowSolution(*this, true);
}

// Gives 0 when the data exchange fails, so no scale is worked out from a point name that may be
// out of date.
Param CCurveTraverseSpiral::OnChildRequest(Param request, Param /*unused*/) {
  // At the known point: the ground distances typed here are scaled to the grid there.
  if (!UpdateDataWithMode(false)) return 0;
  return AnswerScaleRequestAtPoint(Job().Document(), request, m_knownName);
}

}  // namespace corvane
