#include "platform/ui/drop_down.h"

#include <algorithm>

namespace platform {

QRect PlaceDropDown(const QRect& area, const QRect& control, QSize list) {
  // The list's first or last row lies on the control's edge, so that the two borders make one line.
  const int left = std::max(area.left(), std::min(control.left(), area.right() + 1 - list.width()));
  const int below = area.bottom() + 1 - control.bottom();
  const int above = control.top() + 1 - area.top();
  const bool downwards = list.height() <= below || (list.height() > above && below >= above);
  const int height = std::max(0, std::min(list.height(), downwards ? below : above));
  const int top = downwards ? control.bottom() : control.top() + 1 - height;
  return {left, top, list.width(), height};
}

}  // namespace platform
