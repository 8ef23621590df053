#pragma once

#include <memory>

#include "corvane/controls/actions/action_picker_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/routines/ui/solution_input.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/smart_target.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/precise_timer.h"
#include "platform/system/clock.h"

namespace corvane {

class CNewTrssPoint;
class CRemoteControl;
class CResultListControl;

/// The main measuring screen of a traverse: from the current setup the surveyor shoots and stores sideshots, measures
/// the next station and moves the setup onto it, the traverse growing station by station.
class CTraverseSideshot : public CSolutionInput {
 public:
  /// How a shot is taken, which decides what it asks for and how the point is stored.
  enum class ShotKind { Sideshot = 0, Foresight = 1, FaceObservation = 2, OffsetPointing = 3, AnglesOnly = 4 };

  /// The means of the used pointings, reduced to face 1; unset where no pointing has the value.
  struct ObservationMeans {
    double horizontal = kUnset;
    double zenith = kUnset;
    double distance = kUnset;
  };

  CTraverseSideshot(const JobHandle& job, const QString& pointName);
  ~CTraverseSideshot() override;

  [[nodiscard]] QString GetTitle() const override;

  /// Takes one shot into the builder; false when there is none.
  [[nodiscard]] bool TakeShot(CNewTrssPoint& point, ShotKind kind);
  /// Stores the builder's point, and says so in the page's summary; null when nothing was stored.
  CPointRecord* StoreBuiltPoint(CNewTrssPoint& point);
  void RefreshSetupText();
  [[nodiscard]] bool QueryCancel() override;

  // The controls of a motorised or robotic instrument (traverse_robotic_controls.cpp).

  /// Shows whether the setup has a backsight, and the instrument's link and lock.
  void UpdateInstrumentStatus();
  void SetUpButtons();
  void StartUpdates() override;
  void StopUpdates() override;

  // The face observations that the page keeps between shots (traverse_face_observations.cpp).

  /// The pointing becomes an entry of the list; always true.
  bool AddObservation(const CShotData& pointing);
  [[nodiscard]] ObservationMeans GetObservationMeans() const;
  void RefreshObservationList();
  void ClearObservations();
  [[nodiscard]] const CRepSetList& GetObservations() const { return m_observations; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnStore();
  void OnTraverse();
  void OnStationSetup();
  void OnMeasureObservation();
  void OnHorizontalAngleOffset() { MeasureAngleOffset(true); }
  void OnVerticalAngleOffset() { MeasureAngleOffset(false); }
  void MeasureFaceObservation(ShotKind kind);
  [[nodiscard]] bool IsPointingAccepted(const CShotData& pointing, bool& retry);
  void ShowAcceptedPointing(CNewTrssPoint& point, std::size_t startingCount);
  void StoreSingleObservation();
  void StoreRounds();
  [[nodiscard]] bool CollectRounds(std::vector<const CRepSet*>& face1, std::vector<const CRepSet*>& face2,
                                   std::vector<const CRepSet*>& backsightFace1,
                                   std::vector<const CRepSet*>& backsightFace2) const;
  [[nodiscard]] const CRepSet* ChooseDistancePointing(TextId tooMany, TextId none) const;
  void MeasureAngleOffset(bool horizontal);
  void OnTape();
  void OnSearch();
  void OnStop();
  void OnFlipFace();
  void OnMenuFlipOrTurn();
  void OnMenuInstrumentSettings();
  void OnRemoteControl();
  /// The remote control has measured: its shot is stored as a sideshot. False when nothing was stored.
  bool OnStoreFromRemoteControl(CRemoteControl& dialog);
  void OnMenuGnssAssistSettings();
  /// Turns the instrument toward the pole's receiver, once the assist can, from the angles it reads first.
  void OnMenuGnssAssistTurn();
  [[nodiscard]] int FindStatusState();
  void OnClear();
  void OnObservationListClick(const Command& command);
  /// Pointings from another setup would be stored under this one; they are dropped, with a word to the surveyor.
  void ForgetObservationsOfOtherSetup();
  void SetStoreText();
  void FillPickers();
  void OnPickerModeChanged(const ActionChange& change);
  void MoveSetupTo(CPointRecord& next);
  /// The traverse ends on the station in force, and starts anew from one that is not on it.
  void KeepTraverseOnStation();
  void PrepareShot(CNewTrssPoint& point, ShotKind kind);
  void ShowStoredPoint(const CPointRecord& point, const CNewTrssPoint& builder);
  void RefreshAfterStore();
  void SetExistingPointCheck(bool on);
  void ShowTarget();
  void RedrawTraverse();

  JobHandle m_job;
  QString m_setupText;
  QString m_pointName;
  ExistingPointAction m_pointEntryMode = ExistingPointAction::None;
  QString m_descriptionText;
  CCompoundForesightControl m_pointRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  CCompoundActionPickerControl m_modePicker;
  CCompoundActionPickerControl m_actionPicker;
  std::unique_ptr<CResultListControl> m_summary;
  CRepSetList m_observations;
  /// A copy, since the surveyor may delete the target from the store meanwhile.
  std::optional<CSmartTarget> m_observationTarget;
  CDbId m_observationSetupId;
  bool m_anglesOnly = false;

  CMenuButton m_instrumentMenuButton;
  CPreciseTimer m_liveTimer;
  int m_statusState = 0;
  std::optional<bool> m_backsightIconShown;
  Clock::time_point m_statusToggleTime = Clock::now();
  Clock::time_point m_statusEventTime = Clock::now();
  bool m_statusEventPending = false;
};

/// The main frame's command: the screen, unless the survey is with GNSS.
void RunTraverseSideshot(const JobHandle& job);

}  // namespace corvane
