#pragma once

#include <optional>

#include "corvane/frame/command_table.h"
#include "corvane/frame/main_view.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

class CCorvaneApp;

/// Posted to the main window when the document has been left without a job.
inline constexpr MessageId kMsgNoJob{0x8000};

/// The program's one window. It runs the commands that reach it, answers what the framework asks of a main window, and
/// keeps the timers of the time-stamp notes and the backup reminder.
class CMainFrame : public QWidget, public Window {
 public:
  explicit CMainFrame(CCorvaneApp& app);
  ~CMainFrame() override;

  [[nodiscard]] CommandTable& GetCommands() { return m_commands; }
  [[nodiscard]] CCorvaneView& GetView() { return m_view; }
  void SetWindowText(const QString& text) override;

  /// Shows the open job's name, and starts the timers that the settings ask for.
  void OnJobChanged();
  /// After a change of the operating mode or the active device.
  void OnDevicesChanged();
  /// These two bring a timer in line with the settings.
  void UpdateTimeStampNoteTimer();
  void UpdateBackupReminderTimer();
  /// Writes the note or shows the reminder whose time came while the surveyor was busy.
  void DoDueHousekeeping();

 protected:
  bool OnCommand(const Command& command) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  /// A timer whose ticks wait until the program is idle.
  struct Reminder {
    /// Zero stops it. True when it has been started afresh.
    bool SetInterval(CMainFrame& frame, std::chrono::minutes wanted);

    CPreciseTimer timer;
    std::chrono::minutes interval{0};
    bool isDue = false;
  };

  void RegisterFrameCommands();
  void RegisterModeCommands();
  void BindMessages();
  void OnTick(int timerId);
  /// Whether a time-stamp note may be written at once.
  [[nodiscard]] static bool CanStampNow();
  void ShowModeMenu();
  void ShowQuickPickMenu();

  CCorvaneApp& m_app;
  CommandTable m_commands;
  CCorvaneView m_view;
  Reminder m_timeStamps;
  Reminder m_backups;
};

}  // namespace corvane
