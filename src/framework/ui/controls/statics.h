#pragma once

#include "framework/namespace.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/controls.h"

namespace framework {

/// A static control that shows its text or, once it has one, an icon.
class CStaticCE : public StaticText {
 public:
  /// Both answer the previous icon.
  QIcon SetIcon(const QIcon& icon) { return SetIconSized(icon, GetLargeIconSize()); }
  QIcon SetIconSized(const QIcon& icon, QSize size);
  [[nodiscard]] const QIcon& GetIcon() const { return m_icon; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;

 protected:
  void ApplyLayout(const LayoutNode& node) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon m_icon;
  QSize m_iconSize = GetLargeIconSize();
};

class CStaticBold : public CStaticCE {
 public:
  CStaticBold() { SetBold(true); }
};

/// Bold text that can be set off in the colours of a selection.
class CHighlightedStaticBold : public CStaticBold {
 public:
  CHighlightedStaticBold();

  void SetHighlighted(bool highlighted);
  [[nodiscard]] bool IsHighlighted() const { return m_highlighted; }

 private:
  bool m_highlighted = false;
};

void SetWindowBoldFont(Window& window, bool bold);

}  // namespace framework
