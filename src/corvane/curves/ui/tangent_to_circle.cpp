/*
 * Solves a common tangent of two circles and shows it on the map and in the results.
 * DoDataExchange ties the rows to the members, and Solve drives the rest in a fixed order: read
 * the rows, look up both centres, get the two tangent points, store them, then draw and list them.
 * One array of two points carries the work from storing on: its stored records decide how a point
 * is shown, and the names and store choices for the next solution are copied back from it. The
 * kind of tangent outlives the page through KindOfTheRun.
 */
#include "corvane/curves/ui/tangent_to_circle.h"

#include "corvane/core/units.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1841};
constexpr ControlId kKind{1136};
constexpr ControlId kFirstCentre{1142};
constexpr ControlId kFirstRadius{1140};
constexpr ControlId kFirstPoint{1135};
constexpr ControlId kSecondCentre{542};
constexpr ControlId kSecondRadius{543};
constexpr ControlId kSecondPoint{544};
constexpr ControlId kSolve{475};

constexpr TextId kTitle{1171};
// Solve casts the list's index straight to CircleTangentKind, so these names must stay in the
// order of that enumeration's values.
constexpr TextId kKindNames[] = {TextId{1853}, TextId{3284}, TextId{2017}, TextId{3283}};
constexpr TextId kSameNames{2892};
constexpr TextId kNoTangent{2172};
constexpr TextId kTangentPoint{1330};
constexpr TextId kFirstPointLabel{2449};
constexpr TextId kSecondPointLabel{2596};
constexpr TextId kTangentLength{3212};

constexpr ColorRef kCircleColour = MakeColor(0, 0, 255);
constexpr ColorRef kTangentColour = MakeColor(255, 0, 0);
constexpr int kLineWidth = 2;
// In the display unit, not in metres: the constructor converts it, so with feet on display the
// rows start at 100 and the members at 30.48.
constexpr double kDefaultRadiusUnits = 100.0;

/// Offered again by the next page of the program's run.
int& KindOfTheRun() {
  // Made on the first call and kept after a page closes. The reference lets the constructor read
  // the kind and Solve assign it.
  static framework::RunMemory<int> kind;
  return *kind;
}

/// A circle as two half arcs.
std::unique_ptr<CPolyRecord> Circle(const CLocation& centre, double radius) {
  // The two points lie on opposite sides of the centre, so two left-turning arcs, there and back,
  // close the circle.
  const CLocation west = centre.PointAtDirectionDistance(kPi, radius, false);
  const CLocation east = centre.PointAtDirectionDistance(0, radius, false);
  auto circle = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  circle->AppendSegment(std::make_unique<CArcSegment>(west, centre, east, Turn::Left));
  circle->AppendSegment(std::make_unique<CArcSegment>(east, centre, west, Turn::Left));
  return circle;
}

}  // namespace

CTangentToCircle::CTangentToCircle(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_kind(KindOfTheRun()),
      m_firstRadius(DisplayDistanceToMeters(kDefaultRadiusUnits)),
      m_secondRadius(DisplayDistanceToMeters(kDefaultRadiusUnits)) {
  HideLiveButtons({&m_firstRadiusRow, &m_secondRadiusRow});
  // A point may also be made where the map snaps to a line of the job or of a base map.
  for (CCompoundControl* row : {&m_firstCentreRow, &m_secondCentreRow}) row->m_bMapPickBaseMaps = true;
  QString* names[] = {&m_firstName, &m_secondName};
  ProposeStoreNames(Job().Document(), names);
  OnClick(kSolve, [this] { Solve(); });
}

CTangentToCircle::~CTangentToCircle() = default;

QString CTangentToCircle::GetTitle() const {
  return LoadResourceString(kTitle);
}

std::vector<StoreNameRow> CTangentToCircle::StoreNameRows() {
  return {{m_firstPointRow, m_firstName}, {m_secondPointRow, m_secondName}};
}

void CTangentToCircle::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ComboIndex(dx, kKind, m_kind);
  DDX_CompoundText(dx, kFirstCentre, m_firstCentreRow, m_firstCentre);
  DDX_CompoundDouble(dx, kFirstRadius, m_firstRadiusRow, m_firstRadius);
  DDX_CompoundStorePoint(dx, kFirstPoint, m_firstPointRow, m_firstName, m_storeFirst);
  DDX_CompoundText(dx, kSecondCentre, m_secondCentreRow, m_secondCentre);
  DDX_CompoundDouble(dx, kSecondRadius, m_secondRadiusRow, m_secondRadius);
  DDX_CompoundStorePoint(dx, kSecondPoint, m_secondPointRow, m_secondName, m_storeSecond);
}

void CTangentToCircle::OnInitDialog() {
  auto& kinds = Item<CCustomComboBox>(kKind);
  // The names go in before the base class initialises the page, so that an index set by
  // DoDataExchange finds its entry in the list.
  for (const TextId name : kKindNames) kinds.AddString(LoadResourceString(name));
  CSolutionInput::OnInitDialog();
}

void CTangentToCircle::Solve() {
  // Cleared before anything is checked, so that no early return below leaves an old solution
  // beside new input.
  ClearSolution(*this);
  if (!UpdateData()) return;
  // Only names and store choices matter for this check; the locations stay empty because the
  // tangent is not solved yet.
  const CurvePointToStore named[] = {{m_firstName, {}, {}, m_storeFirst}, {m_secondName, {}, {}, m_storeSecond}};
  if (HasRepeatedName(named) &&
      MessageBoxByIdType(kSameNames, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes)
    return;
  SaveControlStates();
  // Remembered once the input is accepted, even if these circles turn out to have no such tangent.
  KindOfTheRun() = m_kind;

  const CPointRecord* first = JobPointWithPosition(Job().Document(), m_firstCentre);
  if (!first) return;
  const CPointRecord* second = JobPointWithPosition(Job().Document(), m_secondCentre);
  if (!second) return;
  const CLocation firstCentre = first->GetGridLocation();
  const CLocation secondCentre = second->GetGridLocation();
  const std::optional<CircleTangent> tangent = TangentToCircles(firstCentre, m_firstRadius, secondCentre,
                                                                m_secondRadius, static_cast<CircleTangentKind>(m_kind));
  // Not every pair of circles has every kind. With radii 10 and 2, outer tangents need centres at
  // least 8 apart and inner ones at least 12: centres 10 apart give outer tangents only, centres 3
  // apart give none.
  if (!tangent) {
    MessageBoxById(kNoTangent);
    return;
  }

  const CWaitCursor wait;
  CurvePointToStore points[] = {{m_firstName, tangent->onFirst, kTangentPoint, m_storeFirst},
                                {m_secondName, tangent->onSecond, kTangentPoint, m_storeSecond}};
  // When storing fails nothing is drawn or listed, and the names and store choices in the rows
  // stay as they were.
  if (!StoreCurvePoints(points)) return;

  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    map->AddPreviewSet(Circle(firstCentre, m_firstRadius), kCircleColour, kLineWidth);
    map->AddPreviewSet(Circle(secondCentre, m_secondRadius), kCircleColour, kLineWidth);
    map->AddPreviewPoint(const_cast<CPointRecord&>(*first));
    map->AddPreviewPoint(const_cast<CPointRecord&>(*second));
    map->AddPreviewLine(std::make_unique<CLineSegment>(tangent->onFirst, tangent->onSecond), kTangentColour,
                        kLineWidth);
    for (const CurvePointToStore& point : points) {
      point.stored ? map->AddPreviewPoint(*point.stored) : DrawLabelledLocation(*map, point.location, kTangentPoint);
    }
  }
  if (CResultListControl* results = GetResultList()) {
    // Matched to the points by index, so both arrays must keep the first circle's point first.
    const TextId unstoredLabels[] = {kFirstPointLabel, kSecondPointLabel};
    for (int index = 0; index < 2; ++index) {
      const CurvePointToStore& point = points[index];
      results->AddCoordinatesLines(point.stored ? point.stored->GetName() : LoadResourceString(unstoredLabels[index]),
                                   point.location);
      results->AddBlankLine();
    }
    results->AddAzimuthBearingLines(tangent->onFirst.InverseTo(tangent->onSecond).direction);
    results->AddGridGroundDistanceLine(kTangentLength, tangent->onFirst.HorizontalDistanceTo(tangent->onSecond),
                                       firstCentre);
  }
  // The renewed names and store choices land in the array. They must be copied to the members
  // before LoadControls, or the rows would go on showing the names just used.
  RenewStoreNames(Job().Document(), points);
  m_firstName = points[0].name;
  m_secondName = points[1].name;
  m_storeFirst = points[0].store;
  m_storeSecond = points[1].store;
  LoadControls();
  ShowSolution(*this, true);
}

Param CTangentToCircle::OnChildRequest(Param request, Param /*unused*/) {
  // About the first centre: the ground distances typed here are scaled to the grid there.
  if (!UpdateDataWithMode(false)) return 0;
  return AnswerScaleRequestAtPoint(Job().Document(), request, m_firstCentre);
}

}  // namespace corvane
