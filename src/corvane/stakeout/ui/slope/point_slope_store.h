#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/stakeout/slope/point_slope_values.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CPointSlopeStakingWizardBaseClass;

/// Stores the rod on the catch point with the solution's values, and can go on to stake a reference stake at a
/// horizontal offset beyond it along the slope. The total-station and GNSS pages store and stake in their own way.
class CPointSlopeStakingStore : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2088};

  /// `data` belongs to the deriving page, which outlives this base.
  CPointSlopeStakingStore(CPointSlopeStakingWizardBaseClass& wizard, CPointSlopeStakingBaseData& data);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;
  [[nodiscard]] bool IsStored() const { return m_stored; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  /// The name and description offered for the staked point.
  virtual void ProposeNameAndDescription();
  /// Stores the staked point under the name and description on the page; false when nothing was stored.
  [[nodiscard]] virtual bool StoreStakedPoint(const CLocation& staked) = 0;
  /// The reference stake is the wizard's target at `reference`: the page that stakes it.
  [[nodiscard]] virtual PageChoice StakeReference(const CLocation& reference) = 0;

  CPointSlopeStakingWizardBaseClass& m_wizard;
  CPointSlopeStakingBaseData& m_data;
  QString m_pointName;
  QString m_description;

 private:
  void Store();
  void ShowStored(bool stored);
  /// The reference stake becomes the wizard's target.
  [[nodiscard]] PageChoice GoToReferenceStake();

  CCompoundStorePointNoOptionControl m_nameRow;
  CCompoundHorizontalDistanceControl m_offsetRow;
  QString m_storedName;
  QString m_storedDescription;
  double m_referenceOffset = 0;
  bool m_continue = false;
  bool m_stored = false;
};

/// With a total station: the point is stored with the last shot, and the instrument turns to the reference stake.
class CPointSlopeStakingGunStore : public CPointSlopeStakingStore {
 public:
  explicit CPointSlopeStakingGunStore(CPointSlopeStakingWizardBaseClass& wizard);

 protected:
  [[nodiscard]] bool StoreStakedPoint(const CLocation& staked) override;
  [[nodiscard]] PageChoice StakeReference(const CLocation& reference) override;

 private:
  CPointSlopeStakingGunData m_gunData;
};

/// With GNSS: the point is stored with the accepted or occupied position, under the name of its occupation unless
/// the surveyor gives another.
class CPointSlopeStakingGpsStore : public CPointSlopeStakingStore {
 public:
  explicit CPointSlopeStakingGpsStore(CPointSlopeStakingWizardBaseClass& wizard);

 protected:
  void ProposeNameAndDescription() override;
  [[nodiscard]] bool StoreStakedPoint(const CLocation& staked) override;
  [[nodiscard]] PageChoice StakeReference(const CLocation& reference) override;

 private:
  CPointSlopeStakingGpsData m_gpsData;
};

}  // namespace corvane
