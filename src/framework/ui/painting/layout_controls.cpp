#include "framework/ui/painting/layout_controls.h"

namespace framework {

void CStaticLayout::ApplyLayout(const LayoutNode&) {
  m_root.DeleteChildren();
  BuildLayout();
  RequestLayout();
}

void CStaticLayout::RequestLayout() {
  m_face.Release();
  updateGeometry();
  update();
}

void CStaticLayout::paintEvent(QPaintEvent*) {
  if (m_face.GetSize() != size() && m_face.Begin(this)) {
    m_root.SetRect(rect());
    m_root.DrawAll(m_face.Painter());
  }
  QPainter(this).drawImage(0, 0, m_face.Image());
}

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
