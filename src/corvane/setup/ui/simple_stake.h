#pragma once

#include <optional>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/setup/stake_guidance.h"
#include "corvane/setup/ui/simple_instrument_screen.h"

namespace corvane {

class CPointRecord;

/// The guidance of the simple stake screen: before a measurement, how far to turn the instrument to the stake point;
/// after one, how far the rod must move in or out and to the side, and the cut or fill.
class CSimpleStakeResults : public CDialogCE {
 public:
  enum class State { NoPoint = 0, Turn = 1, Move = 2 };

  explicit CSimpleStakeResults(const JobHandle& job);

  /// Takes the stake point of that name, or tells the surveyor why it cannot be staked; false then.
  bool SetStakePoint(const QString& name);
  void SetState(State state);
  [[nodiscard]] State GetState() const { return m_state; }
  /// Shows the turn from the shot's circle reading, or in the move state the moves from its reduced values. False
  /// when there is no guidance to give.
  bool UpdateGuidance(const CShotData& shot);
  void Clear();

  [[nodiscard]] const CPointRecord* GetStakePoint() const { return m_point; }
  [[nodiscard]] const std::optional<StakeSight>& GetSight() const { return m_sight; }
  /// Where the last measurement put the rod; unset before one.
  [[nodiscard]] const CLocation& GetMeasuredLocation() const { return m_measured; }
  /// The description that the staked point gets.
  [[nodiscard]] QString GetTitle() const;
  /// False, with a word to the surveyor, when the target height is no longer that of the guidance.
  [[nodiscard]] bool CheckTargetHeightUnchanged();
  [[nodiscard]] bool IsViewReversed() const;
  /// The moves turn plain once their measurement is a few seconds old.
  void FadeWhenStale();
  /// The moves turn plain at once, as their measurement no longer holds.
  void ShowStale();
  /// The distance to move in or out.
  [[nodiscard]] const CDistanceTextCtrl& GetInOutDistance() const { return m_inOut.Control(); }
  /// The cut or fill, or before a measurement the distance to the point.
  [[nodiscard]] const CDistanceTextCtrl& GetCutFillDistance() const { return m_cutFill.Control(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowTurn(const StakeTurn& turn);
  void ShowMove(const StakeMove& move);
  void ShowOnTrackLight(const StakeMove& move);
  void Emphasise(bool fresh);
  void SetIcon(ControlId id, IconId icon);

  JobHandle m_job;
  State m_state = State::NoPoint;
  const CPointRecord* m_point = nullptr;
  CLocation m_design = CLocation::InitNull();
  std::optional<StakeSight> m_sight;
  CLocation m_measured = CLocation::InitNull();
  double m_guidanceTargetHeight = kUnset;
  std::optional<Clock::time_point> m_freshSince;
  CDistanceReadout m_sideways;
  CDistanceReadout m_inOut;
  /// The cut or fill, or in the turn the distance to the point.
  CDistanceReadout m_cutFill;
};

/// A simplified screen for staking a job point with a total station: the surveyor names the point, turns the
/// instrument as told, measures to the rod and moves it as told, and stores the staked point.
class CSimpleStakeDlg : public CSimpleInstrumentScreen {
 public:
  explicit CSimpleStakeDlg(const JobHandle& job);

  [[nodiscard]] CSimpleStakeResults& GetGuidance() { return m_guidance; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  void OnDeliveredShot(const CShotData& shot) override;
  [[nodiscard]] std::uint32_t LiveAnglesWanted() const override;
  void RefreshStatusIcons() override;

 private:
  void BuildCommandButtons();
  void RefreshSetupText();
  void OnStakePointChanged();
  void ChooseStakePoint(const QString& name);
  void ClearStakePoint();
  void ShowTurnGuidance();
  void OnMeasure();
  void OnMeasureKey();
  void OnMeasured(const CShotData& shot);
  /// The held shot has lost its distance: the moves shown are no measurement of now.
  void OnMeasureFailed();
  void PickStakePoint();
  void Restake();
  void OnStationCheck();
  void TurnToDesignPoint();
  void ZeroCircleOnDesignPoint();
  /// True when the held shot is a measurement that may be stored; otherwise the surveyor is told.
  [[nodiscard]] bool HasStorableShot(TextId refusal);
  void StoreStakedPoint();
  void StoreAsSideshot();
  void OnSettings();
  void OnTargetChanged(TargetTypes type);
  /// Holds the shot, and notes when its distance came. The caller holds the shot lock.
  void HoldShot(const CShotData& shot);
  void ForgetHeldDistance();
  [[nodiscard]] CShotData GetHeldShotCopy();

  QString m_stakeName;
  QString m_description;
  QString m_setupText;
  CCompoundExistingPointControlSmall m_pointRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  CSimpleStakeResults m_guidance;
  /// A measurement for the current stake point has been taken.
  bool m_measured = false;
  /// The next delivered distance is no measurement: a new stake point was chosen, or the point is staked again.
  bool m_waitingForFirstShot = false;
  /// The circle was set to zero on the stake point: the setup ends with the screen.
  bool m_circleReoriented = false;
  bool m_askedToReorient = false;
  /// The track light was switched to staking.
  bool m_stakingLight = false;
  /// When the held shot's distance came. Guarded by the shot lock.
  Clock::time_point m_lastDistance = Clock::now();
  QString m_lastStoredName;
};

/// The main frame's command, with a total station that has its station set up.
void RunSimpleStake(const JobHandle& job);

}  // namespace corvane
