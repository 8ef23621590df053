#include "framework/ui/controls/statics.h"

#include <QPainter>
#include <QStyle>

#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace framework {

QIcon CStaticCE::SetIconSized(const QIcon& icon, QSize size) {
  m_iconSize = size;
  QIcon previous = std::exchange(m_icon, icon);
  updateGeometry();
  update();
  return previous;
}

QSize CStaticCE::sizeHint() const {
  return m_icon.isNull() ? StaticText::sizeHint() : m_iconSize;
}

QSize CStaticCE::minimumSizeHint() const {
  return m_icon.isNull() ? StaticText::minimumSizeHint() : m_iconSize;
}

bool CStaticCE::hasHeightForWidth() const {
  return m_icon.isNull() && StaticText::hasHeightForWidth();
}

void CStaticCE::ApplyLayout(const LayoutNode& node) {
  StaticText::ApplyLayout(node);
  const int side = node.Number("size", m_iconSize.width());
  if (node.Has("icon")) SetIconSized(node.Icon("icon"), {side, side});
}

void CStaticCE::paintEvent(QPaintEvent* event) {
  if (m_icon.isNull()) return StaticText::paintEvent(event);
  QPainter painter(this);
  m_icon.paint(&painter, QStyle::alignedRect(layoutDirection(), alignment(), m_iconSize, rect()), Qt::AlignCenter,
               isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

CHighlightedStaticBold::CHighlightedStaticBold() {
  setContentsMargins(kControlSpacing / 2, 0, kControlSpacing / 2, 0);
}

void CHighlightedStaticBold::SetHighlighted(bool highlighted) {
  m_highlighted = highlighted;
  SetStyleProperty(*this, "highlighted", highlighted);
}

// The style is polished again first, so that the font set after it holds: set before, a text once bold came back in
// its role's heavier weight, not in the normal one that it had before it was marked.
void SetWindowBoldFont(Window& window, bool bold) {
  SetStyleProperty(window.Widget(), "bold", bold);
  QFont font = window.Widget().font();
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  window.Widget().setFont(font);
}

}  // namespace framework
