/*
 * Fits a circular arc into the corner at a job point, given the directions from there towards both
 * of its ends and one size. Solve carries the whole path: rows to members, directions to a central
 * angle, angle and size to a curve, curve to placed points, then storing, drawing, listing and the
 * handover for staking. The Solve button and the curve commands both run it. m_solved is emptied
 * at its start and filled only at its end, so a failed solve leaves the commands no curve to work
 * from.
 */
#include "corvane/curves/ui/known_pi_and_tangents.h"

#include <algorithm>

#include "corvane/core/units.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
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

constexpr DialogId kLayout{1837};
constexpr ControlId kPi{592};
constexpr ControlId kTowardsPt{594};
constexpr ControlId kTowardsPc{593};
constexpr ControlId kPart{595};
constexpr ControlId kPc{596};
constexpr ControlId kRadiusPoint{551};
constexpr ControlId kPt{599};
constexpr ControlId kSolve{475};

constexpr TextId kTitle{1172};
constexpr TextId kSameNames{2892};
constexpr TextId kNoCurve{1331};
constexpr TextId kPcLabel{2599};
constexpr TextId kRadiusPointLabel{1664};
constexpr TextId kPtLabel{3227};

constexpr TextId kBackAzimuth{3285};
constexpr TextId kBackBearing{1174};
constexpr TextId kAheadAzimuth{3286};
constexpr TextId kAheadBearing{1175};

// In display units, and meant as a radius; the constructor converts it to meters.
constexpr double kDefaultRadiusUnits = 100.0;

}  // namespace

CKnownPIandTangents::CKnownPIandTangents(const JobHandle& job)
    : CurvePage(job, kLayout), m_part(DisplayDistanceToMeters(kDefaultRadiusUnits)) {
  HideLiveButtons({&m_aheadRow, &m_backRow});
  // A point may also be made where the map snaps to a line of the job or of a base map.
  m_piRow.m_bMapPickBaseMaps = true;
  // The two tangents already fix the central angle, so a keyed delta could contradict them; the
  // tangent length takes its place as a choice.
  m_partRow.RemoveDeltaOption();
  m_partRow.AddTangentOption();
  QString* names[] = {&m_pcName, &m_radiusPointName, &m_ptName};
  ProposeStoreNames(Job().Document(), names);
  OnClick(kSolve, [this] { Solve(true); });
  OnCurveCommands(
      *this,
      [this]() -> std::optional<SolvedCurve> {
        // The solve reads the rows, so the start point is the one named now.
        Solve(false);
        // Solve returns nothing, so the emptied m_solved is what shows that it stopped early.
        if (!m_solved) return std::nullopt;
        return SolvedCurve{*m_solved, m_piName};
      },
      ArcExtentPart::Delta);
}

CKnownPIandTangents::~CKnownPIandTangents() = default;

QString CKnownPIandTangents::GetTitle() const {
  return LoadResourceString(kTitle);
}

std::vector<StoreNameRow> CKnownPIandTangents::StoreNameRows() {
  return {{m_pcRow, m_pcName}, {m_radiusPointRow, m_radiusPointName}, {m_ptRow, m_ptName}};
}

void CKnownPIandTangents::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundText(dx, kPi, m_piRow, m_piName);
  DDX_CompoundDouble(dx, kTowardsPt, m_aheadRow, m_towardsPt);
  DDX_CompoundDouble(dx, kTowardsPc, m_backRow, m_towardsPc);
  // m_part has no fixed meaning: the kind chosen in m_partRow says whether it is a radius, a
  // degree of curve or a tangent length, so the two must be read together.
  DDX_CompoundDouble(dx, kPart, m_partRow, m_part);
  DDX_CompoundStorePoint(dx, kPc, m_pcRow, m_pcName, m_storePc);
  DDX_CompoundStorePoint(dx, kRadiusPoint, m_radiusPointRow, m_radiusPointName, m_storeRadiusPoint);
  DDX_CompoundStorePoint(dx, kPt, m_ptRow, m_ptName, m_storePt);
}

void CKnownPIandTangents::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  // Nothing is solved yet, so the commands that need a curve start disabled.
  EnableCurveCommands(*this, false);
  // Both rows hold directions that lead away from the PI: the back row towards the PC, the ahead
  // row towards the PT. The labels replace the general ones for azimuth and bearing.
  m_backRow.SetOptionLabels({LoadResourceString(kBackAzimuth), LoadResourceString(kBackBearing)});
  m_aheadRow.SetOptionLabels({LoadResourceString(kAheadAzimuth), LoadResourceString(kAheadBearing)});
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->LinkToDocumentScale(false);
}

void CKnownPIandTangents::Solve(bool showResults) {
  // The old curve is dropped before the rows are read, so that any return below leaves the
  // commands disabled and without a curve.
  m_solved.reset();
  EnableCurveCommands(*this, false);
  ClearSolution(*this);
  if (!UpdateData()) return;
  const CPointRecord* pi = Job().Document().GetPointDatabase().FindPointByName(m_piName);
  if (pi && !CheckPointHasPosition(pi->GetGridLocation(), m_piName)) return FocusDlgItem(kPi);
  if (!pi) return FocusDlgItem(kPi);

  // The order PC, radius point, PT is relied on below, where locations, names and store choices
  // are matched by index. The locations are filled in after the curve is placed.
  CurvePointToStore points[] = {{m_pcName, {}, kPcLabel, m_storePc},
                                {m_radiusPointName, {}, kRadiusPointLabel, m_storeRadiusPoint},
                                {m_ptName, {}, kPtLabel, m_storePt}};
  if (HasRepeatedName(points) &&
      MessageBoxByIdType(kSameNames, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes)
    return;

  const CWaitCursor wait;
  // The rows are remembered before the curve is tried, so input that gives no curve is kept too.
  SaveControlStates();
  // The central angle is what the directions lack of half a turn: tangents 120 degrees apart at
  // the PI give a delta of 60 degrees. Directions that give no angle are reported here, before the
  // solver runs.
  const TangentsAngle angle = DeltaFromTangents(m_towardsPc, m_towardsPt);
  if (angle.error != TextId{}) {
    MessageBoxById(angle.error);
    return FocusDlgItem(kTowardsPt);
  }
  CurveSolver curve;
  curve.SetDelta(angle.delta);
  // The tangent length is handled by itself because it is not a measure of curvature. A kind that
  // fits neither branch leaves the solver with the delta alone.
  if (m_partRow.GetValueKind() == ScrollItemType::Tangent) {
    curve.SetTangent(m_part);
  } else if (const auto part = CurvaturePartOfKind(m_partRow.GetValueKind())) {
    GiveCurvature(curve, *part, m_part);
  }
  // Tangents all but in line meet so far off that the curve gives no tangent length to place its ends by.
  if (!curve.Solve() || !IsSet(curve.tangent)) {
    MessageBoxById(kNoCurve);
    return;
  }

  // The PC and the PT lie one tangent length from the PI along their directions. With radius 100
  // and delta 90 degrees that is 100 * tan(45) = 100 each way.
  const PlacedCurve placed = CurveAtIntersection(pi->GetGridLocation(), m_towardsPc, m_towardsPt, curve);
  points[0].location = placed.pc;
  points[1].location = placed.radiusPoint;
  points[2].location = placed.pt;
  // Must succeed before anything is drawn or handed over, because the code below uses the stored
  // records.
  if (!StoreCurvePoints(points)) return;

  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    DrawCurvePreview(*map, std::make_unique<CArcSegment>(placed.pc, placed.radiusPoint, placed.pt, placed.turn));
    // The preview takes a record that is not const, while `pi` is held as const.
    map->AddPreviewPoint(const_cast<CPointRecord&>(*pi));
    DrawConstructionLine(*map, placed.radiusPoint, placed.pt);
    DrawConstructionLine(*map, placed.radiusPoint, placed.pc);
    DrawConstructionLine(*map, placed.pi, placed.pt);
    DrawConstructionLine(*map, placed.pi, placed.pc);
    // The tangents run on past the curve's ends by its length.
    DrawConstructionLine(*map, placed.pt.PointAtDirectionDistance(m_towardsPt, curve.length), placed.pt);
    DrawConstructionLine(*map, placed.pc.PointAtDirectionDistance(m_towardsPc, curve.length), placed.pc);
    for (const CurvePointToStore& point : points) {
      point.stored ? map->AddPreviewPoint(*point.stored)
                   : DrawLabelledLocation(*map, point.location, point.description);
    }
  }
  if (CResultListControl* results = GetResultList()) {
    using enum CurveLine;
    AddCurveLines(*results, curve, {},
                  {Radius, Length, Chord, DegreeArc, DegreeChord, Delta, Tangent, External, MiddleOrdinate, SegmentArea,
                   SectorArea, FilletArea},
                  placed.pi);
  }

  CurveStakeHandover& handover = GetCurveStakeHandover();
  // The flags name the extra fields that come with the curve, and the three lines below fill
  // exactly these.
  handover.TakeCurve(curve, CurveStakeHandover::kBackTangent | CurveStakeHandover::kTurn | CurveStakeHandover::kPcName);
  // Left empty when the PC was not stored, as there is then no point of that name to start from.
  handover.pcName = points[0].stored ? points[0].stored->GetName() : QString();
  handover.backTangent = placed.pcTangent;
  handover.turnsRight = placed.turn == Turn::Right;

  RenewStoreNames(Job().Document(), points);
  // Has to follow RenewStoreNames and precede LoadControls, or the rows would show the names just
  // used.
  std::tie(m_pcName, m_radiusPointName, m_ptName) = std::tie(points[0].name, points[1].name, points[2].name);
  std::tie(m_storePc, m_storeRadiusPoint, m_storePt) = std::tie(points[0].store, points[1].store, points[2].store);
  // The part row gets the whole solved curve, not just the value that was keyed.
  m_partRow.SetFromCurve(curve);
  LoadControls();
  ShowSolution(*this, showResults);
  // Set only now, after every step that can stop the solve, and together with enabling the
  // commands.
  m_solved = curve;
  EnableCurveCommands(*this, true);
}

// The scale is taken at the point named in the row after the exchange; 0 is returned when the
// exchange fails.
Param CKnownPIandTangents::OnChildRequest(Param request, Param /*unused*/) {
  // At the PI: the ground distances typed here are scaled to the grid there.
  if (!UpdateDataWithMode(false)) return 0;
  return AnswerScaleRequestAtPoint(Job().Document(), request, m_piName);
}

}  // namespace corvane
