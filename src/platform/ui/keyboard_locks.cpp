#include "platform/ui/keyboard_locks.h"

#include <QGuiApplication>

// Last, as its macros would clash with names above.
#include <X11/XKBlib.h>

namespace platform {
namespace {

/// Whether the keyboard's light of that name is on; empty when the keyboard has no such light.
std::optional<bool> IsLightOn(Display* display, const char* name) {
  int on = 0;
  const Atom light = XInternAtom(display, name, /*only_if_exists=*/True);
  if (light == 0 || !XkbGetNamedIndicator(display, light, nullptr, &on, nullptr, nullptr)) return std::nullopt;
  return on != 0;
}

}  // namespace

std::optional<KeyboardLocks> ReadKeyboardLocks() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return std::nullopt;
  return KeyboardLocks{.capsLock = IsLightOn(display, "Caps Lock").value_or(false),
                       .numLock = IsLightOn(display, "Num Lock").value_or(false),
                       .scrollLock = IsLightOn(display, "Scroll Lock").value_or(false)};
}

}  // namespace platform
