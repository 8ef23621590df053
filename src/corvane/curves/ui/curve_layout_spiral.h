#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/curves/curve_layout.h"
#include "corvane/curves/spiral_figures.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Lays out a clothoid entry spiral by stations: for each station the deflection from the start tangent and the chord
/// from the TS, and the chord from the station laid out before, stepping along the spiral by the interval. The spiral
/// is drawn in its own frame, from the TS at the origin along grid east. Nothing is stored.
class CCurveLayoutSpiral : public CurvePage {
 public:
  explicit CCurveLayoutSpiral(const JobHandle& job);
  ~CCurveLayoutSpiral() override;

  /// The spiral that the page opens with, in place of the remembered one; before the page opens. Metres.
  void SetSpiral(double radius, double length);

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// Lists and draws the whole spiral with `full`; otherwise draws it behind the stations about to be laid out.
  [[nodiscard]] std::optional<SpiralFigures> Solve(bool full);
  void ComputePoint(LayoutStep step);
  void ShowPoint(const SpiralFigures& spiral, double station, const SpiralLayoutPoint& point);

  CCompoundHorizontalDistanceControl m_radiusRow;
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundStationControl m_tsStationRow;
  CCompoundIntervalControl m_intervalRow;
  CCompoundStationControl m_stationRow;
  double m_radius;
  double m_length;
  double m_tsStation = 0.0;
  double m_interval;
  bool m_useInterval = true;
  double m_station = 0.0;
  double m_lastStation = 0.0;
  double m_previousStation = 0.0;
  bool m_previousKnown = false;
};

}  // namespace corvane
