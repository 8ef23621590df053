#include "framework/ui/painting/layout_controls.h"

namespace framework {

void CLayoutButton::ApplyLayout(const LayoutNode& node) {
  CCustomButton::ApplyLayout(node);
  m_root.DeleteChildren();
  BuildLayout();
}

QSize CLayoutButton::sizeHint() const {
  return m_root.GetSize().expandedTo({kTouchHeight, kTouchHeight});
}

void CLayoutButton::DrawFace(QPainter& painter) {
  m_root.SetRect(isDown() ? rect().translated(1, 1) : rect());
  m_root.DrawAll(painter);
}

}  // namespace framework
