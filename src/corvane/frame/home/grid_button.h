#pragma once

#include <QAbstractButton>
#include <QTimer>

#include "corvane/frame/home/menu_map.h"
#include "platform/ui/window.h"

namespace corvane {

/// A large tile of the grid menu, with an icon and a label. It tells its parent of a tap, of getting the focus, and of
/// a right click or a long press (ContextMenu).
class CGridButton : public QAbstractButton, public Window {
 public:
  CGridButton();

  /// An unavailable item is greyed, but can still be focused and rearranged.
  void SetItem(const MenuItem& item, bool available);
  [[nodiscard]] const MenuItem& GetItem() const { return m_item; }
  [[nodiscard]] bool IsAvailable() const { return m_available; }
  [[nodiscard]] QString GetWindowText() const override { return m_item.text; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void DrawBackground(QPainter& painter, const QRect& tile) const;
  void DrawBadge(QPainter& painter, const QRect& badge) const;
  void DrawLabel(QPainter& painter, const QRect& area) const;

  MenuItem m_item;
  bool m_available = true;
  QTimer m_longPress;
};

}  // namespace corvane
