#pragma once

#include <functional>
#include <memory>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/document/job_handle.h"
#include "corvane/robotic/remote_control_cycle.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

class CCompoundSmartDescCtrl;
class CRemoteControlAim;
class CRemoteControlMap;
class CRemoteControlNEZ;
class CRemoteControlResults;

/// The screen from which the surveyor drives a servo or robotic total station from the pole: the instrument measures
/// continuously while the pages show the live angles and distances, the target's coordinates, the line of sight and
/// an aiming pad, and the buttons search, track, stop, turn and measure. A routine sets the members below, runs it
/// and reads `m_resultShot` afterwards. For the user-interface thread.
class CRemoteControl : public CDialogCE, private RemoteControlScreen {
 public:
  /// Sent to `m_resultWindow` with the dialog as wParam each time a measurement is stored; the answer is not used.
  static constexpr MessageId kMsgMeasurementStored{0x8007};

  /// In backsight mode the dialog aims at the backsight, with the backsight's own target.
  CRemoteControl(const JobHandle& job, const QString& pointName, bool backsightMode, bool collectAssistPairs,
                 Window* parent = nullptr);
  /// False in the second argument leaves the distance meter running when the dialog closes.
  CRemoteControl(const JobHandle& job, bool switchDistanceMeterOff, const QString& pointName, bool backsightMode,
                 bool collectAssistPairs, Window* parent = nullptr);
  ~CRemoteControl() override;

  /// The job whose setup the dialog measures from.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  // Set by the caller before DoModal.

  bool m_measuringAllowed = false;
  bool m_closeAfterMeasuring = false;
  WindowHandle m_resultWindow = WindowHandle::None;
  /// In: its flags say what a measurement must deliver. Out: the stored measurement.
  CShotData m_resultShot;
  QString m_caption;
  /// The caller's description row, not owned. Given, the point's description, or its feature codes with their
  /// attributes, is entered on the coordinates page, which mirrors this row and writes back into it.
  CCompoundSmartDescCtrl* m_callerDescription = nullptr;
  /// Set, measuring first sets the horizontal circle to it (radians).
  double m_presetCircle = kUnset;
  QString m_pointName;

  // For the pages and the commands.

  void SuspendUpdates(bool cancel = false);
  void ResumeUpdates(bool restart = false);
  void UpdatePages(const QString& pointName, const CShotData& shot);
  void UpdateButtons();
  /// True when the key was taken for a turn of the instrument.
  bool HandleJoystickKey(bool keyDown, VirtualKey key);
  /// The same for a key of the keyboard, whose repeats of a held key are no release.
  bool HandleJoystickKey(const KeyEvent& key);
  /// A command, such as a held turn, is talking to the instrument.
  [[nodiscard]] bool IsRunningCommand() const { return m_commandDepth > 0; }
  void Measure();

  [[nodiscard]] bool IsBacksightMode() const { return m_backsightMode; }
  [[nodiscard]] const CEdmMode& GetEdmMode() const { return m_edmMode; }
  [[nodiscard]] CEdmModeButton& GetEdmModeButton() { return m_edmModeButton; }
  /// Measures on in the mode that the button shows, as a page set it there for the instrument.
  void TakeEdmModeOfButton();

  // The GNSS assist (remote_control_assist.cpp).

  /// Refreshes the assist state, the lock button and, at most every 5 s while the state stands, the tool-bar icon.
  void UpdateGpsAssistState();
  /// Offers the prism position of a shot to the assist: a live one each cycle, the stored one after measuring.
  void CollectGpsAssistPair(const CShotData& shot, bool stored);
  [[nodiscard]] int GetGpsAssistState() const { return m_assistState; }
  [[nodiscard]] QString GetGpsAssistText() const { return m_assistText; }
  [[nodiscard]] bool IsGpsAssistLockAllowed() const { return m_assistLockAllowed; }
  [[nodiscard]] RemoteControlCycle& GetCycle() { return m_cycle; }
  /// Runs the link check and one cycle, as the timer does.
  void OnPreciseTimer();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnDestroy() override;
  bool QueryCancel() override;
  bool CanCloseAll(bool opening) override;
  bool OnInstrumentMessage(Param code, Param lParam) override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  /// Every command suspends the cycle while it talks to the instrument, and resumes it after.
  class CommandScope {
   public:
    explicit CommandScope(CRemoteControl& dialog) : m_dialog(dialog) {
      ++m_dialog.m_commandDepth;
      m_dialog.SuspendUpdates(false);
    }
    ~CommandScope() {
      --m_dialog.m_commandDepth;
      if (m_resume && !m_dialog.HasEnded()) m_dialog.ResumeUpdates(false);
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    /// The cycle stays suspended until the next command.
    void KeepSuspended() { m_resume = false; }

   private:
    CRemoteControl& m_dialog;
    bool m_resume = true;
  };

  void Init(const QString& pointName, bool backsightMode, bool switchDistanceMeterOff);
  void AddPages();
  void OnAfterShown();
  /// Opens the active receiver's port while a GNSS survey runs and the port is closed.
  void OpenReceiverForGnssSurvey();
  void PauseUpdates(bool pause);
  void ShowButtonIcons();

  // The commands.
  void OnSearch();
  void OnInstrumentSearch(int mode);
  void OnTrack();
  void OnStop();
  void OnFaceOrTurn();
  void OnInstrumentSettings();
  void OnEdmModeChosen(const CEdmMode& mode);
  /// The instrument measures in this mode now: the button shows it and the live values follow it.
  void TakeEdmMode(const CEdmMode& mode);
  void SelectPrismTarget();
  [[nodiscard]] bool MeasureAnew();
  void NudgeOnFaceTwo();
  void HandOver();
  void FinishMeasurement();
  void OnCriticalError();
  /// Back from a suspend, an instrument whose distance meter stops of itself measures once, with its laser off.
  void MeasureOnceAfterResume();
  /// Back from a suspend, any other instrument, which may come back in a mode of its own, is put back in the dialog's.
  void KeepEdmModeAfterResume();
  /// Runs a change of the instrument's distance-meter mode. Running live values stop for it and start again after,
  /// asking for what the instrument delivers in its new mode; held back, by a command, a search or a screen over the
  /// dialog, they start in it when they come back.
  void ChangeModeOfLiveValues(const std::function<void()>& change);

  // The GNSS assist commands.
  [[nodiscard]] bool IsGpsAssistAvailable(bool showMessage) const;
  void SetUpGpsAssist();
  void ShowGpsAssistIcon(int state);
  void OnGpsAssistLock();
  void OnGpsAssistMenu();
  void OnGpsAssistStatus();
  void OnGpsAssistSettings();
  void OnGpsAssistReset();
  /// The receiver's GNSS status, in the modes in which a total station works beside the receiver.
  void OnReceiverStatus();

  // The joystick.
  /// A key of the step variant, held down: the first starts the turn, and the repeats keep it going.
  void JoystickTurn(InstTurn direction);
  void StartJoystickTurn(InstTurn direction);
  void RepeatJoystickTurn(InstTurn direction);
  void StopJoystickTurn();
  void HeldJoystickTurn(InstTurn direction);
  void ShowMovingText();

  // RemoteControlScreen.
  bool StartContinuousShot(std::uint32_t wantedValues, bool restart) override;
  void CancelAsyncOperation(bool scheduleDistanceMeterStop) override;
  bool FetchContinuousShot(CShotData& shot) override;
  void RefreshAssist() override;
  void UpdatePages(const CShotData& shot) override;
  void OnDistanceShot(const CShotData& shot) override;
  void ShowTexts(const RemoteControlTexts& texts) override;
  void ShowLiveIcon(bool lit) override;

  JobHandle m_job;
  CEasyTab m_tabs;
  std::unique_ptr<CRemoteControlResults> m_results;
  std::unique_ptr<CRemoteControlMap> m_map;
  std::unique_ptr<CRemoteControlAim> m_aim;
  std::unique_ptr<CRemoteControlNEZ> m_coordinates;
  CEdmModeButton m_edmModeButton;
  CEdmMode m_edmMode;

  RemoteControlCycle m_cycle;
  CPreciseTimer m_timer;
  bool m_backsightMode = false;
  bool m_switchDistanceMeterOff = true;
  bool m_showSearch = true;
  bool m_showPowerSearchLeft = true;
  bool m_showPowerSearchRight = true;
  bool m_joystickMoving = false;
  Clock::time_point m_lastJoystickTurn;
  bool m_inCriticalError = false;
  int m_commandDepth = 0;
  /// The live values were stopped for a screen over the dialog, and start again when it closes.
  bool m_pausedUnderScreen = false;

  bool m_collectAssistPairs = false;
  bool m_assistAvailable = false;
  /// The assist's status code, 0 to 3, and the one that the tool-bar icon shows.
  int m_assistState = 0;
  int m_assistShownState = 0;
  Clock::time_point m_assistIconRefresh;
  bool m_assistRefreshNow = false;
  QString m_assistText;
  bool m_assistLockAllowed = false;
};

}  // namespace corvane
