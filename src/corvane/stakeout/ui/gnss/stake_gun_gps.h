#pragma once

#include <memory>

#include "corvane/core/location.h"
#include "corvane/stakeout/gnss/gnss_stake_guidance.h"
#include "framework/ui/wizard.h"
#include "rtk/records/output_data.h"

namespace corvane {

class CStakeWizardBaseClass;

/// The measuring page of GNSS staking. Each time it is shown it opens the GNSS staking screen, which leads the rover
/// to the wizard's design location; once a position is accepted there the page shows it with the moves still left
/// and the cut or fill, and the surveyor stores the staked point, skips it or measures again.
class CStakeGunGps : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{20693};

  explicit CStakeGunGps(DialogId layout = kPageId);
  ~CStakeGunGps() override;

  /// Where Next goes after a point is stored or skipped; none stays on the page.
  void SetPageAfterStore(DialogId page) { m_pageAfterStore = page; }

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  /// After a stored point the whole wizard ends.
  bool m_closeAfterStore = false;

  [[nodiscard]] const CLocation& GetMeasuredLocation() const { return m_measuredLocation; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] CStakeWizardBaseClass& Wizard() const;

 private:
  enum class StoreMode { Store = 0, Skip = 2 };

  void ResetDisplay();
  void OnMeasure();
  void OnStore();
  void OnSkipTarget();
  void OnGnssStatus();
  void OnDesignElevation();
  /// The job's GNSS base has gone since the page opened, or the receiver's port has closed.
  [[nodiscard]] bool IsReceiverLost() const;
  void UpdateGuidance();
  void ShowAntennaHeight();
  [[nodiscard]] QString MakeStakeName() const;
  [[nodiscard]] PageChoice StoreMeasured();

  DialogId m_pageAfterStore;
  StoreMode m_storeMode = StoreMode::Store;
  CLocation m_measuredLocation = CLocation::InitNull();
  CRtkPositionOutputData m_position;
  double m_referenceDirection = kUnset;
  bool m_pointStored = false;
  bool m_hadBasePoint = false;
  GnssGuidanceRows m_rows;
  QString m_designElevation;
  QString m_firstCoordinate;  ///< In the coordinate display order.
  QString m_secondCoordinate;
  QString m_elevation;
  QString m_antennaHeight;
};

/// The GNSS stake page that also names the design point being staked.
class CStakeGunWithDesignPointGps : public CStakeGunGps {
 public:
  static constexpr DialogId kPageId{20684};

  CStakeGunWithDesignPointGps() : CStakeGunGps(kPageId) {}

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] virtual QString GetDesignPointName() const = 0;

 private:
  QString m_designPointName;
};

}  // namespace corvane
