/*
 * Runs a circular curve from a job point along a given direction, stores its PT and radius point
 * when asked, and draws and lists the result. SolveCurve turns the two curve rows into a solved
 * curve for two callers: ShowArcDirections, which keeps the direction row in step with edits, and
 * Solve, which places the curve through TraverseCurve. OnInitDialog puts a handed curve and start
 * point into the rows. Once a PT has been stored it becomes the next start point, so that curves
 * can be chained.
 */
#include "corvane/curves/ui/curve_traverse_arc.h"

#include "corvane/core/units.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1843};
constexpr ControlId kStart{631};
constexpr ControlId kDirection{636};
constexpr ControlId kTurn{633};
constexpr ControlId kFirstPart{533};
constexpr ControlId kSecondPart{535};
constexpr ControlId kPt{599};
constexpr ControlId kRadiusPoint{551};
constexpr ControlId kSolve{475};

constexpr TextId kTitle{1170};
constexpr TextId kNoCurve{2014};
constexpr TextId kSameNames{2892};
constexpr TextId kPtLabel{3227};
constexpr TextId kRadiusPointLabel{1664};

/// A degree of curve is measured on 100 of the job's distance units.
constexpr double kDefaultRadiusUnits = 100.0;

/// The traverse's curve in place: from its PC along the back tangent, turning as it is told.
PlacedCurve TraverseCurve(const CLocation& pc, double backTangent, Turn turn, const CurveSolver& curve) {
  // Directions grow to the left, so the radius point lies a quarter turn to the left or right of
  // the back tangent, and the PC swings about it by delta with the same sign. For a left turn with
  // a radius of 100 and a delta of 90 degrees, the radius point is 100 to the left of the PC, and
  // the PT is 100 ahead and 100 to the left.
  const double side = turn == Turn::Left ? 1.0 : -1.0;
  const CLocation radiusPoint = pc.PointAtDirectionDistance(backTangent + side * kHalfPi, curve.radius);
  CLocation pt = pc;
  pt.RotateAbout(radiusPoint, side * curve.delta);
  return PlaceCurve(pc, radiusPoint, pt, turn, curve);
}

}  // namespace

// Until a caller hands over a curve, m_handed stands for a radius of 100 display units and a delta
// of 90 degrees. m_first is initialised from it, so m_handed has to be declared before m_first in
// the class.
CCurveTraverseArc::CCurveTraverseArc(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_handed{.extentPart = ArcExtentPart::Delta,
               .curvatureValue = DisplayDistanceToMeters(kDefaultRadiusUnits),
               .extentValue = kHalfPi},
      m_direction(DisplayAzimuthToDirection(0.0)),
      m_first(m_handed.curvatureValue),
      m_second(kHalfPi) {
  // A point may also be made where the map snaps to a line of the job or of a base map.
  m_startRow.m_bMapPickBaseMaps = true;
  QString* names[] = {&m_ptName, &m_radiusPointName};
  ProposeStoreNames(Job().Document(), names);
  OnClick(kSolve, [this] { Solve(); });
  OnMessage(kMsgRowEdited, [this] { ShowArcDirections(); });
  // A part of the curve stepped on to another of its kinds is another curve.
  OnMessage(kMsgRowCommand, [this] { ShowArcDirections(); });
}

CCurveTraverseArc::~CCurveTraverseArc() = default;

QString CCurveTraverseArc::GetTitle() const {
  return LoadResourceString(kTitle);
}

std::vector<StoreNameRow> CCurveTraverseArc::StoreNameRows() {
  return {{m_ptRow, m_ptName}, {m_radiusPointRow, m_radiusPointName}};
}

void CCurveTraverseArc::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundText(dx, kStart, m_startRow, m_startName);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
  DDX_CompoundFlag(dx, kTurn, m_turnRow, m_turnsLeft);
  DDX_CompoundDouble(dx, kFirstPart, m_firstRow, m_first);
  DDX_CompoundDouble(dx, kSecondPart, m_secondRow, m_second);
  DDX_CompoundStorePoint(dx, kPt, m_ptRow, m_ptName, m_storePt);
  DDX_CompoundStorePoint(dx, kRadiusPoint, m_radiusPointRow, m_radiusPointName, m_storeRadiusPoint);
}

void CCurveTraverseArc::OnInitDialog() {
  // Copied before the base call, which brings the rows back as the last solve left them and could
  // replace the start point handed over.
  const QString handedStart = m_startName;
  CSolutionInput::OnInitDialog();
  // The handed curve and start point show in their rows; the other rows are as the last solve left them.
  if (!handedStart.isEmpty()) {
    m_startRow.m_strText = handedStart;
    m_startRow.LoadControls();
  }
  const std::optional<CurveSolver> curve = CurveHandover{.parts = m_handed}.Solve();
  // A handed definition that gives no curve leaves the rows as they were restored.
  if (!curve) return;
  m_firstRow.SetFromCurve(*curve, m_handed.curvaturePart);
  m_secondRow.SetFromCurve(*curve, m_handed.extentPart);
  m_first = m_handed.curvatureValue;
  m_second = m_handed.extentValue;
  ShowHandedValue(m_firstRow, m_first);
  ShowHandedValue(m_secondRow, m_second);
  m_directionRow.SetTurnData(curve->delta, m_turnRow.m_bChoice);
}

// The kinds come from the rows but the values from the caller, since Solve has them in members
// while ShowArcDirections takes them straight from the rows.
std::optional<CurveSolver> CCurveTraverseArc::SolveCurve(double first, double second) const {
  CurveSolver curve;
  if (const auto part = CurvaturePartOfKind(m_firstRow.GetValueKind())) GiveCurvature(curve, *part, first);
  GiveExtent(curve, ExtentPartOfKind(m_secondRow.GetValueKind()), second);
  if (!curve.Solve()) return std::nullopt;
  return curve;
}

// Runs on row edits and row commands, so it shows no message of its own. Rows that cannot be read,
// or parts that give no curve, leave the direction row with its previous turn data.
void CCurveTraverseArc::ShowArcDirections() {
  // The curve's own rows alone: the start point may not be keyed yet.
  if (!ReadRowsQuietly({&m_firstRow, &m_secondRow, &m_turnRow})) return;
  if (const std::optional<CurveSolver> curve = SolveCurve(m_firstRow.m_dValue, m_secondRow.m_dValue))
    m_directionRow.SetTurnData(curve->delta, m_turnRow.m_bChoice);
}

void CCurveTraverseArc::Solve() {
  ClearSolution(*this);
  if (!UpdateData()) return;
  // The PT is entry 0 and the radius point entry 1 throughout this method. Their locations stay
  // empty until the curve is placed, as the check for repeated names comes first.
  CurvePointToStore points[] = {{m_ptName, {}, kPtLabel, m_storePt},
                                {m_radiusPointName, {}, kRadiusPointLabel, m_storeRadiusPoint}};
  // Using one name for both points needs the surveyor's consent; any answer but yes leaves before
  // anything is solved or stored.
  if (HasRepeatedName(points) &&
      MessageBoxByIdType(kSameNames, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes)
    return;
  const CPointRecord* start = JobPointWithPosition(Job().Document(), m_startName);
  if (!start) return FocusDlgItem(kStart);
  const CWaitCursor wait;
  // Saved before solving, so the entries are kept even when they give no curve.
  SaveControlStates();

  const std::optional<CurveSolver> solved = SolveCurve(m_first, m_second);
  if (!solved) {
    MessageBoxById(kNoCurve);
    return;
  }
  const CurveSolver& curve = *solved;
  const Turn turn = LeftIf(m_turnsLeft);
  // The direction row needs the delta and the turn before it is asked for the tangent, so this
  // call must come before GetTangent. The back tangent is taken from the row, not from
  // m_direction.
  m_directionRow.SetTurnData(curve.delta, m_turnsLeft);
  const double backTangent = m_directionRow.GetTangent();
  const CLocation pc = start->GetGridLocation();
  const PlacedCurve placed = TraverseCurve(pc, backTangent, turn, curve);
  points[0].location = placed.pt;
  points[1].location = placed.radiusPoint;
  // Storing comes before drawing so that the map can show the new records. A false result ends the
  // solve with nothing drawn or listed.
  if (!StoreCurvePoints(points)) return;
  // The next traverse starts where this one ended; `start` still points to this curve's own PC for
  // the drawing below.
  if (points[0].stored) m_startName = points[0].stored->GetName();

  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    DrawCurvePreview(*map, std::make_unique<CArcSegment>(placed.pc, placed.radiusPoint, placed.pt, placed.turn));
    // The arrow shows the way in: it begins one radius behind the PC, at the back tangent turned
    // by 180 degrees, and ends on the PC.
    DrawDirectionArrow(*map, pc.PointAtDirectionDistance(backTangent + kPi, curve.radius), pc);
    DrawConstructionLine(*map, placed.pc, placed.pt);
    map->AddPreviewPoint(const_cast<CPointRecord&>(*start));
    for (const CurvePointToStore& point : points) {
      point.stored ? map->AddPreviewPoint(*point.stored)
                   : DrawLabelledLocation(*map, point.location, point.description);
    }
  }
  if (CResultListControl* results = GetResultList()) {
    using enum CurveLine;
    AddCurveLines(*results, curve,
                  {.back = placed.pcTangent, .ahead = placed.ptTangent, .chord = placed.chordDirection},
                  {BackTangent, AheadTangent, ChordDirection});
    results->AddCoordinatesLines(LoadResourceString(kPtLabel), placed.pt);
    results->AddCoordinatesLines(LoadResourceString(kRadiusPointLabel), placed.radiusPoint);
    results->AddBlankLine();
    AddCurveLines(*results, curve, {},
                  {Radius, Length, Chord, DegreeArc, DegreeChord, Delta, Tangent, External, MiddleOrdinate, SegmentArea,
                   SectorArea, FilletArea},
                  placed.pc);
  }

  RenewStoreNames(Job().Document(), points);
  // RenewStoreNames works on the array, so names and store choices are copied back to the members
  // before LoadControls shows them.
  std::tie(m_ptName, m_radiusPointName) = std::tie(points[0].name, points[1].name);
  std::tie(m_storePt, m_storeRadiusPoint) = std::tie(points[0].store, points[1].store);
  m_firstRow.SetFromCurve(curve);
  m_secondRow.SetFromCurve(curve);
  LoadControls();
  ShowSolution(*this, true);
}

Param CCurveTraverseArc::OnChildRequest(Param request, Param /*unused*/) {
  // At the start point: the ground distances typed here are scaled to the grid there.
  if (!UpdateDataWithMode(false)) return 0;
  return AnswerScaleRequestAtPoint(Job().Document(), request, m_startName);
}

}  // namespace corvane
