#include "devices/ui/subclass_window.h"

#include <algorithm>
#include <array>

#include "framework/text/locale_settings.h"
#include "platform/ui/controls.h"

namespace devices {

void CSubclassWnd::HookWindow(QWidget* widget) {
  if (m_widget) m_widget->removeEventFilter(this);
  m_widget = widget;
  if (m_widget) m_widget->installEventFilter(this);
}

void CCeStaticInstaller::Install(const Window& dialog) {
  constexpr std::array kHookedCodePages{932, 936, 949, 1251};
  if (std::ranges::count(kHookedCodePages, GetCodePage()) == 0) return;

  for (Window* child : dialog.Children()) {
    auto* text = dynamic_cast<StaticText*>(child);
    if (text && text->alignment().testFlag(Qt::AlignLeft)) {
      m_hooks.emplace_back(std::make_unique<CSubclassWnd>())->HookWindow(text);
    }
  }
}

}  // namespace devices
