/*
 * Filters the text of name fields and passes keystrokes from one edit on to a partner. The filters
 * run on a text change before the base class handles it. Mirroring is decided when the focus
 * arrives, and after that it can only be switched off until the focus comes again.
 */
#include "cscore/ui/name_edits.h"

#include <QApplication>
#include <QKeyEvent>

#include "cscore/entries/field_routines.h"

namespace cscore {
namespace {

constexpr char16_t kLastSevenBitCharacter = 0x7F;

/// Puts the filtered text in the edit, with the caret where it belongs, and beeps when anything went.
void ApplyFilter(platform::EditBox& edit, const tFilteredText& filtered) {
  // With nothing dropped, text and caret stay untouched, which also ends any repeat that setting
  // the text sets off.
  if (!filtered.m_Removed) return;
  edit.setText(filtered.m_Text);
  edit.setCursorPosition(filtered.m_Caret);
  QApplication::beep();
}

}  // namespace

void CUnicodeEdit::focusInEvent(QFocusEvent* event) {
  EditBox::focusInEvent(event);
  m_Mirroring = m_Partner && text().isEmpty() && m_Partner->text().isEmpty();
}

void CUnicodeEdit::focusOutEvent(QFocusEvent* event) {
  m_Mirroring = false;
  EditBox::focusOutEvent(event);
}

void CUnicodeEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) m_Mirroring = false;
  EditBox::keyPressEvent(event);
  if (!m_Mirroring || !m_Partner) return;
  const QString typed = event->text();
  if (typed.isEmpty() && event->key() != Qt::Key_Backspace) return;
  if (std::ranges::any_of(typed, [](QChar character) { return character.unicode() > kLastSevenBitCharacter; })) {
    m_Mirroring = false;
    return;
  }
  // The partner gets a key event rather than text, so it edits at its own caret and applies its
  // own rules.
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), typed);
  QApplication::sendEvent(m_Partner, &copy);
}

void CNameEdit::OnTextChanged() {
  if (m_Restricted) ApplyFilter(*this, FilterNameText(text(), cursorPosition()));
  EditBox::OnTextChanged();
}

void CExportNameEdit::OnTextChanged() {
  ApplyFilter(*this, FilterExportNameText(text(), cursorPosition()));
  EditBox::OnTextChanged();
}

void AttachUnicodeEdit(framework::CDataExchange& dx, ControlId id, CUnicodeEdit& edit, platform::EditBox* partner) {
  // Later exchanges find the window in place and change neither the edit nor its partner.
  if (edit.IsWindow()) return;
  framework::DDX_Control(dx, id, edit);
  edit.SetPartner(partner);
}

}  // namespace cscore
