/*
 * Draws a text in its own font, colours and direction, shrinking a line that does not fit. Setters
 * that can change the text's size go through Refresh, which also tells the layout, while those for
 * colour and alignment only repaint. Measuring and painting both take their font from TextFont, so
 * the size hint matches what is drawn at full size. Vertical text is laid out as horizontal text
 * on a turned painter.
 */
#include "framework/ui/controls/text_ctrl.h"

#include <QPainter>

#include "framework/ui/data_exchange.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/layout_node.h"

namespace framework {
namespace {

constexpr int kQuarterTurn = 90;
constexpr int kSmallestFontHeight = 10;

}  // namespace

CTextCtrl::CTextCtrl() : Window(this, WindowKind::Static) {}

void CTextCtrl::Refresh() {
  updateGeometry();
  update();
}

void CTextCtrl::SetWindowText(const QString& text) {
  // Setting the same text again costs neither a new layout nor a repaint.
  if (text == GetWindowText()) return;
  Window::SetWindowText(text);
  Refresh();
}

void CTextCtrl::SetFaceName(const QString& face) {
  m_face = face;
  Refresh();
}

void CTextCtrl::SetFontHeight(int height) {
  // Keeps the height at 1 or more, which setPixelSize in TextFont requires: -22 becomes 22 and 0
  // becomes 1.
  m_fontHeight = std::max(std::abs(height), 1);
  Refresh();
}

void CTextCtrl::SetBold(bool bold) {
  m_bold = bold;
  Refresh();
}

void CTextCtrl::SetVertical(bool vertical, bool topToBottom) {
  m_vertical = vertical;
  m_topToBottom = topToBottom;
  Refresh();
}

void CTextCtrl::SetWordWrap(bool wrap) {
  m_wordWrap = wrap;
  Refresh();
}

void CTextCtrl::SetAlignment(Qt::Alignment horizontal) {
  m_alignment = horizontal;
  update();
}

void CTextCtrl::SetFillColor(const QColor& color) {
  m_fillColor = color;
  update();
}

void CTextCtrl::SetTextColor(const QColor& color) {
  m_textColor = color;
  update();
}

void CTextCtrl::ApplyLayout(const LayoutNode& node) {
  if (node.Text("align") == "center") m_alignment = Qt::AlignHCenter;
  if (node.Text("align") == "right") m_alignment = Qt::AlignRight;
  m_wordWrap = node.Flag("wrap", m_wordWrap);
  m_bold = node.Flag("bold", m_bold);
  // Comes last because it ends in Refresh, which also covers the members assigned directly above.
  SetFontHeight(node.Number("size", m_fontHeight));
}

QFont CTextCtrl::TextFont() const {
  QFont text = CreateFontByName(m_face, m_bold ? QFont::Bold : QFont::Normal).value_or(font());
  text.setPixelSize(m_fontHeight);
  return text;
}

QSize CTextCtrl::sizeHint() const {
  const QSize size = QFontMetrics(TextFont()).size(0, GetText());
  return m_vertical ? size.transposed() : size;
}

// Along the line of text the minimum is 0, so a layout may squeeze the control and leave DrawText
// to shrink the font. Across it the full height of the text is kept.
QSize CTextCtrl::minimumSizeHint() const {
  return m_vertical ? QSize(sizeHint().width(), 0) : QSize(0, sizeHint().height());
}

void CTextCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_fillColor.isValid()) painter.fillRect(rect(), m_fillColor);
  painter.setPen(isEnabled() ? m_textColor : QColor(kDisabledInk));
  painter.setFont(TextFont());
  if (!m_vertical) return DrawText(painter, rect());
  // The origin moves to the corner where the turned text begins: top right when reading downwards,
  // bottom left when reading upwards. Without this the rotation would carry the text out of the
  // control. A control 30 wide and 200 high then gives DrawText an area 200 wide and 30 high.
  painter.translate(m_topToBottom ? QPoint(width(), 0) : QPoint(0, height()));
  painter.rotate(m_topToBottom ? kQuarterTurn : -kQuarterTurn);
  DrawText(painter, rect().transposed());
}

void CTextCtrl::DrawText(QPainter& painter, const QRect& area) {
  const QString text = GetText();
  const int needed = painter.fontMetrics().size(0, text).width();
  if (!m_wordWrap && needed > area.width()) {
    QFont smaller = painter.font();
    // Multiplies before dividing, to keep the integer ratio: height 22 with 300 pixels needed and
    // 150 available gives 11. With 100 available the result would be 7, so the floor of 10 applies
    // and the line can still be cut. The divisor is above zero, since it exceeds the width.
    smaller.setPixelSize(std::max(kSmallestFontHeight, m_fontHeight * area.width() / needed));
    painter.setFont(smaller);
  }
  const Qt::Alignment alignment = m_alignment | (text.contains('\n') ? Qt::AlignTop : Qt::AlignVCenter);
  painter.drawText(area, alignment.toInt() | (m_wordWrap ? Qt::TextWordWrap : 0), text);
}

void DDX_TextCtrl(CDataExchange& dx, ControlId id, CTextCtrl& control, QString& text) {
  // The member must take the control's place first, because DDX_Text looks the control up by its
  // id.
  DDX_Control(dx, id, control);
  DDX_Text(dx, id, text);
}

}  // namespace framework
