#include "devices/ui/subclass_window.h"

#include "framework/ui/painting/text_fitting.h"
#include "platform/ui/controls.h"

namespace devices {

void CSubclassWnd::HookWindow(QWidget* widget) {
  if (m_widget) m_widget->removeEventFilter(this);
  m_widget = widget;
  if (m_widget) m_widget->installEventFilter(this);
}

void CCeStaticInstaller::Install(const Window& dialog) {
  if (!IsCjkOrCyrillicCodePage()) return;

  for (Window* child : dialog.Children()) {
    auto* text = dynamic_cast<StaticText*>(child);
    if (text && text->alignment().testFlag(Qt::AlignLeft)) {
      m_hooks.emplace_back(std::make_unique<CSubclassWnd>())->HookWindow(text);
    }
  }
}

}  // namespace devices
