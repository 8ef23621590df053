/*
 * Cuts a wanted area off a figure with a single line and reports the part cut and the part left.
 * Solve turns the figure into a ring of sides, finds the chosen corner in it, and converts the
 * typed area to square metres on the grid, the terms in which the cut is computed.
 * CutParallelToSide or CutHingedAtCorner then finds the line and the new corners. These are named
 * and stored before anything is reported or drawn, so a failed store leaves no results.
 */
#include "corvane/cogo/ui/predetermined_area_page.h"

#include <cmath>
#include <vector>

#include "corvane/cogo/predetermined_area.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/core/directions.h"
#include "corvane/core/units.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22350};
constexpr DialogId kMethodLayout{22392};
constexpr DialogId kAreaOnLayout{22393};
constexpr ControlId kFigure{1255};
constexpr ControlId kMethod{405};
constexpr ControlId kCorner{631};
constexpr ControlId kArea{401};
constexpr ControlId kAreaOn{406};
constexpr ControlId kStore{551};

constexpr TextId kTitle{22350};
constexpr TextId kAreaLabel{22351};
constexpr TextId kFigureHasSpirals{22352};
constexpr TextId kNotACorner{22353};
constexpr TextId kAreaOutOfReach{22354};
constexpr TextId kNewCorner{22355};
constexpr TextId kAreaCut{22356};
constexpr TextId kAreaLeft{22357};
constexpr TextId kCornerDescription{22358};
constexpr TextId kTooFewCorners{22359};
constexpr TextId kNoStraightCut{22360};
constexpr TextId kNoNewCorner{22361};
constexpr TextId kNoGroundScale{22362};

/// The figure's sides once round, straight or arcs, the last running back to the first corner; nothing where a side
/// is a spiral.
std::optional<std::vector<FigureSide>> SidesOf(const CPolyRecord& figure) {
  std::vector<FigureSide> sides;
  for (const std::unique_ptr<CSegment>& segment : figure.HorizontalSegments()) {
    // The cut is worked out in plan, so heights are dropped from the corners.
    const CLocation corner = segment->GetStartLocation().WithElevation(kUnset);
    switch (segment->GetKind()) {
      case SegmentKind::Line:
        sides.push_back({corner});
        break;
      case SegmentKind::Arc: {
        const auto& arc = static_cast<const CArcSegment&>(*segment);
        // The sign of the central angle carries the way the arc turns, which the delta and the
        // centre alone would not tell.
        sides.push_back({corner, TurnSign(arc.GetTurn()) * arc.GetDelta(), arc.GetCenter()});
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // A figure given open closes with a straight side from its last corner.
  const CLocation end = figure.GetEndLocation();
  // An open figure A-B-C has two segments, giving sides that start at A and B; its end C differs
  // from A, so a third side from C is added. A closed triangle already has three sides and ends at
  // A, so nothing is added.
  if (!sides.empty() && !sides.front().corner.HorizontalEquals(end)) sides.push_back({end.WithElevation(kUnset)});
  return sides;
}

// Gives the first side that starts at the point, so a figure that passes twice through one place
// yields the earlier corner.
std::optional<int> CornerIndex(const std::vector<FigureSide>& sides, const CLocation& point) {
  for (std::size_t index = 0; index < sides.size(); ++index) {
    if (sides[index].corner.HorizontalEquals(point)) return static_cast<int>(index);
  }
  return std::nullopt;
}

/// A typed area in square metres: the job's distance unit, squared.
double SquareMetres(double displayArea) {
  // An area scales by the square of the length factor, hence the conversion is applied twice. With
  // international feet, 100 becomes 30.48 and then 9.290304 square metres.
  return DisplayDistanceToMeters(DisplayDistanceToMeters(displayArea));
}

bool JobHasScale() {
  return GroundValuesOfTheOpenJob().GetScaleMode() != ScaleMode::None;
}

/// How many square metres on the ground a square metre of the grid is at a place: a grid metre is `ground` metres
/// there. Nothing where the scale cannot be worked out there.
std::optional<double> GroundPerGridArea(const CLocation& place) {
  const auto ground = GroundValuesOfTheOpenJob().GridToGroundDistance(1.0, place, kUnset);
  // Written as a negated comparison so that a NaN is refused along with zero and negative values;
  // the result is later a divisor.
  if (!ground || !(*ground > 0)) return std::nullopt;
  return *ground * *ground;
}

}  // namespace

CAreaCutRow::CAreaCutRow() : ChoiceRow(kMethodLayout) {}

CAreaOnRow::CAreaOnRow() : ChoiceRow(kAreaOnLayout) {}

CPreDeterminedArea::CPreDeterminedArea(const JobHandle& job) : LinePage(job, kLayout, kTitle, kFigure), m_areaRow(3) {
  QString* names[] = {&m_firstName};
  ProposeStoreNames(Job().Document(), names);
}

CPreDeterminedArea::~CPreDeterminedArea() = default;

void CPreDeterminedArea::DoDataExchange(CDataExchange& dx) {
  LinePage::DoDataExchange(dx);
  DDX_CompoundFlag(dx, kMethod, m_methodRow, m_parallel);
  DDX_CompoundText(dx, kCorner, m_cornerRow, m_cornerName);
  DDX_CompoundDouble(dx, kArea, m_areaRow, m_area);
  DDX_CompoundFlag(dx, kAreaOn, m_areaOnRow, m_onGrid);
  DDX_CompoundStorePoint(dx, kStore, m_storeRow, m_firstName, m_store);
}

void CPreDeterminedArea::OnInitDialog() {
  LinePage::OnInitDialog();
  m_areaRow.SetLabel(FormatResourceStringValue(kAreaLabel, GetSmallAreaUnitName()));
  // Without a scale the ground is the grid.
  EnableDlgItem(kAreaOn, JobHasScale());
}

bool CPreDeterminedArea::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const std::optional<std::vector<FigureSide>> sides = SidesOf(m_line);
  if (!sides) {
    MessageBoxById(kFigureHasSpirals);
    return false;
  }
  // This counts sides, the added closing one included, so a figure of two sides is refused even if
  // one is an arc.
  if (sides->size() < 3) {
    MessageBoxById(kTooFewCorners);
    return false;
  }
  const CPointRecord* cornerPoint = PointWithPosition(m_cornerName);
  if (!cornerPoint) return false;
  const std::optional<int> corner = CornerIndex(*sides, cornerPoint->GetGridLocation());
  if (!corner) {
    MessageBoxById(kNotACorner);
    return false;
  }
  // An area on the ground is cut as the grid area that the scale makes of it.
  const std::optional<double> groundPerGrid =
      !m_onGrid && JobHasScale() ? GroundPerGridArea(cornerPoint->GetGridLocation()) : 1.0;
  // The factor is empty only when a ground area was asked for and the scale could not be worked
  // out at the corner. A grid area, or a job without a scale, uses 1.0.
  if (!groundPerGrid) {
    MessageBoxById(kNoGroundScale);
    return false;
  }
  // If a grid metre is 1.0002 m on the ground, the factor is 1.00040004, and 1000 square metres on
  // the ground become about 999.6 on the grid.
  const double wanted = SquareMetres(m_area) / *groundPerGrid;
  const std::optional<AreaCut> cut =
      m_parallel ? CutParallelToSide(*sides, *corner, wanted) : CutHingedAtCorner(*sides, *corner, wanted);
  const double whole = std::abs(SignedFigureArea(*sides));
  // A missing cut has two explanations. An area between zero and the whole figure is possible in
  // size, but no line of the chosen kind gives it; any other area is out of reach, and the next
  // message states the whole area instead.
  if (!cut && wanted > 0 && wanted < whole) {
    MessageBoxById(kNoStraightCut);
    return false;
  }
  if (!cut) {
    // Multiplying by the factor turns the grid area back into the terms the surveyor typed in,
    // ground or grid, so that the two can be compared.
    const double shownWhole = whole * *groundPerGrid;
    MessageBoxText(
        FormatResourceStringValue(kAreaOutOfReach, FormatSmallArea(shownWhole) + u' ' + GetSmallAreaUnitName()));
    return false;
  }
  RememberLine();

  std::vector<CurvePointToStore> points =
      NamedInTurn(Job().Document(), cut->newCorners, m_firstName, kCornerDescription, m_store);
  if (!StoreComputedPoints(points)) return false;

  // A cut may bring no new corner, and the areas are still reported then.
  if (points.empty()) {
    report.AddLine(kNoNewCorner);
    report.AddBlankLine();
  }
  for (const CurvePointToStore& point : points) {
    report.AddLine(kNewCorner, m_store ? point.name : QString());
    report.AddCoordinatesLines({}, point.location);
    report.AddBlankLine();
  }
  const CLocation& place = cornerPoint->GetGridLocation();
  report.AddAreaWithGroundLines(kAreaCut, cut->area, place);
  // Both parts are grid areas and add up to the whole figure. They are passed with the same corner
  // that supplied the ground factor above.
  report.AddAreaWithGroundLines(kAreaLeft, whole - cut->area, place);

  if (map) {
    DrawClosedFigure(*map, m_line);
    DrawResultLine(*map, cut->cutFrom, cut->cutTo);
    for (const CurvePointToStore& point : points)
      point.stored ? map->AddPreviewPoint(*point.stored) : DrawLabelledLocation(*map, point.location, kNewCorner);
  }
  // The list must not be empty here, because the next name is taken from its last point. Storing
  // is switched off only now, since the report above still reads m_store to decide whether to show
  // names.
  if (m_store && !points.empty()) {
    m_firstName = Job().Document().GetNextPointName(points.back().name);
    m_store = false;
    LoadControls();
  }
  return true;
}

}  // namespace corvane
