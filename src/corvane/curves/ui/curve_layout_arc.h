#pragma once

#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/curve_layout.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Lays out a circular curve by stations: for each station it lists what the chosen method sets the point out with,
/// and steps along the curve by the interval. The curve is drawn in its own frame, as the layout values do not depend
/// on where it lies.
class CCurveLayoutArc : public CurvePage {
 public:
  explicit CCurveLayoutArc(const JobHandle& job);
  ~CCurveLayoutArc() override;

  /// The curve that the page opens with; before the page opens.
  void SetCurve(const ArcDefinition& parts) { m_handed = parts; }

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// False when the rows cannot be read or give no curve.
  bool Solve(bool showResults);
  void LayOut(LayoutStep step);
  void Stake();
  void ShowCurve(bool asResult);
  void ListCurve();
  void ShowStation(double station, const CurveLayoutValues& values);

  CCompoundArc1Control m_firstRow;
  CCompoundArc2Control m_secondRow;
  CCompoundStationControl m_pcStationRow;
  CCompoundIntervalControl m_intervalRow;
  CCompoundStationControl m_stationRow;
  ArcDefinition m_handed;
  int m_method;
  double m_first;
  double m_second;
  double m_pcStation = 0.0;
  /// Starts as the program's station interval, that of the last offset points stored.
  double m_interval;
  bool m_useInterval = true;
  double m_station = 0.0;
  CurveSolver m_curve;
  double m_lastStation = 0.0;
  double m_previousStation = 0.0;
  bool m_previousKnown = false;
};

}  // namespace corvane
