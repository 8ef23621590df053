#pragma once

#include "framework/namespace.h"

namespace platform {
class MultiLineEdit;
class Window;
}  // namespace platform

// Questions about windows that the framework's boxes ask of whatever window the surveyor is looking at.
namespace framework {

/// The window of the program that the surveyor is working in; null when none of its windows is active.
[[nodiscard]] Window* GetForegroundWindowObject();
/// The window itself, or its nearest ancestor, that stands on the screen as a window of its own; null when none does.
[[nodiscard]] Window* FindPopupAncestor(Window* window);
/// The lines of the edit as it shows them, wrapped lines counted each time.
[[nodiscard]] int GetEditLineCount(const platform::MultiLineEdit& edit);
/// The top of the part of the screen that the system's own bars leave free, asked once it is known.
[[nodiscard]] int GetWorkAreaTop();

/// Screens keep one of these for the length of their initialisation. It does nothing on a desktop.
class CBlinder {
 public:
  CBlinder() = default;
  CBlinder(const CBlinder&) = delete;
  CBlinder& operator=(const CBlinder&) = delete;
  virtual ~CBlinder() = default;
};

}  // namespace framework
