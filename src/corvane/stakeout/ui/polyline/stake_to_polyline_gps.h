#pragma once

#include <memory>

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/stakeout/polyline/stake_to_polyline_data.h"
#include "corvane/stakeout/ui/gnss/gps_staking_wizard_page.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CStakeToPolylineGpsWizard;

/// What the GNSS page of staking to a polyline shows of each rod position: its station, offset and side against the
/// line, the cut or fill to the line's profile and the way to the line point, with the guidance map.
class CStakeToPolylineGpsBaseClass {
 public:
  explicit CStakeToPolylineGpsBaseClass(CStakeToPolylineGpsWizard& wizard);
  virtual ~CStakeToPolylineGpsBaseClass();
  CStakeToPolylineGpsBaseClass(const CStakeToPolylineGpsBaseClass&) = delete;
  CStakeToPolylineGpsBaseClass& operator=(const CStakeToPolylineGpsBaseClass&) = delete;

  [[nodiscard]] CStakeToPolylineGpsData& GetData() { return m_data; }

 protected:
  struct Texts {
    QString station;
    QString offset;
    QString side;
    QString cutFillLabel;
    QString cutFill;
    QString firstDirectionLabel;
    QString firstDirection;
    QString secondDirectionLabel;
    QString secondDirection;
  };

  void SolveRodPosition(const CLocation& rod);
  void ResetViewTexts();
  /// The move from the rod to its line point, as the staking direction setting asks.
  void ShowWayToLine();
  void DrawGuidanceMap();

  CStakeToPolylineGpsWizard& m_stakeWizard;
  CStakeToPolylineGpsData m_data;
  Texts m_texts;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  CSimpleScrollButton m_viewButton;
  int m_viewMode = 0;
};

/// The measuring page of staking to a polyline with GNSS. The surveyor walks with the rod and stores the staked point
/// from the streamed position, or after an occupation started with the measure mode button.
class CStakeToPolylineGps : public CGpsStakingWizardPage, public CStakeToPolylineGpsBaseClass {
 public:
  static constexpr DialogId kPageId{20671};
  /// The page of a receiver with a tilt sensor, with its level bubble.
  static constexpr DialogId kBubblePageId{20673};

  explicit CStakeToPolylineGps(CStakeToPolylineGpsWizard& wizard, DialogId layout);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void DrawLevelBubble() override;
  [[nodiscard]] bool ShowPosition() override;
  /// The automatic accept of an occupation that has met its criteria: the staked point is stored as by Store.
  bool StorePosition() override;

  [[nodiscard]] const JobHandle& Job() const override;
  CLocation& GetCurrentLocation() override;
  void AbortStaking() override;
  void OnPosition(const CLocation& location, const CRtkPositionOutputData& position) override;
  void ComputeStaking() override;
  void OnPositionReset() override;
  /// A lost position leaves no rod to guide from while navigating; an occupation keeps the rod it stands on.
  void ClearPosition(bool reset) override;
  void EnableAcceptButton(bool enable) override;

 private:
  enum class MeasureMode { Navigate = 0, Occupy = 1 };

  void ShowView(int mode);
  void ShowViewTexts();
  void RefreshGuidanceMap();
  void ResetPagePosition();
  void OnStore();
  /// The notes the wizard holds, then the staked point; true to go on measuring.
  [[nodiscard]] bool StoreWithNotes();
  [[nodiscard]] Param OnMeasureModeChanging(int item);
  [[nodiscard]] bool StartOccupation();
  /// Stores the staked point of an occupation or of the streamed position; true to go on measuring.
  [[nodiscard]] bool StoreOccupation();
  [[nodiscard]] bool FillAndStoreStakePoint();
  [[nodiscard]] QString StakeDescription() const;
  [[nodiscard]] bool IsOccupying() const;

  CSimpleScrollButton m_measureModeButton;
  C3dLevelBubbleCtrl m_levelBubble;
  CLocation m_lastDrawnLocation = CLocation::InitNull();
  QString m_bubbleText;
  bool m_controlsReady = false;
  bool m_pageActive = false;
};

}  // namespace corvane
