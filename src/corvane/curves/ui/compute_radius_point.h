#pragma once

#include <optional>

#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Finds the radius point and the PI of a curve whose PC and PT are points of the job, from its turn, one more part
/// and whether it is the long way round; stores them when asked.
class CComputeRadiusPoint : public CurvePage {
 public:
  explicit CComputeRadiusPoint(const JobHandle& job);
  ~CComputeRadiusPoint() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] std::vector<StoreNameRow> StoreNameRows() override;
  void OnInitDialog() override;
  Param OnChildRequest(Param request, Param /*unused*/) override;

 private:
  /// `showResults` brings the results forward; a solve for another command leaves the page as it is.
  void Solve(bool showResults);
  void EnableStakeByPart();

  CCompoundExistingPointControl m_pcRow;
  CCompoundExistingPointControl m_ptRow;
  CCompoundTurnControl m_turnRow;
  CCompoundArc1Control m_partRow;
  CCompoundLargeControl m_largeRow;
  CCompoundStorePointControl m_radiusPointRow;
  CCompoundStorePointControl m_piRow;
  QString m_pcName;
  QString m_ptName;
  bool m_turnsLeft = true;
  double m_part;
  bool m_large = false;
  QString m_radiusPointName;
  QString m_piName;
  bool m_storeRadiusPoint = false;
  bool m_storePi = false;
  std::optional<CurveSolver> m_solved;  ///< Of the last solve that succeeded.
};

}  // namespace corvane
