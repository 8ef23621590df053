#pragma once

#include <memory>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/controls/stakeout/stakeout_direction.h"
#include "corvane/core/location.h"
#include "corvane/document/job_handle.h"
#include "corvane/stakeout/road/road_stake_target.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "instruments/shot_data.h"
#include "platform/system/clock.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CPointRecord;
struct RemoteStakeGuidance;

/// Guides the rod person to a design location while a robotic instrument follows the prism: five times a second it
/// shows how far to move in or out and left or right, how much to cut or fill, and an arrow or a small map towards the
/// design. OK hands the last shot back to the caller, which stores the staked point.
class CRemoteStakingDlg : public CDialogCE {
 public:
  static constexpr auto kTick = std::chrono::milliseconds(200);
  /// Without a distance for longer than this, the prism counts as lost.
  static constexpr auto kPrismLost = std::chrono::milliseconds(5000);

  /// Stakes on the job's setup. The design point may be null for a computed location; `storeName` names points
  /// stored from the dialog.
  CRemoteStakingDlg(const JobHandle& job, const CPointRecord* designPoint, const CLocation& designLocation,
                    QString storeName, Window* parent = nullptr);
  ~CRemoteStakingDlg() override;

  /// After OK: whether the last shot holds a distance, and the shot.
  [[nodiscard]] bool HasShot() const { return m_bHaveShot; }
  [[nodiscard]] const CShotData& GetShot() const { return m_shot; }
  [[nodiscard]] bool IsManualUpdating() const { return m_bManualUpdating; }
  /// A point of a road's section is staked: the section map shows the road's section at the station.
  void SetRoadSection(double station, const RoadStakeChoice& choice) { m_roadSection = {station, choice}; }

  bool CanCloseAll(bool opening) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void StartMeasuring();
  void StopMeasuring();
  void UpdateStatusLine();
  void OnTick();
  void OnShot(const CShotData& shot);
  void OnNoShot();
  void MeasureNow();
  void OpenRemoteControl();
  void StoreSideshot();
  void OpenInstrumentSettings();
  void OnMeasureKey();
  void SwitchView();
  void ShowView();
  void OnEdmModeChosen(const CEdmMode& mode);
  void ReadEdmMode();
  void ComputeGuidance();
  void ShowGuidance(const RemoteStakeGuidance& guidance);
  void ClearGuidance();
  void DrawGuidanceMap(const CLocation& rod);
  void DrawRoadSection(const CLocation& rod);
  /// The road in plan with the design, the station, the centreline at the staked station and the rod.
  void DrawRoadPlan(const CRoadRecord& road, const RoadStakeSection& section, const CLocation& rod);
  /// The rod's symbol: locked on the prism when the instrument says so.
  [[nodiscard]] IconId RodIcon() const;
  void DriveTrackLight(double inOut);
  void ShowStatusIcon(bool active, IconId icon);
  [[nodiscard]] bool IsReferenceFromRod() const;

  JobHandle m_job;
  const CPointRecord* m_pDesignPoint;
  CLocation m_designLocation;
  CLocation m_stationLocation = CLocation::InitNull();
  QString m_strStoreName;
  CShotData m_shot;
  bool m_bHaveShot = false;
  bool m_bManualUpdating = false;
  bool m_bTrackLightOn = false;
  bool m_bLossReported = false;
  /// Of the last shot with a distance; none before one.
  std::optional<Clock::time_point> m_lastGoodShot;
  Clock::time_point m_openedAt;
  QString m_strStatus;
  QString m_strInOut;
  QString m_strLeftRight;
  QString m_strCutFill;
  QString m_strInOutLabel;
  QString m_strLeftRightLabel;
  QString m_strCutFillLabel;
  CStakeoutDirectionCtrl m_ctlDirection;
  std::unique_ptr<CMiniPreviewMapCtrl> m_ctlGuidanceMap;
  std::unique_ptr<CMiniPreviewMapCtrl> m_ctlSectionMap;
  struct RoadSection {
    double station;
    RoadStakeChoice choice;
  };
  std::optional<RoadSection> m_roadSection;
  CEdmModeButton m_btnEdmMode;
  CEdmMode m_edmMode;
  CPreciseTimer m_timer;
};

}  // namespace corvane
