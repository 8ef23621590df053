#include "framework/ui/painting/layout_items.h"

#include <QPainter>
#include <QStyle>

namespace framework {

QSize CLayoutItem::ContentSize() const {
  if (m_orientation == ItemOrientation::Leaf) return m_minimum;
  QSize sum(0, 0);
  QSize largest(0, 0);
  for (const auto& child : m_children) {
    const QSize size = child->GetSize();
    sum += size;
    largest = largest.expandedTo(size);
  }
  const bool isRow = m_orientation == ItemOrientation::Horizontal;
  return (isRow ? QSize(sum.width(), largest.height()) : QSize(largest.width(), sum.height())).expandedTo(m_minimum);
}

QSize CLayoutItem::FixedOr(QSize natural) const {
  return {m_minimum.width() > 0 ? m_minimum.width() : natural.width(),
          m_minimum.height() > 0 ? m_minimum.height() : natural.height()};
}

void CLayoutItem::SetRect(const QRect& rectangle) {
  m_rectangle = rectangle;
  if (m_orientation == ItemOrientation::Leaf) return;
  const bool isRow = m_orientation == ItemOrientation::Horizontal;
  const auto needed = [isRow](const CLayoutItem& item) { return isRow ? item.GetWidth() : item.GetHeight(); };
  const QRect inner = GetInnerRect();

  int free = isRow ? inner.width() : inner.height();
  int totalWeight = 0;
  for (const auto& child : m_children) {
    if (child->m_weight > 0) {
      totalWeight += child->m_weight;
    } else {
      free -= needed(*child);
    }
  }

  int offset = 0;
  for (const auto& child : m_children) {
    const int length = child->m_weight > 0 ? std::max(free, 0) * child->m_weight / totalWeight : needed(*child);
    child->SetRect(isRow ? QRect(inner.x() + offset, inner.y(), length, inner.height())
                         : QRect(inner.x(), inner.y() + offset, inner.width(), length));
    offset += length;
  }
}

void CLayoutItem::DrawAll(QPainter& painter) const {
  if (!GetInnerRect().isEmpty()) {
    painter.save();
    painter.setClipRect(GetInnerRect(), Qt::IntersectClip);
    Draw(painter);
    painter.restore();
  }
  for (const auto& child : m_children) child->DrawAll(painter);
}

void CLayoutItem::MoveWindows() const {
  if (m_window) m_window->setGeometry(m_rectangle);
  for (const auto& child : m_children) child->MoveWindows();
}

void CSolidRectItem::Draw(QPainter& painter) const {
  painter.fillRect(GetInnerRect(), color);
}

QSize CTextItem::ContentSize() const {
  return FixedOr(QFontMetrics(font).size(0, sampleText.isEmpty() ? text : sampleText));
}

void CTextItem::Draw(QPainter& painter) const {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(GetInnerRect(), format, text);
}

void CIconItem::Draw(QPainter& painter) const {
  icon.paint(&painter, QStyle::alignedRect(Qt::LeftToRight, alignment, size, GetInnerRect()));
}

}  // namespace framework
