/*
 * Sends the receiver's reset and turn-off commands from three buttons, each after a question. The
 * two resets share one path, Reset, which is driven by a ResetCommand holding the texts and the
 * receiver method to call. Turning off has its own path, since it labels its buttons and leaves
 * the dialog open. Both paths do nothing unless the dialog is connected and the receiver can still
 * be found by name.
 */
#include "rtk/ui/reset_page.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/settings_dialog.h"

namespace rtk {

// What sets one reset apart from another. The command is a pointer to a CRtkReceiver method
// without arguments, so a further reset needs only another constant and a button.
struct CSettingsReset::ResetCommand {
  TextId question;
  rtkReceiverError (CRtkReceiver::*command)();
  TextId done;
  TextId failed;
};

namespace {

constexpr DialogId kLayout{20151};
constexpr unsigned kHelpId = 2167;
constexpr ControlId kResetSettings{1042};
constexpr ControlId kRestart{1043};
constexpr ControlId kTurnOff{1044};

constexpr TextId kRestarts{1619};
constexpr TextId kTurnOffQuestion{1200};
constexpr TextId kTurnOffLabel{1089};
constexpr TextId kKeepOnLabel{1427};
constexpr TextId kTurnOffFailed{1024};

}  // namespace

CSettingsReset::CSettingsReset(const QString& receiverName, CSettingsDlg& dialog)
    : CEasyTabPage(kLayout), m_name(receiverName), m_dialog(dialog) {
  SetHelpId(kHelpId);
  // Static storage lets the click handlers use these without capturing them, long after the
  // constructor has returned.
  static constexpr ResetCommand kResetSettingsCommand{TextId{1363}, &CRtkReceiver::ResetAction1, TextId{1466},
                                                      TextId{1467}};
  static constexpr ResetCommand kRestartCommand{TextId{1364}, &CRtkReceiver::ResetAction2, TextId{1401}, TextId{1436}};
  OnClick(kResetSettings, [this] { Reset(kResetSettingsCommand); });
  OnClick(kRestart, [this] { Reset(kRestartCommand); });
  OnClick(kTurnOff, [this] { TurnReceiverOff(); });
}

// Looked up at every use instead of keeping a pointer, so a receiver no longer in the library
// shows up as null.
CRtkReceiver* CSettingsReset::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

void CSettingsReset::Reset(const ResetCommand& command) {
  CRtkReceiver* receiver = Receiver();
  if (!m_dialog.IsConnected() || !receiver) return;
  if (MessageBoxByIdType(command.question, MessageStyle::OkCancel | MessageStyle::Question) != DialogResult::Ok) {
    return;
  }
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    // The inner block ends the wait cursor before any result message appears.
    const CWaitCursor wait;
    result = (receiver->*command.command)();
  }
  switch (result) {
    case rtkReceiverError::Ok:
      PlayFeedbackSound(FeedbackSound::Success);
      MessageBoxById(command.done);
      return;
    // A restart is a success as well, but one that ends the whole dialog; plain Ok leaves the
    // surveyor on the page.
    case rtkReceiverError::ReceiverRestarted:
      // The receiver starts again with its port closed, so the settings can no longer be talked over with it.
      PlayFeedbackSound(FeedbackSound::Success);
      MessageBoxText(LoadResourceString(command.done) + "\n\n" + LoadResourceString(kRestarts));
      m_dialog.EndWithCancel();
      return;
    default:
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(command.failed);
      return;
  }
}

void CSettingsReset::TurnReceiverOff() {
  CRtkReceiver* receiver = Receiver();
  if (!m_dialog.IsConnected() || !receiver) return;
  if (MessageBoxByIds(kTurnOffQuestion, MessageStyle::OkCancel | MessageStyle::Question, kTurnOffLabel, kKeepOnLabel) !=
      DialogResult::Ok) {
    return;
  }
  const CWaitCursor wait;
  if (receiver->TurnReceiverToOffMode() != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kTurnOffFailed);
    return;
  }
  PlayFeedbackSound(FeedbackSound::Success);
  // Nothing is shown on success beyond the sound; the dialog stays open and is told that the
  // receiver has changed.
  m_dialog.MarkChanged();
}

}  // namespace rtk
