/*
 * Builds a figure course by course and checks how well it closes on its start. Adding reads the
 * rows into a MapCheckCourse and appends it to m_courses, from which the list of courses, the
 * report, the drawing and the stored corners are made. CheckMap turns that list and a start into a
 * closure whose corners begin with the start, so the course at index i runs from corner i to
 * corner i + 1. The direction row must know an arc's central angle and turn before its tangent is
 * read, so both edits and reads go through DescribeCourseToDirectionRow.
 */
#include "corvane/cogo/ui/map_check_page.h"

#include <cmath>
#include <tuple>

#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22320};
constexpr DialogId kCourseKindLayout{22391};
constexpr ControlId kStart{631};
constexpr ControlId kKind{405};
constexpr ControlId kDirection{523};
constexpr ControlId kDistance{401};
constexpr ControlId kCurvature{595};
constexpr ControlId kExtent{596};
constexpr ControlId kTurn{633};
constexpr ControlId kAdd{476};
constexpr ControlId kRemoveLast{477};
constexpr ControlId kCourseCount{478};
constexpr ControlId kStore{551};

constexpr TextId kTitle{22320};
constexpr TextId kCourseLabel{22321};
constexpr TextId kMisclosure{22322};
constexpr TextId kMisclosureAzimuth{22323};
constexpr TextId kMisclosureBearing{22324};
constexpr TextId kPrecision{22325};
constexpr TextId kPerimeter{22326};
constexpr TextId kArea{22327};
constexpr TextId kNoCourses{22328};
constexpr TextId kNoArc{22329};
constexpr TextId kCornerDescription{22330};
constexpr TextId kClosesExactly{22331};
constexpr TextId kLength{22332};
constexpr TextId kCourseAzimuth{22333};
constexpr TextId kCourseBearing{22334};
constexpr TextId kRadius{22335};
constexpr TextId kCentralAngle{22336};
constexpr TextId kEndOfCourse{22337};
constexpr TextId kCoursesSoFar{22338};
constexpr TextId kLineCourse{22339};
constexpr TextId kArcCourseLeft{22346};
constexpr TextId kArcCourseRight{22347};

/// The next course is a line unless the surveyor says otherwise.
constexpr double kDefaultLineDistance = 0.0;

/// A course as it was keyed, on one line: its number, its direction and its length, or an arc's radius, central angle
/// and turn, so that the surveyor can check it against the plan while keying the next.
QString DescribeCourse(int number, const MapCheckCourse& course) {
  const QString direction = FormatDirection(course.direction, GetSettings().m_units.direction);
  if (course.kind == MapCheckCourse::Kind::Line) {
    return FormatResourceStringValue(kLineCourse, number, direction, FormatDistance(course.distance, kWithUnit));
  }
  return FormatResourceStringValue(course.turn == Turn::Left ? kArcCourseLeft : kArcCourseRight, number, direction,
                                   FormatDistance(course.radius, kWithUnit), FormatAngleDefault(course.delta));
}

}  // namespace

CCourseKindRow::CCourseKindRow() : ChoiceRow(kCourseKindLayout) {}

CMapCheck::CMapCheck(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {
  QString* names[] = {&m_firstCornerName};
  // Only the first corner needs a name here; StoreCorners has the others named in turn from it.
  ProposeStoreNames(Job().Document(), names);
  OnClick(kAdd, [this] { AddCourse(); });
  OnClick(kRemoveLast, [this] { RemoveLastCourse(); });
  OnMessage(kMsgRowEdited, [this] {
    ShowCourseRows();
    ShowArcDirections();
  });
  // A part of the arc stepped on to another of its kinds is another arc.
  OnMessage(kMsgRowCommand, [this] { ShowArcDirections(); });
}

CMapCheck::~CMapCheck() = default;

void CMapCheck::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kStart, m_startRow, m_startName);
  DDX_CompoundFlag(dx, kKind, m_kindRow, m_isLine);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
  DDX_CompoundDouble(dx, kDistance, m_distanceRow, m_distance);
  DDX_CompoundDouble(dx, kCurvature, m_curvatureRow, m_curvature);
  DDX_CompoundDouble(dx, kExtent, m_extentRow, m_extent);
  DDX_CompoundFlag(dx, kTurn, m_turnRow, m_turnsLeft);
  DDX_CompoundStorePoint(dx, kStore, m_storeRow, m_firstCornerName, m_storeCorners);
}

void CMapCheck::OnInitDialog() {
  CogoPage::OnInitDialog();
  ShowCourseRows();
  // The course may come back as the last run left it, its direction as the chord of its arc.
  ShowArcDirections();
}

void CMapCheck::ShowCourseRows() {
  // The button is asked directly because m_isLine changes only with a data exchange, while this
  // also runs after each edit of a row.
  const bool isLine = m_kindRow.IsDlgButtonChecked(ChoiceRow::kFirstChoice);
  // A line uses the distance alone, an arc its curvature, extent and turn; rows of the other kind
  // are disabled as well as hidden.
  for (const auto& [row, used] :
       {std::pair{kDistance, isLine}, {kCurvature, !isLine}, {kExtent, !isLine}, {kTurn, !isLine}}) {
    ShowDlgItem(row, used);
    EnableDlgItem(row, used);
  }
  EnableDlgItem(kRemoveLast, !m_courses.empty());
  // The first line gives the count and each course follows on its own line, numbered from 1: two
  // courses make three lines.
  QStringList lines{FormatResourceStringValue(kCoursesSoFar, static_cast<int>(m_courses.size()))};
  for (std::size_t index = 0; index < m_courses.size(); ++index)
    lines << DescribeCourse(static_cast<int>(index + 1), m_courses[index]);
  SetDlgItemText(kCourseCount, lines.join(u'\n'));
}

// The values come from the caller but their kinds from the rows as they stand, so both must belong
// to the same reading of the rows. Returns nothing when the two parts do not determine a curve.
std::optional<CurveSolver> CMapCheck::SolveArc(double curvature, double extent) const {
  CurveSolver curve;
  if (const auto part = CurvaturePartOfKind(m_curvatureRow.GetValueKind())) GiveCurvature(curve, *part, curvature);
  GiveExtent(curve, ExtentPartOfKind(m_extentRow.GetValueKind()), extent);
  if (!curve.Solve()) return std::nullopt;
  return curve;
}

void CMapCheck::ShowArcDirections() {
  // The course's own rows alone: the start point may not be keyed yet, nor a line need an arc.
  if (!ReadRowsQuietly({&m_kindRow})) return;
  // The quiet read leaves its values in the rows' own members, which are used here instead of the
  // page's, as those are only as recent as the last full exchange.
  const bool isLine = m_kindRow.m_bChoice;
  if (!isLine && !ReadRowsQuietly({&m_curvatureRow, &m_extentRow, &m_turnRow})) return;
  // Only the effect on the direction row is wanted here, so the curve is dropped.
  std::ignore =
      DescribeCourseToDirectionRow(isLine, m_curvatureRow.m_dValue, m_extentRow.m_dValue, m_turnRow.m_bChoice);
}

std::optional<CurveSolver> CMapCheck::DescribeCourseToDirectionRow(bool isLine, double curvature, double extent,
                                                                   bool turnsLeft) {
  // A line's chord is the line itself.
  if (isLine) {
    // A central angle of zero removes what an earlier arc left in the row, making chord and
    // tangent the same.
    m_directionRow.SetTurnData(0, false);
    return std::nullopt;
  }
  std::optional<CurveSolver> curve = SolveArc(curvature, extent);
  // The chord of an arc lies half its central angle away from the tangent at its start: for a
  // right turn of 60 degrees, a chord at azimuth 90 belongs to a tangent at 60. If the arc has no
  // solution, the row is left alone and the caller gets nothing.
  if (curve) m_directionRow.SetTurnData(curve->delta, turnsLeft);
  return curve;
}

// Gives the course now in the rows, or nothing when the rows cannot be read or the arc cannot be
// solved.
std::optional<MapCheckCourse> CMapCheck::ReadCourse() {
  if (!UpdateData()) return std::nullopt;
  // This has to come before either call of GetTangent, as the row needs the turn data of this very
  // course to give the right tangent.
  const std::optional<CurveSolver> curve = DescribeCourseToDirectionRow(m_isLine, m_curvature, m_extent, m_turnsLeft);
  if (m_isLine) return MapCheckCourse::Line(m_directionRow.GetTangent(), m_distance);
  if (!curve) {
    MessageBoxById(kNoArc);
    return std::nullopt;
  }
  return MapCheckCourse::Arc(m_directionRow.GetTangent(), curve->radius, curve->delta, LeftIf(m_turnsLeft));
}

void CMapCheck::AddCourse() {
  const std::optional<MapCheckCourse> course = ReadCourse();
  // A course that could not be read leaves the list and the rows untouched, so the entry can be
  // corrected.
  if (!course) return;
  m_courses.push_back(*course);
  // The next course of a figure usually runs on from a new direction and distance.
  m_distance = kDefaultLineDistance;
  // The exchange in ReadCourse has already saved the rows, so loading them again changes the
  // distance and keeps the other entries for the next course.
  LoadControls();
  ShowCoursesSoFar();
}

void CMapCheck::RemoveLastCourse() {
  // The check matters because pop_back on an empty vector is undefined.
  if (!m_courses.empty()) m_courses.pop_back();
  ShowCoursesSoFar();
}

void CMapCheck::ShowCoursesSoFar() {
  ShowCourseRows();
  // The report lists the courses so far, from the grid origin until the start is known.
  if (CResultListControl* results = GetResultList()) {
    // The earlier solution goes first, since its closure no longer matches the changed list of
    // courses.
    ClearSolution(*this);
    const CPointRecord* start = Job().Document().GetPointDatabase().FindPointByName(m_startName);
    // A start name that is not found gives a default location, so courses can be listed before a
    // start is chosen.
    ListCourses(*results, CheckMap(start ? start->GetGridLocation() : CLocation(), m_courses));
  }
}

bool CMapCheck::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  if (m_courses.empty()) {
    MessageBoxById(kNoCourses);
    return false;
  }
  const CPointRecord* start = PointWithPosition(m_startName);
  if (!start) return false;
  // The courses are in plan, so the corners have no elevation of their own.
  const MapCheckClosure closure = CheckMap(start->GetGridLocation().WithElevation(kUnset), m_courses);
  // Storing does not decide the outcome: if it fails, the courses and the closure are still
  // reported and drawn.
  if (m_storeCorners) StoreCorners(closure);
  ListCourses(report, closure);
  ReportClosure(report, closure);
  if (map) DrawCourses(*map, closure, *start);
  return true;
}

// The closure must have been computed from the present m_courses, because its corners are read by
// course index.
void CMapCheck::ListCourses(ResultLines& report, const MapCheckClosure& closure) const {
  for (std::size_t index = 0; index < m_courses.size(); ++index) {
    const MapCheckCourse& course = m_courses[index];
    report.AddLine(FormatResourceStringValue(kCourseLabel, static_cast<int>(index + 1)));
    report.AddDirectionLine(kCourseAzimuth, kCourseBearing, course.direction);
    if (course.kind == MapCheckCourse::Kind::Arc) {
      report.AddDistanceLine(kRadius, course.radius);
      report.AddAngleLine(kCentralAngle, course.delta);
    }
    report.AddDistanceLine(kLength, course.Length());
    // Corner 0 is the start, so the end of the first course is corner 1.
    report.AddCoordinatesLines(LoadResourceString(kEndOfCourse), closure.corners[index + 1]);
    report.AddBlankLine();
  }
}

void CMapCheck::ReportClosure(ResultLines& report, const MapCheckClosure& closure) {
  report.AddDistanceLine(kMisclosure, closure.misclosure);
  // An unset direction means that there is no misclosure to point along, and the report then says
  // so in words instead of giving a ratio.
  if (IsSet(closure.misclosureDirection)) {
    report.AddDirectionLine(kMisclosureAzimuth, kMisclosureBearing, closure.misclosureDirection);
    // Fixed notation without decimals keeps a large ratio readable: 1250000.4 becomes "1 :
    // 1250000" rather than a number with an exponent.
    report.AddLine(kPrecision, QString("1 : %1").arg(std::round(closure.precision), 0, 'f', 0));
  } else {
    report.AddLine(kPrecision, LoadResourceString(kClosesExactly));
  }
  report.AddDistanceLine(kPerimeter, closure.perimeter);
  report.AddAreaLines(kArea, closure.area);
}

void CMapCheck::DrawCourses(CPreviewMapCtrl& map, const MapCheckClosure& closure, const CPointRecord& start) const {
  map.AddPreviewPoint(const_cast<CPointRecord&>(start));
  for (std::size_t index = 0; index < m_courses.size(); ++index) {
    const MapCheckCourse& course = m_courses[index];
    const CLocation& from = closure.corners[index];
    if (course.kind == MapCheckCourse::Kind::Line) {
      DrawResultLine(map, from, closure.corners[index + 1]);
    } else {
      // The arc starts at the corner before it and takes the course's direction as its tangent
      // there, which is what ReadCourse stored.
      DrawCurvePreview(map,
                       std::make_unique<CArcSegment>(from, course.direction, course.radius, course.delta, course.turn));
    }
  }
  // The misclosure runs back to the start.
  if (closure.misclosure >= kLengthTolerance) DrawConstructionLine(map, closure.corners.back(), closure.corners[0]);
}

void CMapCheck::StoreCorners(const MapCheckClosure& closure) {
  // A figure that closes within a millimetre comes back onto its start, which is stored already.
  std::size_t last = closure.corners.size();
  // Four courses give five corners. If they close, last becomes 4 and corners 1 to 3 are stored;
  // if not, it stays 5 and corner 4 is stored too. The start at index 0 is left out either way.
  if (closure.misclosure < kLengthTolerance) --last;
  const std::span<const CLocation> after{closure.corners.begin() + 1, closure.corners.begin() + last};
  std::vector<CurvePointToStore> corners =
      NamedInTurn(Job().Document(), after, m_firstCornerName, kCornerDescription, true);
  // When storing fails, the name and the store choice stay as they were for another try.
  if (!StoreComputedPoints(corners)) return;
  QString* names[] = {&m_firstCornerName};
  // The name just used now belongs to a stored point, so a new one is proposed for the next
  // figure.
  ProposeStoreNames(Job().Document(), names);
  // Clearing the choice keeps a second solve of the same figure from storing its corners again,
  // and loading the controls shows both changes.
  m_storeCorners = false;
  LoadControls();
}

}  // namespace corvane
