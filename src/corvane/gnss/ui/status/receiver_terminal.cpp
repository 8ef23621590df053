/*
 * Runs a command terminal to the receiver from one timer. OnSend and OnLoadFile only add to
 * m_listPending; OnTick does the traffic: it notes the selection, trims old rows, takes in replies
 * and then sends one queued command. Lines of both directions end in ShowLine, which numbers them
 * with m_nLineCounter, adds a row and copies the text into the job. m_nMarkedLine holds such a
 * number, not a row, and decides whether the list moves on to the newest line. Terminal mode is
 * switched on in OnInitDialog and off in the destructor, unless the port could not be opened.
 */
#include "corvane/gnss/ui/status/receiver_terminal.h"

#include <QFile>
#include <QTextStream>

#include "corvane/document/job_document.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21421};
constexpr ControlId kLines{539};
constexpr ControlId kLoadFile{1229};
constexpr ControlId kSend{1228};
constexpr ControlId kCommand{4077};

constexpr TextId kHeadingNote{7601};
constexpr TextId kCannotOpenFile{5623};
constexpr TextId kPortNotOpened{1308};
constexpr TextId kTextFiles{3536};
constexpr TextId kAllFiles{7707};
constexpr TextId kNoTerminal{5499};
constexpr IconId kSentIcon{21460};
constexpr IconId kReceivedIcon{21461};

// With at most 10 reads a tick, the waiting takes up about 10 ms of the 50 ms between ticks.
constexpr std::chrono::milliseconds kReceiveWait{1};

/// The updates stop for as long as it lives.
class PausedTerminal {
 public:
  // Pairing the stop with the destructor covers the early returns of OnLoadFile too.
  explicit PausedTerminal(CTerminalDlg& terminal) : m_terminal(terminal) { m_terminal.StopUpdates(); }
  ~PausedTerminal() { m_terminal.StartUpdates(); }
  // A copy would start the updates again at its own end, while the first object still relies on
  // them being stopped.
  PausedTerminal(const PausedTerminal&) = delete;
  PausedTerminal& operator=(const PausedTerminal&) = delete;

 private:
  CTerminalDlg& m_terminal;
};

}  // namespace

CTerminalDlg::CTerminalDlg(const JobHandle& job) : CDialogCE(kLayout), m_job(job) {
  SetCloseWithOthers(false);
  ShowCloseButton();
  OnClick(kSend, [this] { OnSend(); });
  OnClick(kLoadFile, [this] { OnLoadFile(); });
  OnMessage(kMsgPreciseTick, [this] { OnTick(); });
}

CTerminalDlg::~CTerminalDlg() {
  m_timer.Stop();
  // After a failed port the mode is not switched back, since that would need the same port.
  if (!m_portFailed) rtkTerminalWindow_ToggleMode(ActiveReceiver(), false);
}

void CTerminalDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kCommand, m_strCommand);
}

void CTerminalDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& lines = Item<CEasyListCtrl>(kLines);
  // The icons are added in the order of the Line values, 0 for sent and 1 for received, because
  // ShowLine passes that value with the row.
  lines.AddIcon(kSentIcon);
  lines.AddIcon(kReceivedIcon);
  lines.AddColumn(QStringLiteral(" "));
  rtkTerminalWindow_ToggleMode(ActiveReceiver(), true);
  StartUpdates();
}

void CTerminalDlg::StartUpdates() {
  // A timer that already runs is left alone, so a repeated call does not restart the interval.
  if (!m_timer.IsRunning()) m_timer.Start(this, kPollEvery);
}

void CTerminalDlg::StopUpdates() {
  m_timer.Stop();
}

bool CTerminalDlg::PreTranslateMessage(const KeyEvent& key) {
  // Comes first, so that a page key which is passed through skips the base dialog's handling as
  // well.
  if (key.down && key.IsPageKey() && ArePageKeysPassedThrough()) return false;
  // Returning true marks the key as dealt with, which keeps Enter from the base dialog's own
  // handling.
  if (key.IsPress(VirtualKey::Enter)) {
    OnSend();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

// The command waits behind what is already queued, for instance the rest of a loaded file. An
// empty field queues nothing.
void CTerminalDlg::OnSend() {
  if (!UpdateData(true)) return;
  // The text stays, so that Enter sends the same command again.
  if (!m_strCommand.isEmpty()) m_listPending.push_back(m_strCommand);
  FocusDlgItem(kLines);
}

void CTerminalDlg::OnLoadFile() {
  // The chooser is modal and handles messages while it is open; without the pause OnTick would go
  // on sending and receiving behind it.
  const PausedTerminal paused(*this);
  const QString filter = LoadResourceString(kTextFiles) + LoadResourceString(kAllFiles) + u'|';
  CFileDialogCE chooser(true, QStringLiteral("txt"), {},
                        FileDialogFlags::FolderMustExist | FileDialogFlags::FileMustExist, filter);
  if (chooser.DoModal() != DialogResult::Ok) return;
  QFile file(chooser.GetPathName());
  if (!file.open(QIODevice::ReadOnly)) {
    MessageBoxText(FormatResourceStringValue(kCannotOpenFile, chooser.GetPathName()));
    return;
  }
  // Commands are plain 8-bit text; an empty line is sent as it stands.
  for (QByteArray line : file.readAll().split('\n')) {
    // Lines that end in \r\n keep the \r after the split, and it must not be sent as part of the
    // command.
    if (line.endsWith('\r')) line.chop(1);
    m_listPending.push_back(QString::fromLatin1(line));
  }
  // A final line end leaves one empty piece behind it: "A\r\nB\r\n" splits into A, B and an empty
  // text, and only A and B stay queued. An empty line further up is kept.
  if (!m_listPending.empty() && m_listPending.back().isEmpty() && file.size() > 0) m_listPending.pop_back();
  FocusDlgItem(kLines);
}

void CTerminalDlg::OnTick() {
  // Ticks can still arrive while the message about the port is open, and they must not read from
  // it again.
  if (m_portFailed) return;
  // The selection is read before lines are added, while m_nLineCounter - 1 is still the newest
  // line the surveyor could have tapped.
  TrackSelection();
  TrimLines();
  if (!ReceiveLines()) return;
  SendNextCommand();
}

void CTerminalDlg::TrackSelection() {
  const auto& lines = Item<CEasyListCtrl>(kLines);
  const int selected = lines.GetSelectedItem();
  if (selected >= 0) {
    // The item data is the line's number, which stays the same when TrimLines deletes rows above
    // it; the row index does not.
    const int line = lines.GetItemData(selected).As<int>();
    m_nMarkedLine = line == m_nLineCounter - 1 ? -1 : line;
    m_hadSelection = true;
  } else if (std::exchange(m_hadSelection, false)) {
    m_nMarkedLine = -1;
  }
}

void CTerminalDlg::TrimLines() {
  auto& lines = Item<CEasyListCtrl>(kLines);
  bool trimmed = false;
  // Trimming runs once a tick, before up to 10 received lines and one sent line are added, so the
  // list can hold 36 rows until the next tick.
  while (lines.GetItemCount() > kMostLinesShown) {
    lines.DeleteItem(0);
    trimmed = true;
  }
  // A mark on one of the two newest lines goes on following the newest.
  if (trimmed && m_nMarkedLine >= m_nLineCounter - 2 && m_nMarkedLine != m_nLineCounter - 1) {
    m_nMarkedLine = m_nLineCounter - 1;
  }
}

bool CTerminalDlg::ReceiveLines() {
  const ReceiverHandle receiver = ActiveReceiver();
  for (int read = 0; read < kMostLinesReadATick; ++read) {
    rtkReceiverError status = rtkReceiverError::Ok;
    const QString line = rtkTerminalWindow_Receive(receiver, kReceiveWait, status);
    if (!line.isEmpty()) {
      ShowLine(line, Line::Received);
      continue;
    }
    if (status == rtkReceiverError::PortNotOpened) {
      // Set before the message box opens, because OnTick and the destructor both depend on it.
      m_portFailed = true;
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxByIdType(kPortNotOpened, MessageStyle::Error);
      CloseDialog(DialogResult::Cancel);
      return false;
    }
    // Nothing more has arrived for now; the next tick reads on.
    break;
  }
  return true;
}

void CTerminalDlg::SendNextCommand() {
  if (m_listPending.empty()) return;
  // Sending gives up the marked line, so the command and the replies to it come into view.
  m_nMarkedLine = -1;
  // One command a tick spaces them 50 ms apart: a file of 100 lines takes about 5 seconds. The
  // text is copied because pop_front destroys the element.
  const QString command = m_listPending.front();
  m_listPending.pop_front();
  rtkTerminalWindow_SendString(ActiveReceiver(), command);
  ShowLine(command, Line::Sent);
}

bool CTerminalDlg::FollowsNewLines() const {
  // m_nLineCounter is the number the next line will get, so the newest line is one below it.
  return m_nMarkedLine == -1 || m_nMarkedLine >= m_nLineCounter - 1;
}

void CTerminalDlg::ShowLine(const QString& text, Line kind) {
  auto& lines = Item<CEasyListCtrl>(kLines);
  // Decided before the counter moves on; afterwards a mark on the newest line would already count
  // as an older one.
  const bool follow = kind == Line::Sent || FollowsNewLines();
  lines.AddRow({text}, m_nLineCounter, static_cast<int>(kind));

  CCorvaneDoc& job = m_job.Document();
  // The heading is made with the first line, so a terminal that is opened and closed without
  // traffic leaves no note in the job.
  if (!m_idHeadingNote) m_idHeadingNote = job.AddNoteGetId(NoteType::User, LoadResourceString(kHeadingNote));
  const QString arrow = kind == Line::Received ? QStringLiteral("<--- [") : QStringLiteral("---> [");
  // A copy of what the terminal shows; a line that the job cannot take is lost alone.
  std::ignore = job.AddNote(NoteType::Program, arrow + text + u']', m_idHeadingNote);

  if (follow) {
    lines.SelectItemByData(m_nLineCounter);
  } else if (const std::optional<int> marked = lines.SelectItemByData(m_nMarkedLine)) {
    // The line that the surveyor marked stays in view while new lines arrive.
    lines.EnsureVisible(*marked);
  }
  // Columns are measured again only for a text longer than the longest so far, not for each line.
  if (text.size() > m_nWidestLine) {
    lines.AutoSizeColumns();
    m_nWidestLine = static_cast<int>(text.size());
  }
  // Last, since the row and the selection above use the counter as the number of this line.
  ++m_nLineCounter;
}

void RunReceiverTerminal(const JobHandle& job) {
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkGetCaps(receiver, rtkReceiverCaps::Terminal) == 0) {
    MessageBoxByIdType(kNoTerminal, MessageStyle::Error);
    return;
  }
  CTerminalDlg terminal(job);
  (void)terminal.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
