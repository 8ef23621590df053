#pragma once

#include <optional>

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/curves/curve_layout.h"
#include "corvane/curves/ui/curve_page.h"
#include "corvane/curves/vertical_curves.h"

namespace corvane {

/// Works along a parabolic vertical curve given by its PVC, length and grades: by station it gives the curve's
/// elevation and grade, stepping by the interval; by elevation, the stations at which the curve reaches it. Nothing is
/// stored.
class CParabolicLayout : public CurvePage {
 public:
  explicit CParabolicLayout(const JobHandle& job);
  ~CParabolicLayout() override;

  /// The curve that the page opens with, in place of the remembered one; before the page opens.
  /// The curve to lay out: its rows show it, and neither take a remembered value nor are remembered.
  void SetCurve(const ParabolicCurve& curve);

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  enum Mode { kModeByElevation = 0, kModeByStation = 1 };

  void OnModeChanged();
  /// The curve, or nothing when the rows cannot be read or give none.
  std::optional<ParabolicCurve> Solve(bool showResults);
  void ComputePoint(LayoutStep step);
  /// False when there is nothing to show, which the surveyor has been told.
  bool ShowAtStation(const ParabolicCurve& curve, LayoutStep step);
  bool ShowAtElevation(const ParabolicCurve& curve);
  void AddPoint(double station, const ProfileAtStation& profile, const QString& label);

  CCompoundGradeControl m_startGradeRow;
  CCompoundGradeControl m_endGradeRow;
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundStationControl m_pvcStationRow;
  CCompoundElevationControl m_pvcElevationRow;
  CCompoundIntervalControl m_intervalRow;
  CCompoundStationControl m_stationRow;
  CCompoundElevationControl m_elevationRow;
  std::optional<ParabolicCurve> m_handed;
  int m_mode;
  double m_startGrade = 0.0;
  double m_endGrade = 0.0;
  double m_length;
  double m_pvcStation = 0.0;
  double m_pvcElevation = 0.0;
  /// Starts as the program's station interval, that of the last offset points stored.
  double m_interval;
  bool m_useInterval = true;
  double m_station = 0.0;
  double m_elevation = 0.0;
};

}  // namespace corvane
