/*
 * Hosts an edit box as the visible part of a control and keeps the control's state in step with
 * it. InPlaceActivate() builds the window from the stored caption, font and colours, and
 * Deactivate() destroys it. When the box loses the focus, its text goes through the control's
 * parser, and the formatted value replaces what was typed.
 */
#include "valueconv/ui/converter_edit_window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QRegion>

namespace valueconv {
namespace {

/// The most of the edit box's text that is read.
constexpr qsizetype kMaxReadCharacters = 259;

// The equality is needed because isAncestorOf() is false for the widget itself; a null widget,
// when nothing has the focus, counts as outside.
bool IsInside(const QWidget* widget, const QWidget* window) {
  return widget && (widget == window || window->isAncestorOf(widget));
}

}  // namespace

ConverterEditBox::ConverterEditBox(EditControlBase& control, QWidget* window) : QLineEdit(window), m_control(control) {}

void ConverterEditBox::focusInEvent(QFocusEvent* event) {
  m_control.TellSiteOfFocus(true);
  QLineEdit::focusInEvent(event);
}

void ConverterEditBox::focusOutEvent(QFocusEvent* event) {
  // Without a formatted text the box keeps what was typed, so the user can correct it.
  if (const std::optional<QString> formatted = m_control.OnEditBoxFocusLost(text())) setText(*formatted);
  // Qt has already recorded the new focus widget here, so a move within the window is not reported
  // to the site as a loss.
  if (!IsInside(QApplication::focusWidget(), parentWidget())) m_control.TellSiteOfFocus(false);
  QLineEdit::focusOutEvent(event);
}

ConverterEditWindow::ConverterEditWindow(EditControlBase& control, QWidget* container, const QRect& position)
    : QWidget(container), m_editBox(new ConverterEditBox(control, this)) {
  setGeometry(position);
  QPalette background = palette();
  background.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
  setPalette(background);
  setAutoFillBackground(true);
  setFocusProxy(m_editBox);
  m_editBox->setGeometry(0, 0, position.width(), position.height());
}

// The parts of the control object that reach its window.

EditControlBase::~EditControlBase() {
  delete m_window.data();
}

QWidget* EditControlBase::Window() const {
  return m_window.data();
}

QWidget* EditControlBase::InPlaceActivate(QWidget* container, const QRect& position) {
  // A second activation returns the existing window and ignores the new container and position.
  if (m_window) return m_window.data();
  // The settings must be loaded before the caption is normalised below, which depends on how the
  // converter reads and writes; a failure leaves no window behind.
  if (Failed(LoadUserRegionalSettings())) return nullptr;
  // The caption is shown as the converter writes it, or dropped when the converter cannot read it.
  if (!m_caption.isNull()) m_caption = NormalizedCaption();
  m_window = new ConverterEditWindow(*this, container, position);
  ConverterEditBox& editBox = m_window->EditBox();
  editBox.setFrame(m_borderVisible != 0);
  editBox.setEnabled(m_enabled != 0);
  if (m_font) editBox.setFont(*m_font);
  editBox.setText(m_caption);
  m_valid = 1;
  // Must follow the assignment of m_window, without which ApplyColors() returns at once.
  ApplyColors();
  m_window->show();
  return m_window.data();
}

void EditControlBase::Deactivate() {
  delete m_window.data();
}

Result EditControlBase::SetObjectRects(const QRect& position, const QRect& clip) {
  if (!m_window) return Result::Ok;
  if (clip.contains(position)) {
    m_window->clearMask();
  } else {
    // A mask is in the window's own coordinates, hence the shift. A 100 by 20 window at (10, 5)
    // under a 50 by 20 clip at (0, 0) overlaps it in 40 by 15 at (10, 5), which becomes a mask at
    // (0, 0).
    m_window->setMask(QRegion(clip.intersected(position).translated(-position.topLeft())));
  }
  m_window->setGeometry(position);
  // No layout manages the box, so it has to be resized by hand with the window.
  m_window->EditBox().setGeometry(0, 0, position.width(), position.height());
  return Result::Ok;
}

void EditControlBase::ApplyColors() {
  if (!m_window) return;
  const EditBoxColors colors = EditColors(m_foreColor, m_backColor);
  ConverterEditBox& editBox = m_window->EditBox();
  QPalette palette = editBox.palette();
  palette.setColor(QPalette::Text, colors.text);
  palette.setColor(QPalette::Base, colors.background);
  editBox.setPalette(palette);
}

std::optional<QString> EditControlBase::OnEditBoxFocusLost(const QString& text) {
  double value = 0;
  VariantBool success = kFalse;
  if (Failed(ParseText(text.left(kMaxReadCharacters), value, success))) {
    m_valid = kFalse;
    return std::nullopt;
  }
  // The flag records only whether the text was read: a value that then fails to format still
  // leaves it set.
  m_valid = success;
  QString formatted;
  if (success == kFalse || Failed(FormatValue(value, formatted))) return std::nullopt;
  return formatted;
}

}  // namespace valueconv
