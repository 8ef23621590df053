#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QAbstractButton>

#include "corvane/namespace.h"
#include "platform/ui/window.h"

class QBoxLayout;

namespace corvane {

/// A flat button for a dark ground: a white icon over a caption, with marks at the icon's corner, drawn in the order
/// of their slots.
class CGridToolButton : public QAbstractButton, public Window {
 public:
  static constexpr std::size_t kOverlaySlots = 10;

  CGridToolButton(IconId icon, TextId caption);

  void SetIcon(IconId icon, TextId caption);
  /// An id of none empties the slot. False for a slot beyond the last.
  bool SetOverlay(std::size_t slot, IconId overlay);
  [[nodiscard]] IconId GetOverlay(std::size_t slot) const { return slot < kOverlaySlots ? m_overlays[slot] : IconId(); }
  [[nodiscard]] QString GetWindowText() const override { return text(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IconId m_icon;
  std::array<IconId, kOverlaySlots> m_overlays{};
};

/// The bar of large buttons along the bottom or the right of the main view. A tap posts the button's command to the
/// bar's parent, with a click when the bar is told to give one.
class CGridToolBar : public QWidget, public Window {
 public:
  CGridToolBar();

  CGridToolButton& AddButton(ControlId command, IconId icon, TextId caption);
  /// Removes the first button of the command; false when there is none.
  bool RemoveButton(ControlId command);
  /// Each false when no button has the command.
  bool SetButtonIcon(ControlId command, IconId icon, TextId caption);
  bool SetButtonOverlay(ControlId command, std::size_t slot, IconId overlay);
  void SetClickSound(bool on) { m_clickSound = on; }
  void SetVertical(bool vertical);

 protected:
  bool OnCommand(const Command& command) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] CGridToolButton* FindButton(ControlId command) const;

  QBoxLayout* m_layout;
  std::vector<std::unique_ptr<CGridToolButton>> m_buttons;
  bool m_clickSound = false;
};

}  // namespace corvane
