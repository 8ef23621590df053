#include "globe/palette.h"

#include <QGuiApplication>
#include <QPalette>

namespace globe {
namespace {

constexpr OleColor kSystemColorFlag = 0x80000000;
constexpr int kShades = 16;

// The system colours by index, as far as a palette role stands for them.
QColor SystemColor(unsigned index) {
  const QPalette palette = QGuiApplication::palette();
  switch (index) {
    case 1:
      return palette.color(QPalette::Window);  // desktop
    case 5:
      return palette.color(QPalette::Base);  // window background
    case 6:
      return palette.color(QPalette::Dark);  // window frame
    case 8:
      return palette.color(QPalette::Text);  // window text
    case 13:
      return palette.color(QPalette::Highlight);
    case 14:
      return palette.color(QPalette::HighlightedText);
    case 15:
      return palette.color(QPalette::Button);  // button face
    case 16:
      return palette.color(QPalette::Mid);  // button shadow
    case 17:
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
      return palette.color(QPalette::ButtonText);
    case 20:
      return palette.color(QPalette::Light);  // button highlight
    case 21:
      return palette.color(QPalette::Shadow);
    case 23:
      return palette.color(QPalette::ToolTipText);
    case 24:
      return palette.color(QPalette::ToolTipBase);
    default:
      return palette.color(QPalette::Window);
  }
}

}  // namespace

QRgb ToRgb(OleColor color) {
  if ((color & 0xFF000000) == kSystemColorFlag) return SystemColor(color & 0xFF).rgb();
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
              static_cast<int>(color >> 16 & 0xFF));
}

QRgb Shade(QRgb color, int k) {
  const auto shade = [k](int c) { return c / kShades * k + c % kShades; };
  return qRgb(shade(qRed(color)), shade(qGreen(color)), shade(qBlue(color)));
}

QList<QRgb> BuildPalette(const GlobeColors& colors) {
  QList<QRgb> palette;
  palette.reserve(1 + 5 * kShades);
  palette.push_back(ToRgb(colors.back));
  for (OleColor layer : {colors.water, colors.land, colors.grid, colors.nationalBorder, colors.stateBorder}) {
    const QRgb rgb = ToRgb(layer);
    for (int k = 1; k <= kShades; ++k) palette.push_back(Shade(rgb, k));
  }
  return palette;
}

}  // namespace globe
