#pragma once

#include <memory>

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/core/location.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "platform/system/clock.h"

namespace framework {
class CCancelDialog;
}

namespace corvane {

class CTrackGpsActiveMapCtrl;

/// What the occupation screen measures: one point, or a sequence logged on one screen.
enum class OccupationKind {
  MeasureAndStore = 0,
  MeasureForCaller = 1,
  LogByTime = 2,
  LogByHorizontalDistance = 3,
  LogBySlopeDistance = 4,
  StopAndGo = 5,
  LogOnDemandKeepingCodes = 6,
  LogOnDemand = 7,
  MeasureForStaking = 8,
  MeasureAndStoreQuickCode = 9,
  LogByElevation = 10,
  LogByTimeWhileLevel = 11,
  MeasureForProgram = 12,
};

/// Whether the kind logs by itself, by time, distance, rest or elevation.
[[nodiscard]] bool IsAutomaticLogging(OccupationKind kind);

/// The modal screen on which a GNSS point is measured: the surveyor holds the rover on the point while the screen shows
/// the live position on a map and the acceptance state, and stores the point when it is accepted. For logging kinds it
/// stores a sequence of points until the surveyor closes it.
class CGpsDataOccupy : public CGpsMeasurementBaseClass {
 public:
  CGpsDataOccupy(const JobHandle& job, bool requireLevel, const QString& pointName, const QString& description,
                 bool closeButton, CCompoundSmartDescCtrl* descriptionControl, Window* parent = nullptr);
  ~CGpsDataOccupy() override;

  void SetOccupationKind(OccupationKind kind);
  [[nodiscard]] OccupationKind GetOccupationKind() const { return m_occupationKind; }
  /// With 5 Hz output the position is read every tick.
  void SetFiveHz(bool on);

  [[nodiscard]] bool IsMeasuring() const override;
  void CloseWithResult(DialogResult result) override;
  void OnUpdateTick() override;
  /// With the updates the rover goes from the map, which would otherwise show it live where it was last heard.
  void StopUpdates() override;

  /// Named for the next point, and the point stored last; read by the callers after the screen.
  QString m_pointName;
  QString m_description;
  CPointRecord* GetStoredPoint() const { return m_storedPoint; }
  /// Seconds or metres, as the kind says.
  double m_target = 0;
  /// Every point stored by logging is appended; owned by the caller, may be null.
  QStringList* m_storedNames = nullptr;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;
  void OnDestroy() override;
  [[nodiscard]] bool StorePosition() override;
  void ShowReceiverBusy() override;
  void ShowPositionFailure() override;
  [[nodiscard]] bool ShowPosition() override;
  void ClearPosition(bool clearAll) override;

 private:
  /// The first logged point asks for each of these once.
  struct FirstPointPrompts {
    bool layer = true;
    bool attributes = true;
    bool picture = true;
    bool description = true;
  };

  void OnAccept();
  void OnMapPointTapped(CPointRecord* point);
  void AcceptSinglePoint();
  void AcceptAutomaticLogging();
  void AcceptOnDemand();
  [[nodiscard]] bool StorePoint();
  [[nodiscard]] PointPrompts PromptsForStore();
  [[nodiscard]] bool StoreAndContinue();
  void StartLogging();
  [[nodiscard]] bool CheckCriteriaOrWait();
  void ReminderBeep();
  void OpenWaitingDialog();
  void CloseWaitingDialog();
  void PollWaitingDialog();
  void TestAutomaticStore();
  [[nodiscard]] bool IsStoreDue();
  void UpdateLoggingTexts();
  void UpdateAcceptButton();
  void ShowMembers();
  void TrackOnMap();
  void ShowNoPositionOnMap();
  /// The status button, from the receiver's latest status.
  void ShowReceiverStatus();
  /// Without a level bubble, the map takes the status button's room while it is enlarged.
  void LayoutForReceiver();
  void OnViewToggle();
  void CopyAttributesToBuilder();
  void KeepAttributesOfFirstPoint();
  [[nodiscard]] QString DescriptionForStore() const;
  /// Gives the point the codes of the description row; whether their attributes are to be asked for.
  bool TakeCodesOfRow();
  /// After a logged point: the next one continues its line.
  void ContinueLoggedLine();
  /// Remembers what the point stored last offers the next GNSS point: a code row's codes, apart from a description.
  void RememberStoredText();
  [[nodiscard]] bool RequiresLevel() const { return m_occupationKind == OccupationKind::LogByTimeWhileLevel; }
  [[nodiscard]] double SecondsSince(Clock::time_point start) const;

  std::unique_ptr<CTrackGpsActiveMapCtrl> m_map;
  C3dLevelBubbleCtrl m_levelBubble;
  CGpsStatusNEZButton m_statusButton{true};
  CSimpleScrollButton m_viewToggle;
  bool m_mapEnlarged = true;
  QString m_valueText;
  QString m_bubbleText;
  CCompoundSmartDescCtrl* m_descriptionControl;
  /// Whether the points take their codes from the row, which stays so after the first logged point lets it go.
  bool m_codesFromRow = false;
  OccupationKind m_occupationKind = OccupationKind::MeasureAndStore;
  Clock::time_point m_intervalStart = Clock::now();
  Clock::time_point m_stationarySince{};
  bool m_stationary = false;
  bool m_logging = false;
  bool m_loggingStarted = false;
  bool m_outOfLevel = false;
  CLocation m_lastStoredLocation = CLocation::InitNull();
  CLocation m_restLocation = CLocation::InitNull();
  CLocation m_currentGrid = CLocation::InitNull();
  CLocation m_currentGeodetic = CLocation::InitNull();
  KdlFeatureCodeInfoList m_attributes;
  FirstPointPrompts m_firstPointPrompts;
  Clock::time_point m_lastReminder{};
  std::unique_ptr<framework::CCancelDialog> m_waitingDialog;
  bool m_waiting = false;
  bool m_fiveHz = false;
};

}  // namespace corvane
