/*
 * Intersects two sides, each a direction or a distance from a known point, then reports, draws
 * and, if asked, stores the result. DoDataExchange links the rows to the fields that Solve reads.
 * When there are two solutions, Solve shows both and holds back storing until a later run finds
 * the same two, which it checks against m_shownSolutions. A change between direction and distance
 * posts a message that leads to EnableOffsets.
 */
#include "corvane/cogo/ui/intersection_page.h"

#include <algorithm>

#include "corvane/cogo/intersection.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22300};
constexpr DialogId kSolutionChoiceLayout{22390};
constexpr ControlId kFirstPoint{631};
constexpr ControlId kFirstSide{401};
constexpr ControlId kFirstOffset{402};
constexpr ControlId kSecondPoint{686};
constexpr ControlId kSecondSide{403};
constexpr ControlId kSecondOffset{404};
constexpr ControlId kSolution{405};
constexpr ControlId kStore{551};

constexpr TextId kTitle{22300};
constexpr TextId kNoIntersection{22301};
constexpr TextId kSolutionLabels[] = {TextId{22302}, TextId{22303}};
constexpr TextId kAzimuthFrom{22304};
constexpr TextId kBearingFrom{22305};
constexpr TextId kDistanceFrom{22306};
constexpr TextId kDescription{22307};
constexpr TextId kChooseThenStore{22370};
constexpr TextId kStoredAs{22371};

IntersectionSide SideFrom(const CLocation& point, double value, bool isDistance, double offset) {
  using Kind = IntersectionSide::Kind;
  // A distance side leaves the offset out, so a value still standing in the disabled offset row
  // has no effect.
  if (isDistance) return {.point = point, .kind = Kind::Distance, .distance = value};
  return {.point = point, .kind = Kind::Direction, .direction = value, .offset = offset};
}

/// Whether the surveyor has seen these solutions offered, and so has chosen among them.
bool AreTheSame(const std::vector<CLocation>& solutions, const std::vector<CLocation>& shown) {
  // Count and order must match as well as position, because the surveyor's choice is kept as first
  // or second. Heights are not compared.
  return std::ranges::equal(solutions, shown, &CLocation::HorizontalEquals);
}

}  // namespace

void CIntersectionSideRow::OnOptionChanged(ScrollItemType option) {
  CCompoundDistanceDirectionControl::OnOptionChanged(option);
  // Sent after the base class has handled the change; the page answers by running EnableOffsets.
  PostToScreen(kMsgRowEdited);
}

CSolutionChoiceRow::CSolutionChoiceRow() : ChoiceRow(kSolutionChoiceLayout) {}

CIntersection::CIntersection(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {
  m_second.isDistance = true;
  QString* names[] = {&m_storeName};
  ProposeStoreNames(Job().Document(), names);
  OnMessage(kMsgRowEdited, [this] { EnableOffsets(); });
}

CIntersection::~CIntersection() = default;

void CIntersection::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kFirstPoint, m_firstRow, m_first.pointName);
  DDX_CompoundDistanceDirection(dx, kFirstSide, m_firstSideRow, m_first.value, m_first.isDistance);
  DDX_CompoundDouble(dx, kFirstOffset, m_firstOffsetRow, m_first.offset);
  DDX_CompoundText(dx, kSecondPoint, m_secondRow, m_second.pointName);
  DDX_CompoundDistanceDirection(dx, kSecondSide, m_secondSideRow, m_second.value, m_second.isDistance);
  DDX_CompoundDouble(dx, kSecondOffset, m_secondOffsetRow, m_second.offset);
  DDX_CompoundFlag(dx, kSolution, m_solutionRow, m_firstSolution);
  DDX_CompoundStorePoint(dx, kStore, m_storeRow, m_storeName, m_store);
}

void CIntersection::OnInitDialog() {
  CogoPage::OnInitDialog();
  EnableOffsets();
  // There is nothing to choose until Solve finds two solutions, and Solve then enables the row.
  EnableDlgItem(kSolution, false);
}

void CIntersection::EnableOffsets() {
  // An offset moves the line of a direction; a circle has none.
  EnableDlgItem(kFirstOffset, !m_firstSideRow.IsDistance());
  EnableDlgItem(kSecondOffset, !m_secondSideRow.IsDistance());
}

bool CIntersection::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const CPointRecord* firstPoint = PointWithPosition(m_first.pointName);
  const CPointRecord* secondPoint = firstPoint ? PointWithPosition(m_second.pointName) : nullptr;
  if (!secondPoint) return false;
  const std::vector<CLocation> solutions =
      Intersect(SideFrom(firstPoint->GetGridLocation(), m_first.value, m_first.isDistance, m_first.offset),
                SideFrom(secondPoint->GetGridLocation(), m_second.value, m_second.isDistance, m_second.offset));
  EnableDlgItem(kSolution, solutions.size() > 1);
  // Of two solutions, one is stored only once the surveyor has seen both and could choose.
  const bool chosenFromThese = solutions.size() < 2 || AreTheSame(solutions, m_shownSolutions);
  m_shownSolutions = solutions;
  if (solutions.empty()) {
    MessageBoxById(kNoIntersection);
    return false;
  }
  // The choice counts only when there are two: with the second chosen this gives 1, but a lone
  // solution gives 0 whatever the row says.
  const std::size_t chosen = solutions.size() > 1 && !m_firstSolution ? 1 : 0;
  // The store flag is held back until the choice is valid, so later code tests point[0].stored to
  // learn whether a point was made.
  CurvePointToStore point[] = {{m_storeName, solutions[chosen], kDescription, m_store && chosenFromThese}};
  if (!StoreComputedPoints(point)) return false;

  if (m_store && !chosenFromThese) {
    report.AddLine(kChooseThenStore);
    report.AddBlankLine();
  }
  for (std::size_t index = 0; index < solutions.size(); ++index) {
    if (index > 0) report.AddBlankLine();
    // There are two labels, so the loop relies on Intersect giving no more than two solutions.
    if (solutions.size() > 1) report.AddLine(kSolutionLabels[index]);
    if (index == chosen && point[0].stored) report.AddLine(kStoredAs, point[0].stored->GetName());
    report.AddCoordinatesLines({}, solutions[index]);
    // Both known points get a direction and a distance to the solution, whichever of the two was
    // keyed in for their side.
    for (const CPointRecord* known : {firstPoint, secondPoint}) {
      const QString name = known->GetName();
      const Inverse inverse = known->GetGridLocation().InverseTo(solutions[index]);
      report.AddDirectionLine(FormatResourceStringValue(kAzimuthFrom, name),
                              FormatResourceStringValue(kBearingFrom, name), inverse.direction);
      report.AddDistanceLine(FormatResourceStringValue(kDistanceFrom, name), inverse.distance);
    }
  }
  if (map) {
    map->AddPreviewPoint(const_cast<CPointRecord&>(*firstPoint));
    map->AddPreviewPoint(const_cast<CPointRecord&>(*secondPoint));
    for (std::size_t index = 0; index < solutions.size(); ++index) {
      // The stored point is drawn as a point of the job; a solution that was not stored gets a
      // labelled mark instead.
      if (index == chosen && point[0].stored) {
        map->AddPreviewPoint(*point[0].stored);
      } else {
        DrawLabelledLocation(*map, solutions[index], kSolutionLabels[index]);
      }
    }
    DrawConstructionLine(*map, firstPoint->GetGridLocation(), solutions[chosen]);
    DrawConstructionLine(*map, secondPoint->GetGridLocation(), solutions[chosen]);
  }
  // While storing is held back, point[0].store is false. Copying it into m_store would drop the
  // surveyor's request to store, and the next tap would store nothing.
  if (chosenFromThese) {
    RenewStoreNames(Job().Document(), point);
    m_storeName = point[0].name;
    m_store = point[0].store;
  }
  LoadControls();
  return true;
}

}  // namespace corvane
