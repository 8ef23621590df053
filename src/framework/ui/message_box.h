#pragma once

#include <QString>

#include "framework/namespace.h"
#include "framework/ui/dialog_result.h"
#include "platform/resource_ids.h"

// Telling and asking the surveyor. Each function returns when the box has been answered, and any thread may call it.
// Where no box can be shown, the text is logged and the answer is that of Escape.
namespace framework {

/// One set of buttons, at most one icon and perhaps the default, joined with `|`.
enum class MessageStyle : unsigned {
  Ok = 0,
  OkCancel = 1,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5,

  Error = 0x10,
  Question = 0x20,
  Warning = 0x30,
  Information = 0x40,

  SecondIsDefault = 0x100,
};

constexpr MessageStyle operator|(MessageStyle left, MessageStyle right) {
  return MessageStyle{static_cast<unsigned>(left) | static_cast<unsigned>(right)};
}

constexpr MessageStyle ButtonsOf(MessageStyle style) {
  return MessageStyle{static_cast<unsigned>(style) & 0x0F};
}
constexpr MessageStyle IconOf(MessageStyle style) {
  return MessageStyle{static_cast<unsigned>(style) & 0xF0};
}

DialogResult MessageBoxById(TextId text);
DialogResult MessageBoxByIdType(TextId text, MessageStyle style);
/// A label of none keeps the button's own.
DialogResult MessageBoxByIds(TextId text, MessageStyle style, TextId yesLabel, TextId noLabel);

DialogResult MessageBoxText(const QString& text);
DialogResult MessageBoxTextType(const QString& text, MessageStyle style);
DialogResult MessageBoxTextWithLabels(const QString& text, MessageStyle style, const QString& yesLabel,
                                      const QString& noLabel);

/// A warning with Yes and No; true for Yes.
[[nodiscard]] bool AskYesNo(const QString& text, const QString& yesLabel = {}, const QString& noLabel = {});
/// A question with OK and Cancel; true for OK.
[[nodiscard]] bool Confirm(TextId text);

/// A message that the surveyor may switch off. A remembered OK, Yes or No is returned without a box.
DialogResult MessageBoxOptional(TextId text, MessageStyle style = MessageStyle::Ok);
DialogResult MessageBoxOptionalText(TextId key, const QString& text, MessageStyle style);
DialogResult MessageBoxOptionalWithLabels(TextId key, const QString& text, MessageStyle style, TextId yesLabel,
                                          TextId noLabel);

/// What all the above come to. An empty title is the running program's name. When `*doNotShow` is set, the box offers
/// to be switched off, and stores there whether it was. The title and that offer do not travel from a worker thread.
DialogResult ShowMessageBoxCE(const QString& text, const QString& title, MessageStyle style, bool* doNotShow,
                              const QString& yesLabel = {}, const QString& noLabel = {});

/// Adds the answer to the usage log.
void RecordMessageBoxAnswer(TextId text, MessageStyle style, DialogResult answer, TextId yesLabel, TextId noLabel);

}  // namespace framework
