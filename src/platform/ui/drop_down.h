#pragma once

#include <QRect>

namespace platform {

/// Where a drop-down list of that size opens for a control, inside the area (the program's window): below the control
/// when it fits there, else above it when it fits there, else on the side with more room and only as tall as that
/// room, so that its entries scroll. Its edge row is the control's, as the platform places it; it starts at the
/// control's left edge and moves left as far as it must.
[[nodiscard]] QRect PlaceDropDown(const QRect& area, const QRect& control, QSize list);

}  // namespace platform
