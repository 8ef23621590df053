#pragma once

#include <optional>
#include <vector>

#include "corvane/cogo/map_check.h"
#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/core/curve_solver.h"

namespace corvane {

/// Whether the next course is a line (true) or an arc; tells its screen when the surveyor switches.
class CCourseKindRow : public ChoiceRow {
 public:
  CCourseKindRow();
};

/// The closure of a figure keyed course by course from a start point, as a plan or a deed gives it: lines by
/// direction and distance, arcs by their tangent or chord direction, two parts and their turn. Reports the
/// misclosure, the precision, the perimeter and the area, and stores the corners when asked.
class CMapCheck : public CogoPage {
 public:
  explicit CMapCheck(const JobHandle& job);
  ~CMapCheck() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  void ShowCourseRows();
  void AddCourse();
  void RemoveLastCourse();
  /// The number of courses, and their list in the report.
  void ShowCoursesSoFar();
  [[nodiscard]] std::optional<MapCheckCourse> ReadCourse();
  /// The arc that the curve rows give with these values, if they give one.
  [[nodiscard]] std::optional<CurveSolver> SolveArc(double curvature, double extent) const;
  /// Gives the direction row the central angle and turn of the arc being keyed, so that its tangent and chord
  /// choices are both this arc's.
  void ShowArcDirections();
  /// The same for a course of these values; the arc, if the course is one that solves.
  std::optional<CurveSolver> DescribeCourseToDirectionRow(bool isLine, double curvature, double extent, bool turnsLeft);
  void ListCourses(ResultLines& report, const MapCheckClosure& closure) const;
  static void ReportClosure(ResultLines& report, const MapCheckClosure& closure);
  void DrawCourses(CPreviewMapCtrl& map, const MapCheckClosure& closure, const CPointRecord& start) const;
  void StoreCorners(const MapCheckClosure& closure);

  CCompoundExistingPointControl m_startRow;
  CCourseKindRow m_kindRow;
  CCompoundTangentOrChordDirectionControl m_directionRow;
  CCompoundHorizontalDistanceControl m_distanceRow;
  CCompoundArc1Control m_curvatureRow;
  CCompoundArc2Control m_extentRow;
  CCompoundTurnControl m_turnRow;
  CCompoundStorePointControl m_storeRow;
  QString m_startName;
  bool m_isLine = true;
  double m_direction = 0.0;
  double m_distance = 0.0;
  double m_curvature = 0.0;
  double m_extent = 0.0;
  bool m_turnsLeft = false;
  QString m_firstCornerName;
  bool m_storeCorners = false;
  std::vector<MapCheckCourse> m_courses;
};

}  // namespace corvane
