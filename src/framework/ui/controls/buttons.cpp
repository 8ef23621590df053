#include "framework/ui/controls/buttons.h"

#include <QPainter>

#include "platform/ui/icons.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kFrameWidth = 3;

}  // namespace

CCustomButton::CCustomButton(bool showsFocus, bool flat) : m_flat(flat) {
  if (!showsFocus) setFocusPolicy(Qt::TabFocus);
  if (flat) SetStyleRole(*this, "flat");
}

void CCustomButton::SetColors(const QColor& fill, const QColor& frame) {
  m_fill = fill;
  m_frame = frame;
  Restyle();
}

void CCustomButton::SetPressed(bool pressed) {
  m_pressed = pressed;
  SetStyleProperty(*this, "held", pressed);
}

void CCustomButton::SetInk(const QColor& ink) {
  m_ink = ink;
  Restyle();
}

void CCustomButton::Restyle() {
  QString rules;
  if (m_fill.isValid()) rules += "background: " + m_fill.name() + ';';
  if (m_frame.isValid() && !m_flat) rules += "border-color: " + m_frame.name() + ';';
  if (m_ink.isValid()) rules += "color: " + m_ink.name() + ';';
  setStyleSheet("QPushButton:enabled:!pressed {" + rules + '}');
}

void CCustomButton::paintEvent(QPaintEvent* event) {
  PushButton::paintEvent(event);
  QPainter painter(this);
  DrawContent(painter, rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth));
}

void CCustomIconButton::SetIconAndSize(const QIcon& icon, QSize size) {
  // Nothing smaller than the usual icon can be made out on a button of a finger's size.
  setIconSize(size.height() < kIconSide ? size.scaled(size.width() * kIconSide, kIconSide, Qt::KeepAspectRatio) : size);
  SetIcon(icon);
}

void CCustomIconButton::SetIconIdAndSize(IconId icon, QSize size) {
  SetIconAndSize(LoadIcon(icon), size);
}

}  // namespace framework
