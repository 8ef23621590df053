/*
 * Builds the main window, ties commands and framework messages to their handlers, and runs the
 * reminders for time-stamp notes and backups. Commands arrive in OnCommand and are looked up in
 * m_commands, which the constructor fills before it creates the view. Timer ticks arrive in
 * OnTick, which writes a note at once or marks a reminder as due; DoDueHousekeeping later works
 * off those marks. OnJobChanged and OnDevicesChanged bring the title, the view and the timers in
 * line once the job, mode or device has changed.
 */
#include "corvane/frame/main_frame.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QThread>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/legacy_job_import.h"
#include "corvane/frame/application.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/device_selection.h"
#include "corvane/frame/dialogs/about_dialog.h"
#include "corvane/frame/dialogs/load_control.h"
#include "corvane/frame/dialogs/where_is_next_point.h"
#include "corvane/frame/help/help_pages.h"
#include "corvane/frame/job_files.h"
#include "corvane/frame/still_picture.h"
#include "corvane/map/stake_handover.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/files/path_names.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "framework/ui/painting/test_layout_dialog.h"
#include "platform/ui/layer.h"
#include "platform/ui/menu.h"
#include "platform/ui/theme.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr ControlId kWhereIsNextPoint{32870};
constexpr ControlId kNewStillPicture{33180};
constexpr ControlId kInstrumentPower{33167};
constexpr ControlId kQuickPickHotKey{33032};
constexpr ControlId kPendingNotice{33276};
constexpr ControlId kLayoutTest{33443};

constexpr TextId kTimeForBackup{1125};
constexpr TextId kLeaveGnssSurvey{7896};

constexpr MessageId kMsgEnterMoves{0xA717};
constexpr int kWindowIconSide = 128;

// A question other than the two known here is answered with false.
bool AnswerSettingQuestion(MainWindowQuestion question) {
  const GeneralSettings& settings = GetSettings().m_general;
  if (question == MainWindowQuestion::EnterMoves) return settings.enterMoves;
  return question == MainWindowQuestion::UpperCaseEntry && settings.uppercaseEditFields;
}

/// The menu stands on the pointer.
std::optional<ControlId> ChooseAtPointer(Menu& menu) {
  const QSize size = menu.sizeHint();
  // Half the menu's width to the left and its full height up centres the menu above the pointer: a
  // menu of 200 by 300 with the pointer at (500, 700) is placed at (400, 400).
  return menu.Choose(QCursor::pos() - QPoint(size.width() / 2, size.height()));
}

}  // namespace

// The view keeps a reference to m_commands. The table is declared before the view, so it exists
// when the view is built and is destroyed after it.
CMainFrame::CMainFrame(CCorvaneApp& app) : Window(this), m_app(app), m_view(m_commands) {
  setMinimumSize(kSmallestWindow);
  resize(kUsualWindow);
  setWindowIcon(QPixmap::fromImage(branding::CHvnBrandingInfo::Instance()->GetAppIcon(kWindowIconSide)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(&m_view);

  // All commands have to be registered before m_view.Create below, because the view disables a
  // tool bar button whose command the table lacks at that moment.
  BindMessages();
  RegisterFrameCommands();
  RegisterModeCommands();
  RegisterAreaCommands(m_commands);

  Attach();
  SetMainWindow(GetHandle());
  CMainFrame::SetWindowText(app.GetAppName());
  m_view.Create(*this);
}

CMainFrame::~CMainFrame() {
  // Withdraws the handle set in the constructor, so that it is not left registered for a window
  // that is gone.
  SetMainWindow(WindowHandle::None);
}

void CMainFrame::BindMessages() {
  OnMessage(kMsgMayCover, [] { return true; });
  OnMessage(kMsgHelp, [this](Param helpId, Param module) {
    std::ignore =
        ShowHelpTopic(FindHelpTopic(helpId.As<unsigned>(), m_commands.Running(), module.As<ResourceModule>()));
    return true;
  });
  OnMessage(kMsgEnterMoves, [] { return GetSettings().m_general.enterMoves; });
  OnMessage(kMsgAskSetting,
            [](Param question, Param) { return AnswerSettingQuestion(question.As<MainWindowQuestion>()); });
  // The asker passes a pointer to its own string and the answer is written through it, so that
  // string has to live until the message has been handled.
  OnMessage(kMsgGetJobFolder, [](Param folder, Param) {
    *folder.As<QString*>() = FindJobFolder();
    return true;
  });
  OnMessage(kMsgFeedbackSound, [this](Param sound, Param) { m_app.OnFeedbackSound(sound.As<FeedbackSound>()); });
  OnMessage(kMsgPreciseTick, [this](Param timerId, Param) { OnTick(timerId.As<int>()); });
  // A false result closes the window, which still passes through closeEvent and can be refused
  // there.
  OnMessage(kMsgNoJob, [this] {
    if (!m_app.WelcomeLoop(/*force=*/false)) close();
  });
}

namespace {

/// The points of another job come into the open job as control points, as a new job's control file does; a legacy
/// job is imported into the open job.
void LoadControlFile(const JobHandle& job) {
  // Both lambdas hold the document by reference. That holds good because the dialog runs and ends
  // within this function, while the caller's job handle is alive.
  CCorvaneDoc& document = job.Document();
  const auto loadJob = [&document](const QString& path) {
    return JobFileMerge(document, {.mode = ImportMode::NewJob, .offerSystem = true, .report = true})
        .Merge(path, GetFileNameFromPath(path));
  };
  const auto loadLegacyJob = [&document](const QString& path) {
    return LegacyJobImport(document).Import(path, /*intoOpenJob=*/true, path);
  };
  CLoadControl(loadJob, loadLegacyJob).DoModal();
}

/// A GNSS survey runs while the job has its base and rover and the receiver is connected.
bool IsGnssSurveyRunning() {
  // The order of the tests matters: the setup is reached only through a document that has a job,
  // and the receiver's port is asked last.
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->HasJob() && document->GetCurrentSetup().GetGnssSetup().IsGnssSetupComplete() &&
         rtkPortIsOpen(rtkGetInstrument({}));
}

/// Leaving the program ends a running GNSS survey, which the question says, and how to go on with it.
bool ConfirmExitFromJob() {
  // Just one question is shown: the one about the survey takes the place of the usual exit
  // question.
  if (!IsGnssSurveyRunning()) return ConfirmExit();
  return MessageBoxByIdType(kLeaveGnssSurvey, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

}  // namespace

void CMainFrame::RegisterFrameCommands() {
  m_commands.Add(commands::kNewJob, [this] { m_app.OnFileNew(); });
  m_commands.Add(commands::kOpenJob, [this] {
    // A false result ends the program only when no job is open; with a job still open the surveyor
    // simply returns to it.
    if (!m_app.WelcomeLoop(/*force=*/true) && !GetJobDocument()->HasJob()) close();
  });
  m_commands.Add(commands::kExit, [this] {
    if (ConfirmExitFromJob()) close();
  });
  m_commands.AddScreen<CAboutDlg>(commands::kAbout);
  m_commands.Add(commands::kLoadControlFile, [] { LoadControlFile(JobHandle::OpenJob()); });
  m_commands.Add(kNewStillPicture, [] { std::ignore = TakeNewStillPicture(JobHandle::OpenJob()); });
  m_commands.AddScreen<CWhereIsNextPointWizard>(kWhereIsNextPoint).ChecksMode();
  m_commands.Add(kInstrumentPower, [] { CCorvaneApp::ToggleInstrumentPower(); }).ChecksMode();
  m_commands.AddScreen<CTestLayoutDialog>(kLayoutTest);
  m_commands.Add(kPendingNotice, [this] { m_app.ShowPendingNotice(); });
  for (const ControlId command : {commands::kQuickPickMenu, kQuickPickHotKey}) {
    m_commands.Add(command, [this] { ShowQuickPickMenu(); });
  }
}

void CMainFrame::RegisterModeCommands() {
  m_commands.Add(commands::kModeMenu, [this] { ShowModeMenu(); });
  for (const ModeCommand& item : kModeCommands) {
    // The mode is captured by value because the handler runs long after the loop and its variable
    // are gone; the device commands below do the same.
    m_commands.Add(item.command, [this, mode = item.mode] {
      SwitchOperatingMode(mode);
      OnDevicesChanged();
    });
  }
  for (int command = kFirstDeviceCommand; command <= kLastDeviceCommand; ++command) {
    m_commands.Add(ControlId{command}, [this, command] {
      // The device commands have consecutive ids, so the distance from the first is the device's
      // index: kFirstDeviceCommand + 2 selects device 2.
      SelectDevice(command - kFirstDeviceCommand);
      OnDevicesChanged();
    });
  }
}

bool CMainFrame::OnCommand(const Command& command) {
  if (command.id != commands::kBackup) return m_commands.Run(command.id);

  // The reminder counts from the end of a backup.
  m_backups.SetInterval(*this, {});
  const bool isKnown = m_commands.Run(command.id);
  // This restarts the countdown only because the interval was set to zero above. SetInterval
  // ignores an unchanged value, so with 4 hours still recorded the old countdown would simply run
  // on through the backup.
  UpdateBackupReminderTimer();
  return isKnown;
}

void CMainFrame::SetWindowText(const QString& text) {
  Window::SetWindowText(text);
  setWindowTitle(text);
}

void CMainFrame::OnJobChanged() {
  GetStakeHandover().Clear();
  const QString job = RemoveFileExtension(GetFileNameFromPath(GetJobDocument()->GetJobFilePath()));
  // An open job file named north with any extension gives a title of "north - " and the program's
  // name; with no job path the program's name stands alone.
  SetWindowText(job.isEmpty() ? m_app.GetAppName() : job + " - " + m_app.GetAppName());
  m_view.UpdateForOperatingMode();
  UpdateTimeStampNoteTimer();
  UpdateBackupReminderTimer();
}

void CMainFrame::OnDevicesChanged() {
  m_view.UpdateForOperatingMode();
  m_app.LoadQuickPicks();
}

void CMainFrame::ShowModeMenu() {
  Menu menu;
  FillModeMenu(menu);
  menu.EnableItem(commands::kDeviceSettings, m_commands.Has(commands::kDeviceSettings));
  if (const std::optional<ControlId> choice = ChooseAtPointer(menu)) PostCommand(*choice);
}

void CMainFrame::ShowQuickPickMenu() {
  Menu menu;
  m_app.GetQuickPicks().FillMenu(menu, m_commands);
  if (const std::optional<ControlId> choice = ChooseAtPointer(menu)) PostCommand({*choice, Notification::HardwareKey});
}

// An interval equal to the present one changes nothing and returns false, so a running countdown
// survives repeated calls. Any other value stops the timer and drops a pending due mark first:
// going from 60 to 30 minutes starts a full 30 minutes, whatever had already passed.
bool CMainFrame::Reminder::SetInterval(CMainFrame& frame, std::chrono::minutes wanted) {
  if (std::exchange(interval, wanted) == wanted) return false;
  timer.Stop();
  isDue = false;
  return timer.Start(&frame, wanted) != 0;
}

void CMainFrame::UpdateTimeStampNoteTimer() {
  const HousekeepingValues& settings = GetGlobals().m_housekeeping;
  // Zero stands for switched off, so one SetInterval call covers starting, changing and stopping.
  const std::chrono::minutes interval{settings.autoTimeStamp ? settings.timeStampInterval : 0};
  // A note is written right away only when the timer has just been started and a job is open;
  // applying the same settings again adds none.
  if (m_timeStamps.SetInterval(*this, interval) && GetJobDocument()->HasJob()) GetJobDocument()->AddTimeStampNote();
}

void CMainFrame::UpdateBackupReminderTimer() {
  const HousekeepingValues& settings = GetGlobals().m_housekeeping;
  // Without a registered backup command there is nothing the reminder could run, so it stays off
  // whatever the settings say.
  const bool isWanted = settings.autoBackup && m_commands.Has(commands::kBackup);
  // Hours convert to the minutes that SetInterval takes without loss: 4 becomes 240.
  m_backups.SetInterval(*this, std::chrono::hours(isWanted ? settings.backupInterval : 0));
}

void CMainFrame::OnTick(int timerId) {
  if (m_timeStamps.timer.GetId() == timerId) {
    // A note stamps the time it falls due, whatever screens are open; only a job at work waits for a pause.
    if (CanStampNow()) {
      GetJobDocument()->AddTimeStampNote();
    } else {
      m_timeStamps.isDue = true;
    }
  }
  // Or-ing keeps a mark that is still waiting; a plain assignment would let the next tick of the
  // time-stamp timer erase it. The backup reminder is never shown from here, as it opens a
  // question.
  m_backups.isDue |= m_backups.timer.GetId() == timerId;
  m_app.RequestIdleWork();
}

bool CMainFrame::CanStampNow() {
  const CCorvaneDoc* job = GetJobDocument();
  if (!job || !job->HasJob() || job->IsBusy()) return false;
  // The open screens each run an event loop of their own; one more is a wait in the middle of their work.
  const auto screenLoops = static_cast<int>(CDialogCEShared::GetDialogStack().size());
  // The main loop counts as one and each open screen adds one. With two screens open the limit is
  // 3, so a loop level of 4 means some work is waiting in a loop of its own, and the note is put
  // off.
  return QThread::currentThread()->loopLevel() <= 1 + screenLoops;
}

void CMainFrame::DoDueHousekeeping() {
  // The mark is a single flag, cleared as it is read, so several ticks missed in a row leave one
  // note.
  if (std::exchange(m_timeStamps.isDue, false)) GetJobDocument()->AddTimeStampNote();
  if (!m_backups.isDue) return;

  // Stopping the timer also clears isDue. This has to come before the question, whose own event
  // loop could otherwise lead back here and ask a second time.
  m_backups.SetInterval(*this, {});
  if (MessageBoxByIdType(kTimeForBackup, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes)
    SendCommand(commands::kBackup);
  // After a No this starts the countdown again. After a Yes the backup command has already done so
  // in OnCommand, and the unchanged interval makes this call do nothing.
  UpdateBackupReminderTimer();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A layer in front refuses the close before the job is looked at, so saving does not start
  // beneath an open screen. With a job open, a false result from SaveModified keeps the window
  // open.
  const bool mayClose = !Layer::FrontWindow() && (!GetJobDocument()->HasJob() || GetJobDocument()->SaveModified());
  event->setAccepted(mayClose);
}

}  // namespace corvane
