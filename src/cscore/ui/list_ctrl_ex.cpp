/*
 * Sizes a single column to the list's viewport, renames headings within range, and opens a popup
 * menu after moving the selection to the clicked row, so that the menu's commands find that row
 * selected.
 */
#include "cscore/ui/list_ctrl_ex.h"

#include <QScrollBar>

#include "platform/resources.h"
#include "platform/ui/menu.h"

namespace cscore {

void CListCtrlEx::InsertFullWidthColumn(TextId caption, framework::ColumnAlign align, bool leaveRoomForScrollBar) {
  InsertColumn(0, platform::LoadResource(caption), align);
  const int scrollBar = leaveRoomForScrollBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  // The width is measured once, at the call; the clamp keeps it from going negative in a very
  // narrow list.
  SetColumnWidth(0, std::max(0, viewport()->width() - scrollBar));
}

bool CListCtrlEx::SetColumnText(int column, const QString& text) {
  if (column < 0 || column >= GetColumnCount()) return false;
  SetColumnHeading(column, text);
  return true;
}

void CListCtrlEx::ShowContextMenu(MenuId menu, const QPoint& point) {
  if (!menu) return;
  if (const int row = rowAt(point.y()); row >= 0) SelectItem(row);
  platform::Menu popup(menu);
  Window* owner = GetParent() ? GetParent() : this;
  popup.TrackPopupMenu(viewport()->mapToGlobal(point), *owner);
}

}  // namespace cscore
