#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "devices/namespace.h"

namespace platform {
class Window;
}

namespace devices {

/// Sees a widget's events before the widget does, without deriving from its class. Of several hooks on one widget the
/// latest comes first. A hook lets go when it or its widget is destroyed.
class CSubclassWnd : public QObject {
 public:
  /// Null unhooks.
  void HookWindow(QWidget* widget);
  [[nodiscard]] bool IsHooked() const { return !m_widget.isNull(); }

 protected:
  /// True keeps the event from the later hooks and the widget.
  virtual bool WindowProc(QEvent&) { return false; }

 private:
  bool eventFilter(QObject*, QEvent* event) final { return WindowProc(*event); }

  QPointer<QWidget> m_widget;
};

/// Hooks a dialog's plain texts in the languages with Chinese, Japanese, Korean or Cyrillic letters.
class CCeStaticInstaller {
 public:
  void Install(const Window& dialog);

 private:
  std::vector<std::unique_ptr<CSubclassWnd>> m_hooks;
};

}  // namespace devices
