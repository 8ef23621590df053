#pragma once

#include "framework/ui/controls/buttons.h"
#include "framework/ui/painting/layout_items.h"

namespace framework {

/// A push button whose face is a tree of layout items, laid out anew at every paint.
class CLayoutButton : public CCustomButton {
 public:
  [[nodiscard]] CLayoutItem& Root() { return m_root; }
  /// The face shows the items, not this text.
  void SetWindowText(const QString& text) override { Window::SetWindowText(text); }
  QString GetWindowText() const override { return Window::GetWindowText(); }
  QSize sizeHint() const override;

 protected:
  /// Fills the root, when the control takes its place in a dialog.
  virtual void BuildLayout() {}
  /// Paints the items over the button's frame.
  virtual void DrawFace(QPainter& painter);
  void DrawContent(QPainter& painter, const QRect&) override { DrawFace(painter); }
  void ApplyLayout(const LayoutNode& node) override;

 private:
  CLayoutItem m_root;
};

}  // namespace framework
