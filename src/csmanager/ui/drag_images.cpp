#include "csmanager/ui/drag_images.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPainter>

namespace csmanager {
namespace {

/// The label shrinks to a bar two pixels high, six below its top.
constexpr int kLabelBarTop = 6;
constexpr int kLabelBarHeight = 2;

}  // namespace

void CDragImages::BuildFromSelection(const QAbstractItemView& list, const QPoint& dragPoint) {
  m_images.clear();
  QModelIndexList selected = list.selectionModel() ? list.selectionModel()->selectedIndexes() : QModelIndexList();
  std::ranges::sort(selected,
                    [](const QModelIndex& first, const QModelIndex& second) { return first.row() < second.row(); });
  const QSize iconSize = list.iconSize();
  for (const QModelIndex& index : selected) {
    const QRect item = list.visualRect(index);
    if (item.isEmpty()) continue;
    // The icon stands at the left of its row, centred in its height; the label takes the rest.
    const QRect icon(QPoint(item.left(), item.center().y() - iconSize.height() / 2), iconSize);
    QRect label(QPoint(icon.right() + 1, item.top()), item.bottomRight());
    label.setTop(label.top() + kLabelBarTop);
    label.setHeight(kLabelBarHeight);
    m_images.push_back({icon.translated(-dragPoint), label.translated(-dragPoint)});
  }
}

QPixmap CDragImages::Picture(QPoint& hotSpot) const {
  QRect bounds;
  for (const SDragImage& image : m_images) bounds = bounds.united(image.icon).united(image.labelBar);
  if (bounds.isEmpty()) return {};
  QPixmap picture(bounds.size());
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 1));
  painter.translate(-bounds.topLeft());
  for (const SDragImage& image : m_images) {
    // A rectangle's outline is drawn one pixel inside its right and bottom edges.
    painter.drawRect(image.icon.adjusted(0, 0, -1, -1));
    painter.drawRect(image.labelBar.adjusted(0, 0, -1, -1));
  }
  hotSpot = -bounds.topLeft();
  return picture;
}

}  // namespace csmanager
