/*
 * Shows message boxes and returns their answers, with ShowMessageBoxCE at the end of every path
 * that needs a box. The functions that take a text's id also record the answer in the usage log
 * under its number; those that take only ready text have no number to record. The optional ones
 * first look in the profile for a remembered answer, and store a new one there if the surveyor
 * ticked the offer.
 */
#include "framework/ui/message_box.h"

#include <optional>

#include <QApplication>

#include "framework/system/profile.h"
#include "framework/system/usage_log.h"
#include "framework/ui/message_box_dialog.h"
#include "platform/resources.h"
#include "platform/system/ui_thread.h"
#include "platform/text/format.h"

namespace framework {
namespace {

constexpr TextId kYes{15024};
constexpr TextId kNo{15025};

// Goes by the icon that the caller asked for, not the one the box picks for itself: a plain YesNo
// is logged as Information although the box shows the question icon.
QString LoggedType(MessageStyle style) {
  switch (IconOf(style)) {
    case MessageStyle::Error:
      return "Error";
    case MessageStyle::Question:
      return "Question";
    case MessageStyle::Warning:
      return "Warning";
    default:
      return "Information";
  }
}

QString LoggedResponse(DialogResult answer, TextId yesLabel, TextId noLabel) {
  switch (answer) {
    case DialogResult::Ok:
      return "OK";
    case DialogResult::Cancel:
      return "Cancel";
    case DialogResult::Retry:
      return "Retry";
    case DialogResult::Yes:
      // A label of the caller's own is logged by number, so that label 15024 gives "{15024}" and
      // the entry does not vary with the wording.
      return yesLabel ? Format("{%u}", yesLabel.number) : "Yes";
    case DialogResult::No:
      return noLabel ? Format("{%u}", noLabel.number) : "No";
    default:
      return "Unknown";
  }
}

}  // namespace

DialogResult MessageBoxById(TextId text) {
  return MessageBoxByIdType(text, MessageStyle::Ok);
}

DialogResult MessageBoxByIdType(TextId text, MessageStyle style) {
  return MessageBoxByIds(text, style, {}, {});
}

DialogResult MessageBoxByIds(TextId text, MessageStyle style, TextId yesLabel, TextId noLabel) {
  const DialogResult answer =
      MessageBoxTextWithLabels(LoadResource(text), style, LoadResource(yesLabel), LoadResource(noLabel));
  RecordMessageBoxAnswer(text, style, answer, yesLabel, noLabel);
  return answer;
}

DialogResult MessageBoxText(const QString& text) {
  return MessageBoxTextType(text, MessageStyle::Ok);
}

DialogResult MessageBoxTextType(const QString& text, MessageStyle style) {
  return MessageBoxTextWithLabels(text, style, {}, {});
}

DialogResult MessageBoxTextWithLabels(const QString& text, MessageStyle style, const QString& yesLabel,
                                      const QString& noLabel) {
  return ShowMessageBoxCE(text, {}, style, nullptr, yesLabel, noLabel);
}

// False covers more than a tap on No: where no box can be shown, the answer for these buttons is
// No as well.
bool AskYesNo(const QString& text, const QString& yesLabel, const QString& noLabel) {
  return MessageBoxTextWithLabels(text, MessageStyle::YesNo | MessageStyle::Warning,
                                  yesLabel.isEmpty() ? LoadResource(kYes) : yesLabel,
                                  noLabel.isEmpty() ? LoadResource(kNo) : noLabel) == DialogResult::Yes;
}

bool Confirm(TextId text) {
  return MessageBoxByIdType(text, MessageStyle::OkCancel | MessageStyle::Question) == DialogResult::Ok;
}

DialogResult MessageBoxOptional(TextId text, MessageStyle style) {
  return MessageBoxOptionalText(text, LoadResource(text), style);
}

DialogResult MessageBoxOptionalText(TextId key, const QString& text, MessageStyle style) {
  return MessageBoxOptionalWithLabels(key, text, style, {}, {});
}

DialogResult MessageBoxOptionalWithLabels(TextId key, const QString& text, MessageStyle style, TextId yesLabel,
                                          TextId noLabel) {
  const QString entry = QString::number(key.number);
  const DialogResult remembered{GetProfileInt(kOptionalMessagesSection, entry, 0)};
  // Only these three count as remembered. Any other stored value, or the 0 read when there is
  // none, brings up the box. A remembered answer returns before the usage log is reached, so only
  // boxes that were put up are recorded.
  if (remembered == DialogResult::Ok || remembered == DialogResult::Yes || remembered == DialogResult::No)
    return remembered;

  // True asks for the offer; on return it tells whether the box was ticked. From a worker thread
  // it comes back false, so nothing is stored.
  bool doNotShow = true;
  const DialogResult answer =
      ShowMessageBoxCE(text, {}, style, &doNotShow, LoadResource(yesLabel), LoadResource(noLabel));
  RecordMessageBoxAnswer(key, style, answer, yesLabel, noLabel);
  if (doNotShow && !WriteProfileInt(kOptionalMessagesSection, entry, static_cast<int>(answer))) {
    qWarning("The answer to message %u could not be stored", key.number);
  }
  return answer;
}

DialogResult ShowMessageBoxCE(const QString& text, const QString& title, MessageStyle style, bool* doNotShow,
                              const QString& yesLabel, const QString& noLabel) {
  // Has to be found out here, since the lambda below runs on the UI thread whoever called.
  const bool fromWorker = !IsUiThread();
  // Cleared first, so that a box that never offered the choice is not taken to have been switched off.
  const bool offerDoNotShow = doNotShow && std::exchange(*doNotShow, false) && !fromWorker;
  std::optional<DialogResult> answer;
  // Widgets need a QApplication; a program with only a QCoreApplication, or none, goes straight to
  // the fallback. The lambda writes to this function's locals, so CallOnUiThread must have
  // finished it before returning.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    CallOnUiThread([&] {
      CMessageBoxCE box(text, style, yesLabel, noLabel);
      if (!fromWorker && !title.isEmpty()) box.SetWindowText(title);
      if (offerDoNotShow) box.OfferDoNotShow();
      answer = box.DoModal();
      if (offerDoNotShow) *doNotShow = box.IsDoNotShowTicked();
    });
  }
  if (answer && answer != DialogResult::Failed) return *answer;
  qWarning("%s", qUtf8Printable(text));
  return CMessageBoxCE::EscapeAnswer(style);
}

void RecordMessageBoxAnswer(TextId text, MessageStyle style, DialogResult answer, TextId yesLabel, TextId noLabel) {
  GetTumblerLog()->LogMessage(text.number,
                              {{"type", LoggedType(style)}, {"response", LoggedResponse(answer, yesLabel, noLabel)}});
}

}  // namespace framework
