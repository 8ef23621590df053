#include "framework/ui/controls/easy_edit.h"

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
  Defer([this] { OnPostGetFocus(); });
}

void CEasyEdit::focusOutEvent(QFocusEvent* event) {
  EditBox::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) SendToParent(kMsgEditLostFocus);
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
