#pragma once

#include <array>
#include <mutex>
#include <vector>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/controls/buttons/flyout_buttons.h"
#include "corvane/document/job_handle.h"
#include "corvane/format/ui/distance_text_ctrl.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "instruments/capabilities.h"
#include "instruments/shot_data.h"
#include "platform/system/clock.h"

namespace corvane {

/// A large distance read-out of the simple screens' panels, drawn in feet and inches where the job shows its
/// distances so. The panel shows a value only through it, so that the drawing and the text agree.
class CDistanceReadout {
 public:
  /// It lies on the panel in the ink of the panel's other read-outs.
  explicit CDistanceReadout(ControlId id);

  void Exchange(CDataExchange& dx);
  /// An unset value with an empty text blanks the read-out.
  void Show(Window& panel, double metres, const QString& text);
  void SetBold(bool bold) { m_control.SetBold(bold); }
  [[nodiscard]] const CDistanceTextCtrl& Control() const { return m_control; }

 private:
  ControlId m_id;
  CDistanceTextCtrl m_control;
  QString m_text;
  double m_metres = kUnset;
};

/// The common half of the simple shot and stake screens: one large measure button, four command buttons each with a
/// fly-out of further commands, the distance-meter mode, three status icons, and the live angles of a shot that the
/// screen holds until it is stored or replaced. For the user-interface thread; the held shot has its own lock, since
/// instrument messages, ticks and commands all change it.
class CSimpleInstrumentScreen : public CDialogCE {
 public:
  /// One command of a button's fly-out.
  struct CommandItem {
    CommandItem(ControlId command, TextId text, IconId icon);
    CommandItem(ControlId command, QString text, IconId icon);

    ControlId command;
    QString text;
    IconId icon;
  };
  using CommandGroup = std::vector<CommandItem>;

  /// While one lives, the live updates and the continuous measurement rest, so that a command has the instrument to
  /// itself. Scopes nest.
  class PauseScope {
   public:
    explicit PauseScope(CSimpleInstrumentScreen& screen);
    ~PauseScope();
    PauseScope(const PauseScope&) = delete;
    PauseScope& operator=(const PauseScope&) = delete;

   private:
    CSimpleInstrumentScreen& m_screen;
  };

  /// The command that a tap on the button now sends; none when the button is hidden.
  [[nodiscard]] ControlId GetButtonCommand(int button) const { return m_buttonCommands.at(button); }

 protected:
  JobHandle m_job;

  CSimpleInstrumentScreen(const JobHandle& job, DialogId layout);

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;
  bool QueryCancel() override;
  bool OnInstrumentMessage(Param code, Param value) override;

  /// Gives the buttons their groups in order; a button left without one is hidden with its fly-out.
  void PlaceCommandGroups(const std::vector<CommandGroup>& groups);
  /// The search commands of an instrument that finds its target: search, track and stop, with the search modes
  /// and commands that the instrument has.
  [[nodiscard]] CommandGroup SearchGroup(ControlId searchLeft, ControlId searchRight, ControlId search, ControlId track,
                                         ControlId stop) const;

  void OnCancel() override;
  /// Closes this screen and has the main window open the other simple screen.
  void SwitchToScreen(ControlId command);
  /// Marked as the program's own command.
  static void PostToMainWindow(ControlId command);

  void StartLiveUpdates();
  void StopLiveUpdates();
  void StartContinuousMeasuring();
  void StopContinuousMeasuring();
  [[nodiscard]] bool IsPaused() const { return m_pauseDepth > 0; }

  /// A shot that the instrument delivered by itself or on a tick, not yet reduced.
  virtual void OnDeliveredShot(const CShotData& shot) = 0;
  /// What the continuous measurement asks for while the distance-meter mode measures once: the two angles.
  [[nodiscard]] virtual std::uint32_t LiveAnglesWanted() const;
  virtual void RefreshStatusIcons();

  // Commands shared by both screens.
  void ChangeFace();
  void Search();
  void SearchInMode(int mode);
  void Track();
  void Stop();
  void OpenInstrumentSettings();
  /// The current mode of the distance meter, read again from the instrument.
  void ReadEdmMode();
  /// After the current target changed: the distance-meter mode read again, the standard mode for a prism, and the
  /// settings sent again to an instrument that keeps them apart for each target type.
  void FollowTargetType(TargetTypes type);

  /// A distance that has not come again for this long no longer stands for the target in use.
  static constexpr std::chrono::milliseconds kHeldDistanceLifetime{3000};
  /// A distance measured longer ago than this went to the target before a change of target.
  static constexpr std::chrono::milliseconds kDistanceBeforeTargetChange{2500};
  /// Unsets the held shot's distances when the last came longer ago than that; whether it did. The caller holds the
  /// shot lock.
  bool ForgetHeldDistanceSince(Clock::time_point lastDistance,
                               std::chrono::milliseconds lifetime = kHeldDistanceLifetime);

  [[nodiscard]] bool IsManualInstrument() const;
  [[nodiscard]] bool Can(InstCaps capability) const;

  std::mutex m_shotLock;  ///< Guards `m_held`.
  CShotData m_held{kShotEverything};
  CEdmMode m_edmMode;
  CEdmModeButton m_edmButton;

 private:
  void OnEdmModeChosen(const CEdmMode& mode);
  void OnTick();
  /// Makes stored target 0 the current one for a search, unless a prism is in use already.
  void UsePrismForSearch();
  void OnCommandButton(int button);
  void SetStatusIcon(ControlId id, IconId icon);
  // Taps on the status icons.
  void ToggleLaserPointer();
  void ToggleTrackLight();
  void ToggleTracking();

  std::array<CFlyoutButton, 4> m_flyouts;
  std::array<ControlId, 4> m_buttonCommands{};
  /// The target type that the settings were last sent for.
  TargetTypes m_lastTargetType;
  CPreciseTimer m_liveTimer;
  int m_pauseDepth = 0;
  bool m_blinkPhase = false;
  Clock::time_point m_lastBlink = Clock::now();
};

}  // namespace corvane
