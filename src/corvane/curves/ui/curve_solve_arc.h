#pragma once

#include "corvane/controls/rows/curve_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Solves a circular curve from any two of its parts, without coordinates: it draws the curve about a radius point
/// at the origin and lists every part.
class CCurveSolveArc : public CurvePage {
 public:
  explicit CCurveSolveArc(const JobHandle& job);
  ~CCurveSolveArc() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] const CurveSolver& GetCurve() const { return m_curve; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// False when the rows cannot be read or give no curve.
  bool Solve(bool showResults);
  void ShowCurve();
  void EnableCurveCommands(bool enable);
  /// The two parts as the rows give them, for the layout and the traverse.
  [[nodiscard]] ArcDefinition GetDefinition() const;

  CCompoundArc1Control m_firstRow;
  CCompoundArc2Control m_secondRow;
  double m_first;
  double m_second;
  CurveSolver m_curve;
};

}  // namespace corvane
