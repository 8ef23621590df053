#include "csmanager/ui/drag_images.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPainter>

namespace csmanager {
namespace {

/// The label shrinks to a bar two pixels high across its middle.
constexpr int kLabelBarHeight = 2;
/// Between the icon and the text, and after the text.
constexpr int kLabelMargin = 4;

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
    // The icon stands at the left of its row, centred in its height, and the label follows it as wide as its text.
    const QRect icon(QPoint(item.left(), item.center().y() - iconSize.height() / 2), iconSize);
    const int textWidth = list.fontMetrics().horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const int labelRight = std::min(item.right(), icon.right() + textWidth + 2 * kLabelMargin);
    const QRect labelBar(QPoint(icon.right() + 1, item.center().y() - kLabelBarHeight / 2),
                         QPoint(labelRight, item.center().y() - kLabelBarHeight / 2 + kLabelBarHeight - 1));
    m_images.push_back({icon.translated(-dragPoint), labelBar.translated(-dragPoint)});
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
