/*
 * Two buttons draw their current choice on their face and open a popup menu of pictures when
 * clicked. Menu commands are numbered from 1, so a chosen command less one is the index into the
 * palette or the icon list. A choice goes through the setter, which asks for a repaint, and only
 * then reaches the base class's OnClicked; a dismissed menu changes nothing and stops there.
 */
#include "corvane/map/basemaps/ui/style_buttons.h"

#include <QPainter>
#include <QPixmap>

#include "platform/ui/menu.h"

namespace corvane {
namespace {

using platform::MakeColor;

constexpr int kSwatchInset = 4;
constexpr int kMenuSwatch = 24;

QIcon Swatch(platform::ColorRef color) {
  QPixmap swatch(kMenuSwatch, kMenuSwatch);
  swatch.fill(platform::ToQColor(color));
  QPainter frame(&swatch);
  frame.setPen(Qt::black);
  // A one-pixel pen draws the right and bottom edges just past a rectangle's size, so shrinking by
  // one keeps the frame on pixels 0 to 23 of the 24.
  frame.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  return QIcon(swatch);
}

}  // namespace

const std::vector<platform::ColorRef>& CColorButton::Palette() {
  static const std::vector<platform::ColorRef> palette{
      MakeColor(0, 0, 0),   MakeColor(128, 128, 128), MakeColor(192, 192, 192), MakeColor(255, 255, 255),
      MakeColor(128, 0, 0), MakeColor(255, 0, 0),     MakeColor(128, 128, 0),   MakeColor(255, 255, 0),
      MakeColor(0, 128, 0), MakeColor(0, 255, 0),     MakeColor(0, 128, 128),   MakeColor(0, 255, 255),
      MakeColor(0, 0, 128), MakeColor(0, 0, 255),     MakeColor(128, 0, 128),   MakeColor(255, 0, 255)};
  return palette;
}

void CColorButton::SetColor(platform::ColorRef color) {
  m_color = color;
  update();
}

void CColorButton::OnClicked() {
  platform::Menu menu;
  for (std::size_t i = 0; i < Palette().size(); ++i) {
    menu.AppendItem(platform::ControlId{static_cast<int>(i) + 1}, {}, Swatch(Palette()[i]));
  }
  const std::optional<platform::ControlId> chosen = menu.Choose(mapToGlobal(rect().bottomLeft()));
  if (!chosen) return;
  // Command 2 becomes index 1, the mid grey of the palette.
  SetColor(Palette().at(static_cast<std::size_t>(*chosen) - 1));
  CCustomButton::OnClicked();
}

void CColorButton::DrawContent(QPainter& painter, const QRect& face) {
  const QRect swatch = face.adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset);
  painter.fillRect(swatch, isEnabled() ? platform::ToQColor(m_color) : QColor(Qt::lightGray));
  painter.setPen(Qt::black);
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CIconButton::SetIcons(std::vector<QImage> icons) {
  m_icons = std::move(icons);
  // DrawContent indexes the list by the selection, so one past the end of a shorter list must go:
  // with three new icons, selection 4 becomes -1, while 2 stays and shows the new third icon.
  if (m_selection >= GetCount()) m_selection = -1;
  update();
}

void CIconButton::SetSelection(int index) {
  m_selection = index >= 0 && index < GetCount() ? index : -1;
  update();
}

void CIconButton::OnClicked() {
  platform::Menu menu;
  for (int i = 0; i < GetCount(); ++i) {
    menu.AppendItem(platform::ControlId{i + 1}, {}, QIcon(QPixmap::fromImage(m_icons[i])));
  }
  const std::optional<platform::ControlId> chosen = menu.Choose(mapToGlobal(rect().bottomLeft()));
  if (!chosen) return;
  SetSelection(static_cast<int>(*chosen) - 1);
  CCustomButton::OnClicked();
}

void CIconButton::DrawContent(QPainter& painter, const QRect& face) {
  if (m_selection < 0) return;
  const QImage& icon = m_icons[m_selection];
  // The icon grows or shrinks to fit inside the inset: 64 by 32 in a 40 by 40 face becomes 32 by
  // 16.
  const QSize size = icon.size().scaled(face.size() - QSize(2 * kSwatchInset, 2 * kSwatchInset), Qt::KeepAspectRatio);
  painter.drawImage(QRect(face.center() - QPoint(size.width() / 2, size.height() / 2), size), icon);
}

}  // namespace corvane
