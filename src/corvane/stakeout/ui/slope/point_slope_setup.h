#pragma once

#include <memory>

#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/slope/point_slope_values.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CMiniPreviewMapCtrl;

/// The first page of point slope staking: the hinge point, the direction of the slope from it (keyed, or towards
/// a second point), the cut and the fill slope, and the target, with a sketch of the two slopes.
class CPointSlopeStakingSetup : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{20667};

  /// Works on the wizard's job and values.
  CPointSlopeStakingSetup(const JobHandle& job, PointSlopeValues& values);
  ~CPointSlopeStakingSetup() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void UpdatePreview();
  void OnSetup();
  void RefreshSetupText();
  /// Takes the hinge and the slope direction into the values; false, after saying why, when they do not do.
  [[nodiscard]] bool TakeDesign();
  void Remember() const;

  JobHandle m_job;
  CPointSlopeStakingBaseData m_data;
  CCompoundSmartTargetsCtrl m_targetRow;
  CCompoundExistingPointControl m_designRow;
  CCompoundPointOrDirectionControl m_directionRow;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  QString m_setupText;
  QString m_designPointName;
  QString m_directionPointName;
  double m_direction = 0;
  bool m_directionByPoint = false;
  double m_cutSlope = 0;
  double m_fillSlope = 0;
};

}  // namespace corvane
