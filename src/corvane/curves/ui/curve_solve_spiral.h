#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/curves/spiral_figures.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Solves a clothoid from a tangent into a curve of the given radius, and lists and draws its elements from the TS.
class CCurveSolveSpiral : public CurvePage {
 public:
  explicit CCurveSolveSpiral(const JobHandle& job);
  ~CCurveSolveSpiral() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool Solve(bool showResults);
  /// Stakes stations and offsets along the spiral just solved.
  void OnStake();
  void ShowSpiral(const SpiralFigures& spiral);

  CCompoundHorizontalDistanceControl m_radiusRow;
  CCompoundHorizontalDistanceControl m_lengthRow;
  double m_radius;
  double m_length;
};

}  // namespace corvane
