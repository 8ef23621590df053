#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"

namespace corvane {

/// The first page of the stake point wizard: the design point to stake, which may be stepped to by a name
/// increment, and the station setup. Next fills the wizard's target and turns a servo instrument towards it.
class CStakePoint : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{1957};

  CStakePoint();

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  QString m_strPointName;
  int m_nIncrement;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  [[nodiscard]] CStakeWizardBaseClass* Wizard() const;
  /// The job of the page's wizard.
  [[nodiscard]] const JobHandle& Job() const;
  void RefreshSetupText();
  void OnStationSetup();
  void StepToNextPoint();
  /// Refuses the point with a word to the surveyor, and keeps the page.
  [[nodiscard]] PageChoice Refuse(TextId reason);

  CCompoundExistingPointControl m_ctlPoint;
  CCompoundSmartTargetsCtrl m_ctlSmartTargets;
  QString m_strSetupText;
  /// A point was handed on: entering the page again steps to the next one.
  bool m_bAdvancePending = false;
};

/// The measuring page of the stake point wizard, which names the wizard above the moves.
class CStakePointGun : public CStakeGun {
 public:
  static constexpr DialogId kPageId{20683};

  CStakePointGun() : CStakeGun(kPageId) {}

 protected:
  void OnInitDialog() override;
};

/// Stakes points of the job one after another: the point, its solution unless the instrument is guided straight
/// onto it, and the measure page, which comes back to the point page after each stored stake.
class CStakePointWizard : public CStakeWizardBaseClass {
 public:
  explicit CStakePointWizard(const JobHandle& job);

 private:
  CStakePoint m_pointPage;
  CStakePointSolved m_solvedPage;
  CStakePointGun m_gunPage;
};

}  // namespace corvane
