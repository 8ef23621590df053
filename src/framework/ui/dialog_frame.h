#pragma once

#include <QWidget>

#include "framework/namespace.h"
#include "platform/ui/layout_builder.h"

class QBoxLayout;
class QLabel;
class QScrollArea;

namespace framework {

enum class FrameKind {
  Screen,  ///< Fills the main window: title bar, scrolling body, tool bar.
  Box,     ///< A card as large as its contents, such as a message or a progress report.
  Page,    ///< The scrolling body alone, inside a wizard or a tab control.
  Inline,  ///< The bare layout, as one control of another dialog.
};

/// Everything that a dialog shows: its layout's widgets and what surrounds them.
class DialogFrame : public QWidget {
 public:
  DialogFrame(FrameKind kind, BuiltLayout built);

  void SetTitle(const QString& title);
  void AddToolBar(QWidget& toolBar);
  /// The holder of the layout's <buttons> row, or null.
  [[nodiscard]] QWidget* ButtonRow() const { return m_buttonRow; }
  void ScrollToEnd();

 private:
  void AddTitle(QBoxLayout& column, const QString& role);
  void AddBody(QBoxLayout& column, BuiltLayout built, const QMargins& margins);

  FrameKind m_kind;
  QLabel* m_title = nullptr;
  QScrollArea* m_scroller = nullptr;
  QWidget* m_buttonRow = nullptr;
};

/// Scrolls whatever holds the widget until it can be seen.
void ScrollIntoView(QWidget& widget);

}  // namespace framework
