#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "framework/namespace.h"
#include "platform/ui/window.h"

class QHBoxLayout;

namespace framework {

/// From a bar to its owner. wParam is the bar's WindowHandle, as it may be gone on delivery; lParam is the command.
inline constexpr MessageId kMsgBarNotify{0x464};

/// A text, icon or button of an information bar.
class CInfoItem {
 public:
  CInfoItem(std::unique_ptr<Window> control, int command) : m_control(std::move(control)), m_command(command) {}

  [[nodiscard]] Window& GetWindow() const { return *m_control; }
  [[nodiscard]] int GetCommand() const { return m_command; }
  void SetHighlight(bool on);

 private:
  std::unique_ptr<Window> m_control;
  int m_command;
};

/// One row of a CInfoBarControl, such as a receiver with its icon, name and buttons. Add its items from left to right,
/// then give it to the control. An item's width is the least that it gets, and a width of 0 or less takes the room that
/// is left; rows and buttons are never too small for a finger.
class CInfoBar : public QWidget, public Window {
 public:
  /// `text` is the name by which the bar is found. A context command of 0 is never reported.
  CInfoBar(Window& owner, const QString& text, QSize size, int margin, int clickCommand, int contextCommand = 0,
           int doubleClickCommand = 0);

  /// With a command of 0, a tap on the text is a tap on the bar.
  CInfoItem& AddText(const QString& text, QSize size, int gap, bool bold, bool highlighted = false, int command = 0);
  CInfoItem& AddIconButton(const QString& text, QSize size, int gap, const QIcon& icon, int command);
  CInfoItem& AddSizedIconButton(const QString& text, QSize size, int gap, const QIcon& icon, QSize iconSize,
                                bool hidden, int command);
  CInfoItem& AddIcon(const QString& text, QSize size, int gap, const QIcon& icon);
  void ShowDivider(bool show);

  /// Makes the windows of the bar and its items; the caller puts the bar into a layout.
  void Create();
  [[nodiscard]] QString GetText() const { return GetWindowText(); }
  [[nodiscard]] int GetRowHeight() const { return m_rowHeight; }
  [[nodiscard]] int GetHeight() const { return sizeHint().height(); }
  void SetHighlight(bool on);
  [[nodiscard]] bool IsHighlighted() const { return m_highlighted; }
  /// On the screen.
  [[nodiscard]] QPoint GetContextMenuPoint() const { return m_contextPoint; }

 protected:
  bool OnCommand(const Command& command) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CInfoItem& AddItem(std::unique_ptr<Window> control, const QString& text, QSize size, int gap, int command);
  void ShowPressed(bool pressed);
  void ShowHighlight();
  void PostToOwner(int command);

  Window& m_owner;
  QHBoxLayout* m_row;
  std::vector<std::unique_ptr<CInfoItem>> m_items;
  int m_rowHeight;
  int m_clickCommand;
  int m_contextCommand;
  int m_doubleClickCommand;
  QPoint m_contextPoint;
  bool m_tapping = false;
  bool m_pressed = false;
  bool m_highlighted = false;
  bool m_dividerShown = true;
};

}  // namespace framework
