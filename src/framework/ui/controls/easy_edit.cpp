#include "framework/ui/controls/easy_edit.h"

#include <utility>

#include <QFocusEvent>

#include "framework/system/main_window.h"
#include "framework/ui/dialog_hooks.h"
#include "framework/ui/dialog_messages.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace framework {

bool CEasyEdit::PreTranslateMessage(const KeyEvent& key) {
  return m_routeArrowKeys && key.IsArrowKey() && GetDialogHooks().OnArrowKey(key);
}

void CEasyEdit::OnPostGetFocus() {
  if (m_selectAllOnFocus && HasFocus() && !m_typedSinceFocus) selectAll();
}

void CEasyEdit::OnTextChanged() {
  m_typedSinceFocus = true;
  EditBox::OnTextChanged();
}

void CEasyEdit::ApplyLayout(const LayoutNode& node) {
  EditBox::ApplyLayout(node);
  if (node.Flag("keep-case")) SetNoUpperCase();
}

void CEasyEdit::focusInEvent(QFocusEvent* event) {
  EditBox::focusInEvent(event);
  SetUpperCase(!m_noUpperCase && AskMainWindow(MainWindowQuestion::UpperCaseEntry));
  if (event->reason() == Qt::PopupFocusReason) return;
  m_typedSinceFocus = false;
  m_tappedSinceFocus = false;
  Defer([this] { OnPostGetFocus(); });
}

void CEasyEdit::focusOutEvent(QFocusEvent* event) {
  EditBox::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) SendToParent(kMsgEditLostFocus);
}

// A screen that gives a field the focus, as ticking Store gives it to the name, has its text selected; the tap with
// which the surveyor then goes to type in it would put the caret into a proposed name, and what is typed would run on
// from it. So the first tap selects the text again, unless it selected some itself; the next places the caret.
void CEasyEdit::mouseReleaseEvent(QMouseEvent* event) {
  EditBox::mouseReleaseEvent(event);
  if (m_selectAllOnFocus && !std::exchange(m_tappedSinceFocus, true) && !m_typedSinceFocus && !hasSelectedText()) {
    selectAll();
  }
}

CEasyPasswordEdit::CEasyPasswordEdit() {
  SetNoUpperCase();
  setEchoMode(Password);
}

void CEasyPasswordEdit::SetWindowText(const QString& text) {
  setEchoMode(m_alwaysMasked || !text.isEmpty() ? Password : Normal);
  CEasyEdit::SetWindowText(text);
}

void CEasyPasswordEdit::OnTextChanged() {
  if (!m_alwaysMasked && text().size() <= 1) {
    setEchoMode(Normal);
    setText(text());  // Forgets the undo history, which would show the stored password.
  }
}

CScrollingStatic::CScrollingStatic() {
  SetReadOnly();
  SetTabStop(false);
  SetStyleRole(*this, "plain");
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
}

}  // namespace framework
