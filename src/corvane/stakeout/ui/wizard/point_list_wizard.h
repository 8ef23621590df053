#pragma once

#include <memory>
#include <vector>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "framework/ui/controls/menu_button.h"

namespace corvane {

class JobHandle;

class CMiniPreviewMapCtrl;
struct NextPoint;

/// Which points the point list offers, and how it finds the next.
enum class PointListSource { AnyJobPoint = 0, DesignPoints = 1 };
enum class NextPointMethod { ByIncrement = 0, Nearest = 1 };

/// The first page of point-list staking: the point to stake, the next point by a name increment or as the nearest
/// remaining one, and how many design points are staked. It moves on to the next point by itself when the measuring
/// page comes back after a store or a skip.
class CStakePointListSetup : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2076};

  CStakePointListSetup();
  ~CStakePointListSetup() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  QString m_pointName;
  PointListSource m_source;
  NextPointMethod m_nextPointMethod;
  int m_increment;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnSourceChosen(PointListSource source);
  void OnNextPointMethodChosen(NextPointMethod method);
  void OnPointChanged(ControlId control, CPointRecord* point);
  void OnSetup();
  void OnNextPoint();
  void OnManageDesignPoints();
  void RefreshPointInfo();
  void RefreshCounts();
  void RefreshSetupText();
  void TakeNextPoint(const NextPoint& next);
  void ShowPointName();
  [[nodiscard]] CStakeWizardBaseClass& Wizard() const;

  QString m_setupText;
  std::vector<CPointRecord*> m_remainingJobPoints;
  bool m_remainingJobPointsBuilt = false;
  std::vector<CPointRecord*> m_remainingDesignPoints;
  bool m_remainingDesignPointsBuilt = false;
  bool m_advanceOnReturn = false;

  CDescriptiveMenuButton m_sourceButton;
  CDescriptiveMenuButton m_nextPointButton;
  CCompoundExistingPointControl m_jobPointRow;
  CCompoundDesignPointControl m_designPointRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
};

/// The solution page of point-list staking, whose map also shows the design points still to stake and those staked.
class CStakePointListSolved : public CStakeSolved {
 public:
  void RefreshSolution() override;
};

/// The conventional stake page of point-list staking.
class CStakeGunForPointList : public CStakeGun {};

/// The GNSS stake page of point-list staking, which names the point being staked.
class CStakeGunGpsForPointList : public CStakeGunWithDesignPointGps {
 protected:
  [[nodiscard]] QString GetDesignPointName() const override;
};

/// Stakes points of the job, or of the design point list, one after another with a total station, or with a
/// receiver in the GNSS mode.
class CStakePointListWizard : public CStakeWizardBaseClass {
 public:
  explicit CStakePointListWizard(const JobHandle& job);
  ~CStakePointListWizard() override;

  /// The map's pick: that point alone, from the solution or measuring page; the wizard ends after its store.
  void PresetPoint(CPointRecord& point);

  CStakePointListSetup m_setup;
  CStakePointListSolved m_solved;
  CStakeGunForPointList m_gun;
  /// The measuring page in the GNSS mode, in place of the solution and measuring pages.
  CStakeGunGpsForPointList m_gpsGun;
};

/// The main frame's command.
void RunStakePointList(const JobHandle& job);

}  // namespace corvane
