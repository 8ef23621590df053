#pragma once

#include <vector>

#include "framework/ui/controls/statics.h"

class QHBoxLayout;

namespace framework {

class CTitleButton;

/// A strip that shows its parent's title, with buttons from the right end inwards, Help last. A window of its own can
/// be dragged by it.
class CHelixTitleBar : public CStaticCE {
 public:
  static constexpr int kOverlayCount = 10;

  CHelixTitleBar();

  /// As a child that the caller puts into a layout.
  void Create(Window& parent);
  void SetClickSound(bool on) { m_clickSound = on; }

  /// A button posts its command, or without `fullCommandId` its low 16 bits, to the target or else to the parent.
  void AddTextButton(const QString& text, ControlId command, Window* target = nullptr, bool fullCommandId = false);
  void AddIconButton(const QIcon& icon, ControlId command, Window* target = nullptr, bool fullCommandId = false,
                     bool noFrame = false, bool smallIcon = false);

  // These act on the first button with the command, and answer false when there is none.
  bool RemoveButton(ControlId command);
  bool SetButtonText(ControlId command, const QString& text);
  bool SetButtonIcon(ControlId command, const QIcon& icon);
  /// Overlays are drawn over the button in the order of their indexes.
  bool SetButtonOverlay(ControlId command, int index, const QIcon& icon);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CTitleButton& AddButton(ControlId command, Window* target, bool fullCommandId, bool noFrame);
  [[nodiscard]] CTitleButton* FindButton(ControlId command) const;

  QHBoxLayout* m_row;
  std::vector<CTitleButton*> m_buttons;  // Children of the widget.
  bool m_clickSound = false;
};

}  // namespace framework
