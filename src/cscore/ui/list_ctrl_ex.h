#pragma once

#include <vector>

#include "cscore/namespace.h"
#include "framework/ui/controls/list_ctrl.h"

namespace cscore {

/// The list control of the manager's lists and of the selection wizard: a full-width column, context menus from
/// menu resources, and the selection as a whole.
class CListCtrlEx : public framework::CEasyListCtrl {
 public:
  /// Column 0, as wide as the list, less a scroll bar's width when asked.
  void InsertFullWidthColumn(TextId caption, framework::ColumnAlign align, bool leaveRoomForScrollBar);
  /// False when there is no such column.
  bool SetColumnText(int column, const QString& text);
  /// Selects the row under the point (in the list's coordinates) and opens the menu there, whose commands go to the
  /// list's owner. Nothing for menu 0.
  void ShowContextMenu(MenuId menu, const QPoint& point);
  void DeselectAll() { ClearSelection(); }
};

}  // namespace cscore
