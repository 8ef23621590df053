#pragma once

#include <memory>

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/controls/stakeout/stakeout_direction.h"
#include "corvane/core/location.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/stakeout/gnss/gnss_stake_guidance.h"
#include "corvane/stakeout/gnss/walking_track.h"
#include "jobfile/db_id.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CPointRecord;

/// The views of the GNSS staking screen: the indicator turned to the walk, the indicator turned to the reference, and
/// a small map.
enum class GnssStakeView { Walking = 0, Reference = 1, Map = 2 };

/// The modal screen that leads the surveyor with the rover to one design location. It shows the live position against
/// the design as guidance rows and cut or fill, on a direction indicator or a small map, and ends when the surveyor
/// accepts the position: plainly, or after an occupation whose point the caller then stores.
class CGpsStakingDlg : public CGpsMeasurementBaseClass {
 public:
  CGpsStakingDlg(const JobHandle& job, const CLocation& design, Window* parent = nullptr);
  ~CGpsStakingDlg() override;

  /// Set by the caller before the run: which design point, and the name and description of the staked point.
  CDbId m_designPointId;
  QString m_designPointName;
  QString m_stakePointName;
  QString m_stakeDescription;

  // Read by the caller after an accepted run.
  bool m_hasGridPosition = false;
  CLocation m_currentLocation = CLocation::InitNull();
  CLocation m_geodeticPosition = CLocation::InitNull();
  double m_travelDirection = kUnset;
  /// An occupation was accepted: the caller stores `m_stakePoint`.
  bool m_storeRequested = false;
  CNewGpsStakeoutPoint m_stakePoint;

  [[nodiscard]] const CRtkPositionOutputData& GetAcceptedPosition() const { return m_position; }
  /// The reference's direction, from where the rover stands to the reference point when there is one. The near
  /// guidance is shown along `m_travelDirection`, which starts from it.
  [[nodiscard]] double GetReferenceDirection() const;
  [[nodiscard]] GnssStakeView GetView() const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  [[nodiscard]] bool StorePosition() override;
  void ShowReceiverBusy() override;
  void ShowPositionFailure() override;
  [[nodiscard]] bool ShowPosition() override;
  void ClearPosition(bool clearAll) override;
  virtual void UpdateGuidance(bool updateControls);

  /// For a screen of its own layout, which holds this one's controls.
  CGpsStakingDlg(const JobHandle& job, DialogId layout, const CLocation& design, Window* parent);
  [[nodiscard]] const CLocation& DesignLocation() const { return m_designLocation; }

 private:
  /// Ends the occupation and closes the screen with OK; a receiver that will not stop keeps it measuring.
  void AcceptPosition();
  /// The position button says why the reads fail, with the guidance cleared.
  void ShowWaiting(const QString& waiting);
  void UpdateAcceptButton();
  void UpdateIndicator(const Inverse& toDesign, double reference, const WalkingTrack::Step& step);
  [[nodiscard]] WalkingTrack::Step TrackWalk(double distance);
  void SwitchCloseRange(double distance);
  void RefreshMapView();
  void OnCycleView();
  void UpdateViewButton();
  void OnPickReference();
  void OnStorePoint();
  void OnModeChanged(int item);
  [[nodiscard]] bool SwitchFiveHz(bool on);
  [[nodiscard]] bool StopCollectionOrClose();
  [[nodiscard]] bool StartOccupation();
  void ShowReferenceText();
  void ShowCaption();
  /// Lets the indicator move beside the readings on a screen too low to show it below them.
  void ArrangeGuidance();
  /// The mode button's items.
  static constexpr int kNavigateItem = 0;
  static constexpr int kOccupyItem = 1;
  [[nodiscard]] bool IsOccupying() const { return m_modeItem == kOccupyItem; }

  CLocation m_designLocation;
  const CPointRecord* m_referencePoint = nullptr;
  double m_referenceAzimuth = 0;
  double m_displayRange = kUnset;
  double m_walkingDirection = 0;
  bool m_walkingValid = false;
  bool m_switchedByScreen = false;
  bool m_autoSwitched = false;
  bool m_fiveHzOn = false;
  int m_modeItem = kNavigateItem;
  GnssGuidanceRows m_rows;
  QString m_caption;
  QString m_positionText;
  QString m_referenceText;
  QString m_bubbleText;
  CStakeoutDirectionCtrl m_indicator;
  C3dLevelBubbleCtrl m_levelBubble;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
};

}  // namespace corvane
