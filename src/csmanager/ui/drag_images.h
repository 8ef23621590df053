#pragma once

#include <vector>

#include <QPixmap>
#include <QRect>

#include "csmanager/namespace.h"

class QAbstractItemView;

namespace csmanager {

/// The outlines that follow the pointer while several records are dragged: for each selected item the rectangle of
/// its icon and a thin bar across its label, placed about the point where the drag began.
class CDragImages {
 public:
  /// `dragPoint` is in the coordinates of the list's viewport.
  void BuildFromSelection(const QAbstractItemView& list, const QPoint& dragPoint);

  bool IsEmpty() const { return m_images.empty(); }
  std::size_t GetSize() const { return m_images.size(); }

  /// The outlines drawn into one picture; `hotSpot` is where the drag point falls in it.
  QPixmap Picture(QPoint& hotSpot) const;

 private:
  /// Both relative to the drag point.
  struct SDragImage {
    QRect icon;
    QRect labelBar;
  };

  std::vector<SDragImage> m_images;
};

}  // namespace csmanager
