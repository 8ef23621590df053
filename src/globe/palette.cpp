/*
 * Resolves six OLE colours to RGB and expands the five layer colours into ramps from dark to full,
 * giving the globe one flat table of entries.
 */
#include "globe/palette.h"

#include <QGuiApplication>
#include <QPalette>

#include "platform/color.h"

namespace globe {
namespace {

constexpr int kShades = 16;

}  // namespace

QRgb ToRgb(OleColor color) {
  if (IsSystemColor(color)) {
    return SystemColor(color & 0xFF).value_or(QGuiApplication::palette().color(QPalette::Window)).rgb();
  }
  // Red sits in the lowest byte, so 0x00FF0000 is pure blue.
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
    // Shade k of layer n, counted from 0, lands at index 16n + k, so full land is entry 32.
    for (int k = 1; k <= kShades; ++k) palette.push_back(Shade(rgb, k));
  }
  return palette;
}

}  // namespace globe
