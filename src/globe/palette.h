#pragma once

#include <cstdint>

#include <QList>
#include <QRgb>

#include "globe/namespace.h"

namespace globe {

/// An OLE colour: 0x00BBGGRR, or a reference to a system colour (high byte 0x80, the index in the low byte).
using OleColor = std::uint32_t;

/// The RGB value of an OLE colour, system colours taken from the application's palette.
[[nodiscard]] QRgb ToRgb(OleColor color);

/// Shade k (1 to 16) of a colour: each channel c becomes (c div 16) * k + (c mod 16); shade 16 is the colour itself.
[[nodiscard]] QRgb Shade(QRgb color, int k);

/// The colours that the globe's palette is made of.
struct GlobeColors {
  OleColor back;
  OleColor water;
  OleColor land;
  OleColor grid;
  OleColor nationalBorder;
  OleColor stateBorder;
};

/// The 81 entries: the back colour, then 16 shades of each layer's colour in the order of the layer codes.
[[nodiscard]] QList<QRgb> BuildPalette(const GlobeColors& colors);

}  // namespace globe
