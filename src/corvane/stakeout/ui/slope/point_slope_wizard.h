#pragma once

#include <memory>

#include "corvane/stakeout/slope/point_slope_values.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/slope/point_slope_setup.h"
#include "corvane/stakeout/ui/slope/point_slope_store.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"

namespace corvane {

class JobHandle;

class CPointSlopeStakingGps;
class CPointSlopeStakingGun;
class CPointSlopeStakingRemote;

/// Point slope staking: owns the values that its pages share and the setup page.
class CPointSlopeStakingWizardBaseClass : public CStakeWizardBaseClass {
 public:
  explicit CPointSlopeStakingWizardBaseClass(const JobHandle& job);
  ~CPointSlopeStakingWizardBaseClass() override;

  /// The reference stake's texts on the stake solution page.
  void UpdateDescription() override;

  PointSlopeValues m_values;

 protected:
  CPointSlopeStakingSetup m_setup{Job(), m_values};
};

/// With a total station: the conventional measuring page, or the robotic one for an instrument operated remotely,
/// then the store page and the point staking pages that stake a reference stake.
class CPointSlopeStakingGunWizard : public CPointSlopeStakingWizardBaseClass {
 public:
  explicit CPointSlopeStakingGunWizard(const JobHandle& job);
  ~CPointSlopeStakingGunWizard() override;

  /// The measuring page in use.
  [[nodiscard]] CWizardCEPage& GetMeasuringPage();
  /// The stake solution page of a reference stake has the help of point slope staking.
  [[nodiscard]] unsigned GetHelpId() const override;

 private:
  std::unique_ptr<CPointSlopeStakingGun> m_gun;
  std::unique_ptr<CPointSlopeStakingRemote> m_remote;
  bool m_robotic = false;
  CPointSlopeStakingGunStore m_store{*this};
  CStakeSolved m_solved;
  CStakeGun m_stakeGun;
};

/// With GNSS: the GNSS measuring page, then the store page and the GNSS point staking page that stakes a reference
/// stake.
class CPointSlopeStakingGpsWizard : public CPointSlopeStakingWizardBaseClass {
 public:
  explicit CPointSlopeStakingGpsWizard(const JobHandle& job);
  ~CPointSlopeStakingGpsWizard() override;

 private:
  std::unique_ptr<CPointSlopeStakingGps> m_gps;
  CPointSlopeStakingGpsStore m_store{*this};
  CStakeGunGps m_stakeGps;
};

/// The main frame's command, with the wizard of the operating mode.
void RunPointSlopeStaking(const JobHandle& job);

}  // namespace corvane
