#include "framework/ui/controls/divider.h"

#include <QPainter>

namespace framework {
namespace {

// The line is paler than the caption, so that it separates without competing.
constexpr float kLineOpacity = 0.3F;

}  // namespace

CDialogDivider::CDialogDivider(bool boldCaption, const QColor& color)
    : Window(this, WindowKind::Static), m_color(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  SetStyle(boldCaption);
}

void CDialogDivider::SetStyle(bool boldCaption) {
  QFont caption = font();
  caption.setBold(boldCaption);
  setFont(caption);
}

void CDialogDivider::SetColor(const QColor& color) {
  m_color = color;
  update();
}

void CDialogDivider::SetLineWidth(int width) {
  m_lineWidth = width;
  update();
}

void CDialogDivider::SetWindowText(const QString& text) {
  Window::SetWindowText(text);
  updateGeometry();
  update();
}

QSize CDialogDivider::sizeHint() const {
  const QString caption = GetWindowText();
  return {fontMetrics().horizontalAdvance(caption),
          kControlSpacing + (caption.isEmpty() ? m_lineWidth : fontMetrics().height())};
}

QColor CDialogDivider::LineColor() const {
  QColor color = m_color;
  color.setAlphaF(kLineOpacity);
  return color;
}

void CDialogDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString caption = GetWindowText();
  painter.setPen(isEnabled() ? m_color : QColor(kDisabledInk));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, caption);
  const int left = caption.isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption) + kControlSpacing;
  painter.fillRect(left, (height() - m_lineWidth) / 2, std::max(0, width() - left), m_lineWidth, LineColor());
}

CDialogVerticalDivider::CDialogVerticalDivider(bool boldCaption, const QColor& color)
    : CDialogDivider(boldCaption, color) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void CDialogVerticalDivider::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(0, 0, LineWidth(), height(), LineColor());
}

}  // namespace framework
