#pragma once

#include <QString>

class QKeyEvent;

namespace platform {

class Window;

/// Key codes as the program stores them in its hardware-key settings. Digits and letters have the codes
/// of '0' to '9' and 'A' to 'Z'; function key n is `F1` + n - 1.
enum class VirtualKey {
  None = 0,
  Backspace = 0x08,
  Tab = 0x09,
  Enter = 0x0D,
  Shift = 0x10,
  Control = 0x11,
  Alt = 0x12,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Insert = 0x2D,
  Delete = 0x2E,
  F1 = 0x70,
};

/// A key going down or up, as offered to `Window::PreTranslateMessage`.
struct KeyEvent {
  VirtualKey key = VirtualKey::None;
  bool down = true;
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool repeated = false;
  QString text;              ///< What the key types, if anything.
  Window* target = nullptr;  ///< The window that has the focus.

  [[nodiscard]] bool IsPress(VirtualKey other) const { return down && key == other; }
  [[nodiscard]] bool IsArrowKey() const { return key >= VirtualKey::Left && key <= VirtualKey::Down; }
  [[nodiscard]] bool IsPageKey() const { return key == VirtualKey::PageUp || key == VirtualKey::PageDown; }
};

[[nodiscard]] KeyEvent TranslateKey(const QKeyEvent& event);

}  // namespace platform
