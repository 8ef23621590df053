#include "framework/ui/window_helpers.h"

#include <QApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/ui/controls.h"

namespace framework {

Window* GetForegroundWindowObject() {
  QWidget* active = QApplication::activeWindow();
  return active ? Window::FromWidget(active) : nullptr;
}

Window* FindPopupAncestor(Window* window) {
  // Screens and boxes lie over the main window inside its widget, so the window of its own is the widget's top level.
  if (!window) return nullptr;
  auto* ancestor = dynamic_cast<Window*>(window->Widget().window());
  return ancestor && ancestor->IsWindow() ? ancestor : nullptr;
}

int GetEditLineCount(const platform::MultiLineEdit& edit) {
  int lines = 0;
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
  }
  return lines;
}

int GetWorkAreaTop() {
  static int top = 0;
  if (top == 0) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) top = screen->availableGeometry().top();
  }
  return top;
}

}  // namespace framework
