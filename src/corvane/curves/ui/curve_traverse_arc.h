#pragma once

#include <optional>

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Runs a circular curve from a known PC: from the direction of its back tangent or of its chord, its turn and two
/// parts it finds the PT and the radius point, and stores them when asked. A stored PT is the next curve's PC, so that
/// the surveyor traverses along a chain of curves.
class CCurveTraverseArc : public CurvePage {
 public:
  explicit CCurveTraverseArc(const JobHandle& job);
  ~CCurveTraverseArc() override;

  /// The curve that the page opens with, and the point that it starts from; before the page opens.
  void SetCurve(const ArcDefinition& parts) { m_handed = parts; }
  void SetStartPointName(const QString& name) { m_startName = name; }

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] std::vector<StoreNameRow> StoreNameRows() override;
  void OnInitDialog() override;
  Param OnChildRequest(Param request, Param /*unused*/) override;

 private:
  void Solve();
  /// The curve that the two part rows give with these values, if they give one.
  [[nodiscard]] std::optional<CurveSolver> SolveCurve(double first, double second) const;
  /// Gives the direction row the central angle and turn of the curve being keyed, so that its tangent and chord are
  /// both this curve's.
  void ShowArcDirections();

  CCompoundExistingPointControl m_startRow;
  CCompoundTangentOrChordDirectionControl m_directionRow;
  CCompoundTurnControl m_turnRow;
  CCompoundArc1Control m_firstRow;
  CCompoundArc2Control m_secondRow;
  CCompoundStorePointControl m_ptRow;
  CCompoundStorePointControl m_radiusPointRow;
  ArcDefinition m_handed;
  QString m_startName;
  double m_direction;
  bool m_turnsLeft = true;
  double m_first;
  double m_second;
  QString m_ptName;
  QString m_radiusPointName;
  bool m_storePt = false;
  bool m_storeRadiusPoint = false;
};

}  // namespace corvane
