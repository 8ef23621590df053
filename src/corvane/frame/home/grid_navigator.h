#pragma once

#include <optional>

#include <QWidget>

#include "corvane/frame/home/grid_tool_bar.h"

namespace corvane {

/// The title of the pages in view over one mark for each page. A tap on a mark notifies Select, with the page as row.
class CGridPageSelector : public QWidget, public Window {
 public:
  CGridPageSelector() : Window(this) {}

  void SetState(int page, int pageCount, const QString& title);
  /// The page's mark, the full height of the selector: the marks lie evenly across it, mark i at (i + 1) / (n + 1) of
  /// its width.
  [[nodiscard]] QRect GetDotRect(int page) const;
  /// The page whose mark lies under the point, or -1.
  [[nodiscard]] int HitTest(QPoint point) const;
  /// The mark being pressed, which shows filled; -1 for none.
  [[nodiscard]] int GetPressedPage() const { return m_pressed ? HitTest(m_pointer) : -1; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  [[nodiscard]] int CellWidth() const { return width() / (m_pageCount + 1); }

  int m_page = 0;
  int m_pageCount = 1;
  bool m_pressed = false;
  QPoint m_pointer;
};

/// The strip across the top of the grid menu. It passes the commands of its three parts on to its parent. It has no
/// ground of its own: the grid menu's picture for the pages in view shows through it.
class CGridNavigator : public QWidget, public Window {
 public:
  static constexpr ControlId kHomeButton{57129};
  static constexpr ControlId kMainMenuButton{57130};
  static constexpr ControlId kPageSelector{57131};

  CGridNavigator();

  void Create(Window& parent);
  /// In a submenu, the button to the main menu shows that it leads back.
  void SetState(int page, int pageCount, const QString& title, bool inSubmenu);

 protected:
  bool OnCommand(const Command& command) override { return GetParent()->SendCommand(command); }

 private:
  CGridToolButton m_mainMenuButton;
  CGridPageSelector m_selector;
  CGridToolButton m_homeButton;
};

}  // namespace corvane
