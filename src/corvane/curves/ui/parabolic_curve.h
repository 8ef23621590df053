#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/curves/ui/curve_page.h"
#include "corvane/curves/vertical_curves.h"

namespace corvane {

/// Solves an equal-tangent parabolic vertical curve from its grades, its PVC or PVI, and its length, a point that it
/// passes through or the elevation of its high or low point; lists and draws its ends and its high or low point.
class CParabolicCurve : public CurvePage {
 public:
  explicit CParabolicCurve(const JobHandle& job);
  ~CParabolicCurve() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnKnownPointChanged();
  void OnMethodChanged();
  bool Solve(bool showResults);
  void ShowCurve(const ParabolicCurve& curve);
  void LayOut();

  CCompoundStationControl m_knownStationRow;
  CCompoundElevationControl m_knownElevationRow;
  CCompoundGradeControl m_startGradeRow;
  CCompoundGradeControl m_endGradeRow;
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundStationControl m_throughStationRow;
  CCompoundElevationControl m_secondElevationRow;
  int m_knownPoint;
  int m_method;
  double m_knownStation = 0.0;
  double m_knownElevation;
  double m_startGrade = 0.05;
  double m_endGrade = -0.1;
  double m_length;
  double m_throughStation;
  double m_secondElevation;
  std::optional<ParabolicCurve> m_solved;
};

}  // namespace corvane
