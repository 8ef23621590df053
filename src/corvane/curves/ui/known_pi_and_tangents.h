#pragma once

#include <optional>

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Solves the curve between two tangents that meet at a point of the job, from its radius, a degree of curve or its
/// tangent length, and stores its PC, radius point and PT when asked.
class CKnownPIandTangents : public CurvePage {
 public:
  explicit CKnownPIandTangents(const JobHandle& job);
  ~CKnownPIandTangents() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] std::vector<StoreNameRow> StoreNameRows() override;
  void OnInitDialog() override;
  Param OnChildRequest(Param request, Param /*unused*/) override;

 private:
  /// `showResults` brings the results forward; a solve for another command leaves the page as it is.
  void Solve(bool showResults);

  CCompoundExistingPointControl m_piRow;
  CCompoundDirectionControl m_aheadRow;
  CCompoundDirectionControl m_backRow;
  CCompoundArc1Control m_partRow;
  CCompoundStorePointControl m_pcRow;
  CCompoundStorePointControl m_radiusPointRow;
  CCompoundStorePointControl m_ptRow;
  QString m_piName;
  double m_towardsPt = 0.0;
  double m_towardsPc = 0.0;
  double m_part;
  QString m_pcName;
  QString m_radiusPointName;
  QString m_ptName;
  bool m_storePc = false;
  bool m_storeRadiusPoint = false;
  bool m_storePt = false;
  std::optional<CurveSolver> m_solved;  ///< Of the last solve that succeeded.
};

}  // namespace corvane
