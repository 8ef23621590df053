#pragma once

#include <array>
#include <cstdint>

#include <QFrame>

#include "globe/namespace.h"

namespace globe {

class GlobeView;

/// The control's window inside its container: paints the globe and turns mouse and keyboard input into the
/// control's events, with the geographic position under the pointer in place of pixels.
class GlobeWindow : public QFrame {
 public:
  GlobeWindow(GlobeView& control, QWidget* container);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  [[nodiscard]] bool UnderTabRule(const QKeyEvent& event) const;
  [[nodiscard]] QPoint ClientPosition(const QMouseEvent& event) const;
  [[nodiscard]] bool IsSecondPress(const QMouseEvent& event, std::uint32_t button);
  void OnButtonDown(const QMouseEvent& event, std::uint32_t button);
  void OnDoubleClick(std::uint32_t button);

  GlobeView& control_;
  std::uint32_t buttonsHeld_ = 0;
  std::uint32_t doubleClicks_ = 0;
  // The last press of each button, to tell the second press of a double-click: it gives no MouseDown.
  std::array<std::uint64_t, 3> lastPressTime_{};
  std::array<QPoint, 3> lastPressAt_{};
  std::uint32_t pairedPresses_ = 0;
  // Presses already taken as the second of a double-click, whose double-click event is then passed over.
  std::uint32_t pendingDoubleClicks_ = 0;
};

/// The virtual-key code of a Qt key: letters and digits as their capitals, the named keys as the system numbers
/// them; 0 for a key that has none.
[[nodiscard]] std::int16_t VirtualKeyCode(int key);

}  // namespace globe
