#pragma once

#include <memory>
#include <vector>

#include <QAbstractButton>

#include "corvane/namespace.h"
#include "platform/ui/window.h"

class QBoxLayout;

namespace corvane {

/// A flat button for a dark ground: a white icon over a caption, perhaps with a mark at the icon's corner.
class CGridToolButton : public QAbstractButton, public Window {
 public:
  CGridToolButton(IconId icon, TextId caption);

  void SetIcon(IconId icon, TextId caption);
  /// An id of none takes the mark away.
  void SetOverlay(IconId overlay);
  [[nodiscard]] IconId GetOverlay() const { return m_overlay; }
  [[nodiscard]] QString GetWindowText() const override { return text(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IconId m_icon;
  IconId m_overlay;
};

/// The bar of large buttons along the bottom or the right of the main view. A tap posts the button's command to the
/// bar's parent.
class CGridToolBar : public QWidget, public Window {
 public:
  CGridToolBar();

  CGridToolButton& AddButton(ControlId command, IconId icon, TextId caption);
  void SetVertical(bool vertical);

 protected:
  bool OnCommand(const Command& command) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QBoxLayout* m_layout;
  std::vector<std::unique_ptr<CGridToolButton>> m_buttons;
};

}  // namespace corvane
