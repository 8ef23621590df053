#pragma once

#include <functional>
#include <memory>

#include "corvane/frame/command_line.h"
#include "corvane/frame/feedback_sounds.h"
#include "corvane/frame/quick_picks.h"
#include "corvane/frame/recent_jobs.h"
#include "framework/ui/application_base.h"
#include "framework/ui/dialog_result.h"
#include "instruments/codes.h"
#include "instruments/shot_data.h"
#include "platform/system/messages.h"

namespace framework {
class CDialogCE;
class CTumblerEvent;
class DialogHooks;
struct CVersionNumber;
}  // namespace framework

namespace platform {
class SleepWatch;
}  // namespace platform

namespace corvane {

class CCorvaneDoc;
class CMainFrame;
class CNewTrssPoint;
struct ShotOptions;
class IdleWatch;
class JobScreens;
class LiveMeasuring;

/// The running program: it starts and stops everything in order, owns the document and the main window, and receives
/// the device libraries' messages.
class CCorvaneApp : public CWinAppCE, public MessageTarget {
 public:
  explicit CCorvaneApp(const QStringList& parameters);
  ~CCorvaneApp() override;

  // Start-up and exit (application_start_up.cpp).

  /// True when a job is open and the event loop is to run.
  [[nodiscard]] bool InitInstance() override;
  /// Undoes as much as `InitInstance` did. Settings that were never loaded are not saved.
  int ExitInstance() override;

  // While it runs (application.cpp).

  [[nodiscard]] CMainFrame& GetMainFrame() const { return *m_frame; }
  [[nodiscard]] CQuickPicks& GetQuickPicks() { return m_quickPicks; }
  void LoadQuickPicks() { m_quickPicks.Load(); }

  /// Offers the choice of a job until one is open, and with `force` at least once. False when the surveyor leaves.
  [[nodiscard]] bool WelcomeLoop(bool force);
  /// Offers the choice of a job, as the surveyor asked for it, until one is open. False when the surveyor goes back.
  [[nodiscard]] bool ShowWelcomeUntilJob();
  /// The simple shot screen, measuring without a job, tells that the surveyor chose to leave the program.
  static void LeaveWithoutJob();
  void OnFileNew();
  bool OpenDocumentFile(const QString& path);
  void OnJobChanged();
  /// Has the choice of a job offered soon, unless it is being offered now.
  void RequestJobChoice();

  /// Shows the start-up notice, once in a run.
  void ShowPendingNotice();
  void OnFeedbackSound(FeedbackSound sound) { m_sounds.Play(sound); }
  void RequestIdleWork();

  // The shared shot (shared_shot.cpp): every conventional screen's one way to a shot, keyed in for a manual instrument
  // or measured behind a cancellable progress window, then reduced with the current setup and checked. False, with
  // the reason told, when there is no shot. They keep no state, so a screen tested alone can call them too.

  [[nodiscard]] static bool TakeShotCore(CShotData& shot, const ShotOptions& options);
  [[nodiscard]] static bool TakeShot(CShotData& shot, bool variant = false, bool showErrors = true,
                                     bool noRemote = false, bool remoteOption = true, const QString& pointName = {});
  [[nodiscard]] static bool TakeShotWithDialog(CShotData& shot, CDialogCE& dialog, DialogResult* result,
                                               bool variant = false, bool showErrors = true, bool remoteOption = true,
                                               const QString& pointName = {});
  /// With the note as the title of the remote control. `secondTarget` measures to the backsight's own target, and a
  /// foresight's shot may serve the GNSS assist.
  [[nodiscard]] static bool TakeShotWithNote(CShotData& shot, const QString& note, bool secondTarget, bool foresight,
                                             const QString& targetName);
  /// Into the builder's shot, with the builder's point prompt.
  [[nodiscard]] static bool TakeTraverseShot(CNewTrssPoint& point, bool variant = false, bool remoteOption = true,
                                             bool noRemote = false);
  /// Has an instrument that turns by itself on a remote link turn to the readings of a backsight and measure it, or a
  /// manual instrument's readings keyed in; reduced with the current setup. The angles are the library's to read.
  [[nodiscard]] static bool TakeBacksightPointShot(double horizontalAngle, double zenithAngle, CShotData& shot,
                                                   bool showErrors = true);
  /// The last asynchronous shot, or the latest continuous one, reduced with the current setup.
  [[nodiscard]] static bool GetShotData(CShotData& shot);
  [[nodiscard]] static bool GetShotDataContinuous(CShotData& shot);
  /// Tells the surveyor why the active instrument's last operation failed.
  static void ShowInstrumentError();
  /// Whether the shot has what the operating mode needs, and the surveyor keeps a doubtful reflectorless one.
  [[nodiscard]] static bool CheckShotForMode(CShotData shot);
  /// The first half of that check: whether the shot has what the operating mode needs; the surveyor is told when not.
  [[nodiscard]] static bool HasValuesForMode(const CShotData& shot);
  /// Whether a finished shot is kept: a reflectorless distance outside the instrument's range is kept only when the
  /// surveyor says so.
  [[nodiscard]] static bool AcceptShot(const CShotData& shot);

  // The instrument's motion and its distance meter (instrument_motion.cpp). The distance meter is switched on for a
  // measurement that needs it and off again a while after the last one, by one program-wide timer.

  static void StartDistanceMeter();
  static void ScheduleDistanceMeterStop();
  /// Of ShotFlags; the measuring mode is taken and not used.
  [[nodiscard]] static bool StartContinuousShot(std::uint32_t wantedValues, int measuringMode, bool startDistanceMeter);
  /// The same for the window, which is offered the instrument's notices before any other until the measuring is
  /// cancelled: a live row takes the shots measured for it, whatever screen is open beside it.
  [[nodiscard]] static bool StartContinuousShot(std::uint32_t wantedValues, WindowHandle notified,
                                                bool startDistanceMeter);
  /// Returns once the instrument has stopped, and forgets the window that measuring was for.
  static void CancelAsyncOperation(bool scheduleDistanceMeterStop);
  /// Makes an instrument that can search look for the target, behind a progress window that cancels the search.
  static void SearchTarget();
  static void StopInstrument();
  static void StartTracking();
  /// Switches off, or connects, an instrument whose power the program controls; anything else is refused with the
  /// error sound.
  static void ToggleInstrumentPower();
  /// Whether input rows may show what a total station measures, and coordinates once the backsight is known.
  [[nodiscard]] static bool CanShowLiveReading();
  [[nodiscard]] static bool CanShowLiveCoordinates();

  /// The instrument's notices that no screen took (instrument_notices.cpp).
  void OnInstrumentAutoMessage(InstrumentEvent code, Param value);
  /// Tells the surveyor of a critical error of the active instrument, unless that was told within the last 30 s or
  /// is on screen now; true when it was told. What a screen must do before telling (stop its own updates) is done
  /// only when the error is told.
  static bool ReportCriticalError(const std::function<void()>& beforeTelling = {});
  /// The receiver's notices that no screen took (receiver_notices.cpp), of rtk::ReceiverEvent.
  static void OnReceiverAutoMessage(int code);

 protected:
  [[nodiscard]] std::optional<ResourceModule> GetResourceModuleName() const override { return ResourceModule::Program; }
  Param WindowProc(const Message& message) override;

 private:
  void CreateDocumentAndFrame();
  [[nodiscard]] bool OpenFirstJob();
  void PrepareForSurvey(const CVersionNumber& previousVersion);
  void OpenJobByFileDialog();
  /// One pass of the choice of a job; false when the surveyor leaves.
  [[nodiscard]] bool OfferJobs(bool forced);
  /// The simple shot screen without a job; false when the surveyor leaves the program from it.
  [[nodiscard]] bool MeasureWithoutJob();
  void OnIdle();

  CCorvaneCommandLine m_commandLine;
  RecentJobs m_recentJobs;
  CQuickPicks m_quickPicks;
  FeedbackSounds m_sounds;
  std::unique_ptr<JobScreens> m_screens;
  std::unique_ptr<DialogHooks> m_hooks;
  std::unique_ptr<LiveMeasuring> m_liveMeasuring;
  std::unique_ptr<CCorvaneDoc> m_document;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<IdleWatch> m_idleWatch;
  /// Tells the instruments that the computer goes to sleep and has woken, while their library runs.
  std::unique_ptr<platform::SleepWatch> m_sleepWatch;
  CTumblerEvent* m_usageEvent = nullptr;
  /// The window for which the instrument measures continuously; none when no one asked.
  WindowHandle m_measuredFor = WindowHandle::None;
  bool m_isOpening = false;
  bool m_isLeavingWithoutJob = false;
  bool m_isNoticePending = true;
};

/// Null unless the program has been started, as in the test of a single screen.
[[nodiscard]] CCorvaneApp* GetApp();

/// Asks the surveyor whether to leave the program.
[[nodiscard]] bool ConfirmExit();

}  // namespace corvane
