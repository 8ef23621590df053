#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/curves/ui/curve_page.h"

namespace corvane {

/// Finds a line tangent to two circles, each about a point of the job, of one of the four kinds of common tangent,
/// and stores its two tangent points when asked.
class CTangentToCircle : public CurvePage {
 public:
  explicit CTangentToCircle(const JobHandle& job);
  ~CTangentToCircle() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] std::vector<StoreNameRow> StoreNameRows() override;
  void OnInitDialog() override;
  Param OnChildRequest(Param request, Param /*unused*/) override;

 private:
  void Solve();

  CCompoundExistingPointControl m_firstCentreRow;
  CCompoundHorizontalDistanceControl m_firstRadiusRow;
  CCompoundStorePointControl m_firstPointRow;
  CCompoundExistingPointControl m_secondCentreRow;
  CCompoundHorizontalDistanceControl m_secondRadiusRow;
  CCompoundStorePointControl m_secondPointRow;
  int m_kind;
  QString m_firstCentre;
  QString m_secondCentre;
  double m_firstRadius;
  double m_secondRadius;
  QString m_firstName;
  QString m_secondName;
  bool m_storeFirst = false;
  bool m_storeSecond = false;
};

}  // namespace corvane
