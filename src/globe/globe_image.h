#pragma once

#include <cstdint>

#include <QImage>

#include "globe/namespace.h"

namespace globe {

class Projection;

/// What a pixel of the globe image holds while it is built; after shading it holds a palette index instead.
enum class Layer : std::uint8_t { Water = 0, Land = 1, Grid = 2, NationalBorder = 3, StateBorder = 4 };

/// The cached 8-bit image of the globe: rows top-down, each padded to a multiple of 4 bytes, zero (water) when
/// allocated. Painting gives it the control's palette.
class GlobeImage {
 public:
  /// Releases the old pixels and allocates zero-filled ones; false when memory runs out. An empty size gives an
  /// image with no pixels, on which all drawing is dropped.
  [[nodiscard]] bool Allocate(int width, int height);
  void Release() { pixels_ = QImage(); }

  [[nodiscard]] bool HasPixels() const { return !pixels_.isNull(); }
  [[nodiscard]] int Width() const { return pixels_.width(); }
  [[nodiscard]] int Height() const { return pixels_.height(); }
  [[nodiscard]] std::uint8_t At(int x, int y) const { return pixels_.constScanLine(y)[x]; }
  void Set(int x, int y, std::uint8_t value) { pixels_.scanLine(y)[x] = value; }

  /// A one-pixel line between two pixels, each end clamped into the image on its own (the line itself is not
  /// clipped, so a line outside the image runs along its edge). Both ends are set.
  void PlotLine(int x1, int y1, int x2, int y2, std::uint8_t value);
  /// Sets the pixels first ... last of a row, both included.
  void FillSpan(int row, int first, int last, std::uint8_t value);

  /// Turns the layer codes into palette indices: one of 16 shades of the layer's colour, brightest at the centre
  /// with a dithered fall-off to the rim when `threeD`, the brightest when flat; outside the disc, entry 0.
  void ShadeGlobe(const Projection& view, bool threeD);

  /// The pixels as palette indices with the given colour table.
  [[nodiscard]] QImage WithPalette(const QList<QRgb>& palette) const;

 private:
  QImage pixels_;
};

}  // namespace globe
