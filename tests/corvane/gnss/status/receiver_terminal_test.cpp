/*
 * Checks the receiver terminal, opened through its command: what is typed goes to the receiver,
 * the replies come back into the list, and both are written to the job's notes. The simulated
 * receiver keeps its replies in a static queue, which sending fills and receiving empties one line
 * at a time. Since the dialog reads the replies over several ticks, the scripts wait for the queue
 * or the list to reach a state before they check the rows.
 */
#include "corvane/gnss/ui/status/receiver_terminal.h"

#include <mutex>

#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kReceiverTerminal{32902};
constexpr DialogId kTerminal{21421};
constexpr ControlId kLines{539};
constexpr ControlId kCommand{4077};
constexpr TextId kNoTerminal{5499};

/// A receiver that answers each command with a number of reply lines.
class TalkingReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 56;
  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::Terminal && s_hasTerminal ? 1 : 0;
  }
  void TerminalWindow_ToggleMode(bool on) override { s_terminalMode = on; }
  void TerminalWindow_SendString(const QString& text) override {
    const std::scoped_lock lock(s_lock);
    // Each reply repeats the command and carries a number from 0, so a test can tell which reply a
    // row holds.
    for (int line = 0; line < s_repliesPerCommand; ++line) s_replies.push_back(QString("OK %1 %2").arg(text).arg(line));
  }
  QString TerminalWindow_Receive(std::chrono::milliseconds /*timeout*/) override {
    const std::scoped_lock lock(s_lock);
    // With nothing queued it returns an empty text at once, without using the timeout.
    if (s_replies.empty()) return {};
    const QString reply = s_replies.front();
    s_replies.pop_front();
    return reply;
  }

  static inline std::mutex s_lock;
  static inline std::deque<QString> s_replies;
  static inline int s_repliesPerCommand = 1;
  static inline bool s_terminalMode = false;
  static inline bool s_hasTerminal = true;
};

class ReceiverTerminal : public rtk::test::ActiveReceiverTest<TalkingReceiver> {
 protected:
  ReceiverTerminal() {
    // The static members keep what the previous test left, so they are reset before the port is
    // opened.
    TalkingReceiver::s_replies.clear();
    TalkingReceiver::s_repliesPerCommand = 1;
    TalkingReceiver::s_hasTerminal = true;
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    RegisterGnssCommands(commands);
  }

  /// Opens the terminal from its command under the script, which must close it.
  void OpenTerminal(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kTerminal, script);
    commands.Run(kReceiverTerminal);
  }
  const CEasyListCtrl& Lines() const {
    // This works only while the terminal is the front window; for another dialog the cast to a
    // reference throws.
    return dynamic_cast<CTerminalDlg&>(surveyor.Front()).Item<CEasyListCtrl>(kLines);
  }

  CommandTable commands;
  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(ReceiverTerminal, ACommandAndItsReplyAreShownAndNotedUnderOneHeading) {
  OpenTerminal([&] {
    EXPECT_TRUE(TalkingReceiver::s_terminalMode);
    surveyor.Type(kCommand, "$PVTXQ,VER");
    surveyor.Press(Qt::Key_Return);
    const auto& lines = Lines();
    // Two rows are the command itself and its single reply.
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return lines.GetItemCount() == 2; }));
    EXPECT_EQ(lines.GetItemText(0, 0), "$PVTXQ,VER");
    EXPECT_EQ(lines.GetItemText(1, 0), "OK $PVTXQ,VER 0");
    surveyor.Picture("gnss_receiver_terminal");
    surveyor.Cancel();
  });
  EXPECT_FALSE(TalkingReceiver::s_terminalMode) << "the terminal mode ends with the dialog";
  const QStringList notes = job.Notes();
  // The command and the reply are two notes, but the heading above them is written once.
  EXPECT_EQ(notes.count("Receiver terminal"), 1);
  EXPECT_TRUE(notes.contains("---> [$PVTXQ,VER]"));
  EXPECT_TRUE(notes.contains("<--- [OK $PVTXQ,VER 0]"));
}

TEST_F(ReceiverTerminal, ABurstOfRepliesIsReadTenATickAndTheListKeepsTheLast25) {
  TalkingReceiver::s_repliesPerCommand = 40;
  OpenTerminal([&] {
    surveyor.Press(Qt::Key_Return);  // the command that the edit starts with
    const auto& lines = Lines();
    // The queue must be empty first. The command and 40 replies make 41 rows, so the list is full
    // long before the last reply is in, and waiting for the row count alone could check the bottom
    // row too early.
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return TalkingReceiver::s_replies.empty(); }));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return lines.GetItemCount() == CTerminalDlg::kMostLinesShown; }));
    // Numbering starts at 0, so the last of 40 replies is 39.
    EXPECT_EQ(lines.GetItemText(CTerminalDlg::kMostLinesShown - 1, 0), "OK $PVTXQ,RID 39");
    surveyor.Cancel();
  });
}

TEST_F(ReceiverTerminal, AReceiverWithoutATerminalIsRefused) {
  // The capability is taken away after the fixture has opened the receiver and before the command
  // asks for it.
  TalkingReceiver::s_hasTerminal = false;
  surveyor.ExpectMessage(kNoTerminal);
  commands.Run(kReceiverTerminal);
}

}  // namespace
}  // namespace corvane
