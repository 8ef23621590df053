#pragma once

#include <optional>

#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Finds a circular curve from three points of the job: the PC, a point on the curve and the PT, or the radius point,
/// the PC and the PT. Lists and draws the curve, and stores its radius point and PI when asked.
class CThrough3Points : public CurvePage {
 public:
  /// Which three points are given.
  enum class Mode { PointsOnCurve = 0, RadiusPointPcPt = 1 };

  explicit CThrough3Points(const JobHandle& job);
  ~CThrough3Points() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] std::vector<StoreNameRow> StoreNameRows() override;
  void OnInitDialog() override;

 private:
  void ShowMode();
  /// `showResults` brings the results forward; a solve for another command leaves the page as it is.
  void Solve(bool showResults);

  CCompoundExistingPointControl m_firstRow;
  CCompoundExistingPointControl m_secondRow;
  CCompoundExistingPointControl m_ptRow;
  CCompoundLargeControl m_largeRow;
  CCompoundStorePointControl m_radiusPointRow;
  CCompoundStorePointControl m_piRow;
  Mode m_mode = Mode::PointsOnCurve;
  QString m_firstName;   ///< The PC, or the radius point.
  QString m_secondName;  ///< The point on the curve, or the PC.
  QString m_ptName;
  bool m_large = false;
  QString m_radiusPointName;
  QString m_piName;
  bool m_storeRadiusPoint = false;
  bool m_storePi = false;
  std::optional<CurveSolver> m_solved;  ///< Of the last solve that succeeded.
};

}  // namespace corvane
