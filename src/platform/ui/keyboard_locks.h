#pragma once

#include <optional>

namespace platform {

/// Which of the lock keys are on, as the keyboard's lights show them.
struct KeyboardLocks {
  bool capsLock = false;
  bool numLock = false;
  bool scrollLock = false;

  bool operator==(const KeyboardLocks&) const = default;
};

/// Empty where the window system does not say: anywhere but under X11, as on the tests' offscreen screen.
[[nodiscard]] std::optional<KeyboardLocks> ReadKeyboardLocks();

}  // namespace platform
