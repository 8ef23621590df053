#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Solves one end of a constant grade in profile: the end elevation at a station, or the station at an elevation.
/// The step buttons walk the given end along by the interval.
class CStraightGrade : public CurvePage {
 public:
  explicit CStraightGrade(const JobHandle& job);
  ~CStraightGrade() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// Which end the surveyor gives.
  enum Mode { kStationGiven = 0, kElevationGiven = 1 };

  void OnModeChanged();
  void Step(double sign);
  bool Solve(bool showResults);
  void DrawProfile();

  CCompoundIntervalControl m_intervalRow;
  CCompoundGradeControl m_gradeRow;
  CCompoundStationControl m_startStationRow;
  CCompoundStationControl m_endStationRow;
  CCompoundElevationControl m_startElevationRow;
  CCompoundElevationControl m_endElevationRow;
  int m_mode;
  /// Starts as the program's station interval, that of the last offset points stored.
  double m_interval;
  bool m_intervalUsed = true;
  double m_grade = 0.1;
  double m_startStation = 0.0;
  double m_endStation;
  double m_startElevation = 0.0;
  double m_endElevation;
};

}  // namespace corvane
