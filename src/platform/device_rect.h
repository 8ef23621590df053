/*
 * Holds a pixel rectangle as four edges and converts it to and from QRect; the methods return new
 * values and leave the rectangle as it was.
 */
#pragma once

#include <algorithm>

#include <QRect>

namespace platform {

/// A rectangle of pixels whose right and bottom edges lie just outside it. QRect puts them inside, one pixel off.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr CRect FromQRect(const QRect& rect) {
    // Adds the width because QRect::right() is one less: x 10 and width 5 give 15 here, not 14.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
  }
  constexpr QRect ToQRect() const { return {left, top, Width(), Height()}; }

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr QPoint TopLeft() const { return {left, top}; }
  // Division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  constexpr QPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  constexpr bool Contains(QPoint point) const {
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
  }

  // Negative amounts shrink, and too large a one crosses the edges: 0 and 4 with dx -3 become 3
  // and 1, which IsEmpty reports as empty.
  constexpr CRect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  constexpr CRect Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }

  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

}  // namespace platform
