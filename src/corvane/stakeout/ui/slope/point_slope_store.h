#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/stakeout/slope/point_slope_values.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CPointSlopeStakingGunWizard;

/// Stores the rod on the catch point with the solution's values, and can go on to stake a reference stake at a
/// horizontal offset beyond it along the slope.
class CPointSlopeStakingGunStore : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2088};

  explicit CPointSlopeStakingGunStore(CPointSlopeStakingGunWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;
  [[nodiscard]] bool IsStored() const { return m_stored; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void Store();
  void ShowStored(bool stored);
  /// The reference stake becomes the wizard's target, and the instrument turns to it.
  [[nodiscard]] PageChoice GoToReferenceStake();

  CPointSlopeStakingGunWizard& m_wizard;
  CPointSlopeStakingGunData m_data;
  CCompoundStorePointNoOptionControl m_nameRow;
  CCompoundHorizontalDistanceControl m_offsetRow;
  QString m_pointName;
  QString m_description;
  QString m_storedName;
  QString m_storedDescription;
  double m_referenceOffset = 0;
  bool m_continue = false;
  bool m_stored = false;
};

}  // namespace corvane
