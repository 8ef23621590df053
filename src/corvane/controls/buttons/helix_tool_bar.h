#pragma once

#include <memory>
#include <vector>

#include <QSize>
#include <QWidget>

#include "corvane/namespace.h"
#include "platform/ui/window.h"

namespace corvane {

/// One button of a tool bar. Its rectangle is empty while it does not fit, and it is then offered in the overflow menu.
struct CToolbarButton {
  IconId icon;
  ControlId command;
  QString text;
  Window* target = nullptr;  ///< null for the tool bar's parent
  bool pressed = false;
  bool checked = false;
  QRect rect;
};

/// How many buttons of a tool bar fit into a window of a given size, in lines of square cells along the flow; the
/// buttons that do not fit go behind an overflow button in the last place. Pixels.
struct ToolbarLayout {
  static constexpr int kCell = 28;
  static constexpr int kInset = 2;
  static constexpr int kStep = kCell - kInset;

  bool vertical = true;
  int maxLines = 1;  ///< 0 for no limit

  /// The number of buttons that fit, at least one, of `buttons`; `size` comes back across as wide as the lines need.
  [[nodiscard]] int Measure(int buttons, QSize& size) const;
};

/// The strip of square icon buttons along the edge of a map. It knows nothing of maps: the owner gives the buttons
/// their icons, commands and texts, and receives a pressed button's command, posted, as from a menu.
class CHelixToolBar : public QWidget, public Window {
 public:
  static constexpr ControlId kOverflow{0xFFFF};

  CHelixToolBar();
  ~CHelixToolBar() override;

  /// Repaints nothing by itself.
  bool AddButton(IconId icon, ControlId command, const QString& text, Window* target = nullptr);
  bool RemoveButton(ControlId command);
  void RemoveAllButtons();
  bool SetButtonCheck(ControlId command, bool checked);
  [[nodiscard]] bool GetButtonCheck(ControlId command) const;
  [[nodiscard]] bool HasButton(ControlId command) const;
  /// For the owner's layout: how many buttons fit into the size, whose width comes back as the bar needs it.
  int MeasureButtons(QSize& size) const;
  /// The buttons, in the order they were added.
  [[nodiscard]] const std::vector<std::unique_ptr<CToolbarButton>>& GetButtons() const { return m_buttons; }
  [[nodiscard]] const CToolbarButton& GetOverflowButton() const { return m_overflow; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void LayOutIfDirty();
  [[nodiscard]] CToolbarButton* ButtonAt(QPoint point);
  [[nodiscard]] CToolbarButton* Find(ControlId command) const;
  void DrawButton(QPainter& painter, const CToolbarButton& button) const;
  void ShowOverflowMenu(QPoint at);
  void Press(CToolbarButton& button);

  ToolbarLayout m_layout;
  bool m_bLayoutDirty = true;
  std::vector<std::unique_ptr<CToolbarButton>> m_buttons;
  CToolbarButton* m_pressed = nullptr;
  CToolbarButton m_overflow;
};

}  // namespace corvane
