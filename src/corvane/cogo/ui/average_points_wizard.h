#pragma once

#include <optional>

#include "corvane/cogo/point_averaging.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/selection.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CAveragePointsWizard;

/// The points to average, how they are weighted, and the point that takes the mean.
class CAveragePointsPage : public CWizardCEPage {
 public:
  explicit CAveragePointsPage(CAveragePointsWizard& wizard);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  PageChoice OnWizardNext() override;

 private:
  CAveragePointsWizard& m_wizard;
  CCompoundSelectPointsControl m_pointsRow;
  CCompoundStorePointNoOptionControl m_storeRow;
};

/// The mean and each point's residuals from it; Finish stores the mean.
class CAverageResultsPage : public CWizardCEPage {
 public:
  explicit CAverageResultsPage(CAveragePointsWizard& wizard);

 protected:
  void OnInitDialog() override;
  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 private:
  [[nodiscard]] QString CellText(int row, int column) const;

  CAveragePointsWizard& m_wizard;
};

/// Averages the positions of a set of points into one point, new or existing, with equal weights or by the
/// precision of the measurements that placed them.
class CAveragePointsWizard : public CWizardCE {
 public:
  explicit CAveragePointsWizard(const JobHandle& job);

  /// Works out the mean of the chosen points; false after telling the surveyor why there is none.
  [[nodiscard]] bool Compute();
  /// Stores the mean as the named point, asking before a point of that name is given it; false when not stored.
  [[nodiscard]] bool Store();

  CSelection m_points;
  int m_weighting = 0;  ///< an AverageWeighting
  QString m_name;
  std::optional<PointAverage> m_average;

 private:
  JobHandle m_job;
  CAveragePointsPage m_pointsPage;
  CAverageResultsPage m_resultsPage;
};

}  // namespace corvane
