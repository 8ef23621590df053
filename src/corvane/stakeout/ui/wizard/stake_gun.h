#pragma once

#include <memory>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

class CStakeSolutionBaseClass;
class CStakeWizardBaseClass;
class CNewStakeoutPoint;

/// How the stake page's Next stores: what the store buttons chose.
enum class StakeStoreMode { Store = 0, StoreAtDesignDistance = 1, Skip = 2 };

/// The measuring page of conventional staking: measures the rod, tells how far it must move in or out along the line
/// of sight, left or right across it and how much to cut or fill, drives the track light, and stores the staked
/// point through the wizard. Distances are metres.
class CStakeGun : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{1959};

  explicit CStakeGun(DialogId layout = kPageId);
  ~CStakeGun() override;

  /// Where Next goes after a point is stored or skipped.
  void SetPageAfterStore(DialogId page) { m_pageAfterStore = page; }

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  void OnLeave() override;
  bool CanCloseAll(bool opening) override;

  /// The wizard's solution page, told of every plain measurement; none by default.
  CStakeSolutionBaseClass* m_companionSolutionPage = nullptr;
  /// End the wizard after the next stored measurement.
  bool m_closeAfterStore = false;

  [[nodiscard]] const CShotData& GetShot() const { return m_shot; }
  [[nodiscard]] const CLocation& GetMeasuredLocation() const { return m_measuredLocation; }
  [[nodiscard]] double GetInOut() const { return m_inOut; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  [[nodiscard]] CStakeWizardBaseClass& Wizard() const;

 private:
  void Measure();
  [[nodiscard]] bool TakeStakeShot(CShotData& shot, bool& plain);
  void ComputeGuidance();
  void ClearValues();
  void ShowValues();
  void ShowReference();
  void DriveTrackLight();
  [[nodiscard]] bool IsReferenceFromRod() const;
  [[nodiscard]] bool CheckTargetHeight();
  [[nodiscard]] bool HasShotDistance() const;
  void StoreWithMode(StakeStoreMode mode);
  [[nodiscard]] QString MakeStakeName() const;
  [[nodiscard]] PageChoice StoreWithoutShot();
  /// The measurement moved along the sight onto the design's foot, and where it puts the rod; the measurement taken
  /// stays as it is, for another store when this one does not happen.
  [[nodiscard]] bool ShotAtDesignDistance(CShotData& shot, CLocation& location) const;
  void StoreAsPoint();
  void TurnToTarget();
  void EditDesignElevation();
  void OnEdmModeChosen(const CEdmMode& mode);
  void ReadEdmMode();
  void ReleaseInstrument(bool destroying);

  CShotData m_shot{kShotEverything};
  CLocation m_measuredLocation = CLocation::InitNull();
  double m_inOut = 0;
  double m_shotTargetHeight = kUnset;
  CEdmMode m_edmMode;
  StakeStoreMode m_storeMode = StakeStoreMode::Store;
  DialogId m_pageAfterStore;
  bool m_zeroStakeoutData = false;
  bool m_trackLightOn = false;
  bool m_measureKeyRegistered = false;

  QString m_horizontalAngle;
  QString m_zenith;
  QString m_slopeDistance;
  QString m_measuredElevation;
  QString m_cutFill;
  QString m_inOutValue;
  QString m_leftRight;
  QString m_leftRightCaption;
  QString m_cutFillCaption;
  QString m_inOutCaption;
  QString m_designElevation;

  CCompoundSmartTargetsCtrl m_targetRow;
  CEdmModeButton m_edmButton;
};

}  // namespace corvane
