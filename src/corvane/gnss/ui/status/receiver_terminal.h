#pragma once

#include <deque>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "jobfile/db_id.h"

namespace corvane {

/// A terminal to the active receiver in its own command language. Typed commands, or the lines of a text file, are
/// queued and sent one a tick; the replies are read and shown, the last 25 lines in a list, and every line sent or
/// received is noted in the job under one heading for each opening. The receiver library is in its terminal mode while
/// the dialog is open.
class CTerminalDlg : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kPollEvery{50};
  static constexpr int kMostLinesShown = 25;
  static constexpr int kMostLinesReadATick = 10;

  explicit CTerminalDlg(const JobHandle& job);
  ~CTerminalDlg() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_timer.IsRunning(); }
  bool PreTranslateMessage(const KeyEvent& key) override;

  [[nodiscard]] const std::deque<QString>& GetPending() const { return m_listPending; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  enum class Line { Sent = 0, Received = 1 };

  void OnSend();
  void OnLoadFile();
  void OnTick();
  void TrackSelection();
  void TrimLines();
  /// False when the receiver's port cannot be opened and the dialog has closed.
  bool ReceiveLines();
  void SendNextCommand();
  void ShowLine(const QString& text, Line kind);
  [[nodiscard]] bool FollowsNewLines() const;

  QString m_strCommand = QStringLiteral("$PVTXQ,RID");
  std::deque<QString> m_listPending;
  CPreciseTimer m_timer;
  JobHandle m_job;
  CDbId m_idHeadingNote;
  int m_nLineCounter = 0;
  int m_nWidestLine = 0;
  /// The line that the surveyor marked; -1 follows the newest line.
  int m_nMarkedLine = -1;
  bool m_hadSelection = true;
  bool m_portFailed = false;
};

/// The main frame's receiver terminal, on a receiver that has one.
void RunReceiverTerminal(const JobHandle& job);

}  // namespace corvane
