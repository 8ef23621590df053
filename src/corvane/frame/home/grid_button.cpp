/*
 * Draws one tile of the grid menu and turns Qt's button events into notifications. SetItem stores
 * an item with its availability and asks for a repaint, and paintEvent then builds background,
 * badge and label from that state. The tile reports clicks, focus, right clicks and long presses,
 * and leaves it to the receiver to act on them.
 */
#include "corvane/frame/home/grid_button.h"

#include <algorithm>

#include <QPainter>

#include "platform/ui/icons.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr std::chrono::milliseconds kLongPress{700};
constexpr int kCornerRadius = 12;
constexpr int kFocusWidth = 3;
constexpr int kLargestBadge = 76;
constexpr int kLargestText = 23;

bool Fits(const QFont& font, const QString& text, const QRect& area) {
  const QRect block = QFontMetrics(font).boundingRect(area, Qt::TextWordWrap, text);
  return block.width() <= area.width() && block.height() <= area.height();
}

// Drops one character at a time from the end until text and dots fit, trimming so that no space
// stands before the dots. Text that fits comes back unchanged; if nothing fits, just the dots
// remain.
QString FitLabel(const QFont& font, QString text, const QRect& area) {
  QString shown = text;
  while (!text.isEmpty() && !Fits(font, shown, area)) {
    text = text.chopped(1).trimmed();
    shown = text + "...";
  }
  return shown;
}

}  // namespace

CGridButton::CGridButton() : Window(this, WindowKind::Button) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setFocusPolicy(Qt::StrongFocus);
  m_longPress.setSingleShot(true);
  connect(this, &QAbstractButton::clicked, this, [this] { Notify(Notification::Clicked); });
  connect(this, &QAbstractButton::pressed, this, [this] { m_longPress.start(kLongPress); });
  // A release does not stop the timer, so a tap of 200 ms still gets here at 700 ms, and isDown()
  // tells it from a hold. The button is raised before notifying because Qt emits no click for a
  // release while it is up.
  connect(&m_longPress, &QTimer::timeout, this, [this] {
    if (!isDown()) return;
    setDown(false);
    Notify(Notification::ContextMenu);
  });
}

void CGridButton::SetItem(const MenuItem& item, bool available) {
  m_item = item;
  m_available = available;
  setAccessibleName(item.text);
  update();
}

void CGridButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  Notify(Notification::SetFocus);
}

void CGridButton::contextMenuEvent(QContextMenuEvent*) {
  Notify(Notification::ContextMenu);
}

void CGridButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect tile = rect().adjusted(2, 2, -2, -2);
  DrawBackground(painter, tile);
  if (!m_item.icon) return;

  // A tile of 300 by 120 gives min(80, 75, 76): a badge of 75 with a margin of 18, so the label
  // starts 111 from the tile's left edge.
  const int side = std::min({tile.height() * 2 / 3, tile.width() / 4, kLargestBadge});
  const int margin = side / 4;
  const QRect badge(tile.left() + margin, tile.center().y() - side / 2, side, side);
  DrawBadge(painter, badge);
  DrawLabel(painter, tile.adjusted(side + 2 * margin, 0, -margin / 2, 0));
}

void CGridButton::DrawBackground(QPainter& painter, const QRect& tile) const {
  // A free slot is the page itself until it has the focus.
  if (m_item.IsEmpty() && !hasFocus()) return;
  painter.setPen(hasFocus() ? QPen(QColor(kDefaultRed), kFocusWidth) : QPen(QColor(kHairline), 1));
  if (!m_item.IsEmpty()) painter.setBrush(QColor(isDown() && m_available ? kInk : kSurface));
  painter.drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

void CGridButton::DrawBadge(QPainter& painter, const QRect& badge) const {
  painter.setPen(Qt::NoPen);
  painter.setBrush(m_available && m_item.color.isValid() ? m_item.color : QColor(kDisabledInk));
  painter.drawRoundedRect(badge, kCornerRadius, kCornerRadius);
  const int inset = badge.width() / 6;
  TintedIcon(LoadIcon(m_item.icon), Qt::white).paint(&painter, badge.adjusted(inset, inset, -inset, -inset));
}

void CGridButton::DrawLabel(QPainter& painter, const QRect& area) const {
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  // The size follows the tile and not the text, so equal tiles share it: 300 by 120 gives min(20,
  // 30) = 20 before the limits apply.
  bold.setPixelSize(std::clamp(std::min(width() / 15, height() / 4), kTextHeight, kLargestText));
  painter.setFont(bold);
  painter.setPen(QColor(m_available ? (isDown() ? kSurface : kInk) : kOutline));
  painter.drawText(area, Qt::AlignVCenter | Qt::TextWordWrap, FitLabel(bold, m_item.text, area));
}

}  // namespace corvane
