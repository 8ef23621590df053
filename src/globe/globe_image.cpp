/*
 * Holds the globe as one byte per pixel in two stages: drawing writes layer codes, then ShadeGlobe
 * replaces them with palette indices. Shading comes last and once per build, because its output
 * can't be read as layer codes again. Colours join only in WithPalette, which works on a copy, so
 * a colour change needs no redrawing.
 */
#include "globe/globe_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "globe/projection.h"

namespace globe {
namespace {

constexpr int kShades = 16;
constexpr int kLayerCodes = 5;
constexpr std::uint8_t kBackIndex = 0;
constexpr int kRimBrightness = 65;
constexpr int kCentreRise = 190;  // to 255 at the centre
constexpr int kNoiseRange = 12;

// Entry 0 is the background and each layer code owns 16 entries after it: land (1) at level 255
// gives 1 + 16 + 15 = 32, and the highest index is 80.
std::uint8_t PaletteIndex(std::uint8_t code, int level) {
  if (code >= kLayerCodes) return kBackIndex;
  return static_cast<std::uint8_t>(1 + kShades * code + level / kShades);
}

}  // namespace

bool GlobeImage::Allocate(int width, int height) {
  pixels_ = QImage();
  if (width <= 0 || height <= 0) return true;
  QImage pixels(width, height, QImage::Format_Indexed8);
  if (pixels.isNull()) return false;
  pixels.fill(0);
  pixels_ = std::move(pixels);
  return true;
}

void GlobeImage::PlotLine(int x1, int y1, int x2, int y2, std::uint8_t value) {
  // Without pixels maxX would be -1, and std::clamp requires a low bound that isn't above the high
  // one.
  if (!HasPixels()) return;
  const int maxX = Width() - 1;
  const int maxY = Height() - 1;
  int x = std::clamp(x1, 0, maxX);
  int y = std::clamp(y1, 0, maxY);
  x2 = std::clamp(x2, 0, maxX);
  y2 = std::clamp(y2, 0, maxY);

  // Bresenham's line, with ties stepped towards the positive side.
  const int dx = x2 - x;
  const int dy = y2 - y;
  const int ax = 2 * std::abs(dx);
  const int ay = 2 * std::abs(dy);
  const int sx = dx < 0 ? -1 : 1;
  const int sy = dy < 0 ? -1 : 1;
  if (ax > ay) {
    // From (0, 0) to (4, 2) this visits (0, 0), (1, 1), (2, 1) and (3, 2); the tie rule gives the
    // same pixels when the line is drawn backwards.
    for (int d = ay - ax / 2; x != x2; x += sx, d += ay) {
      Set(x, y, value);
      if (d > 0 || (d == 0 && sx == 1)) {
        y += sy;
        d -= ax;
      }
    }
  } else {
    for (int d = ax - ay / 2; y != y2; y += sy, d += ax) {
      Set(x, y, value);
      if (d > 0 || (d == 0 && sy == 1)) {
        x += sx;
        d -= ay;
      }
    }
  }
  Set(x2, y2, value);
}

// Nothing is clamped here: the row and both columns must lie inside the image.
void GlobeImage::FillSpan(int row, int first, int last, std::uint8_t value) {
  std::uint8_t* line = pixels_.scanLine(row);
  std::fill(line + first, line + last + 1, value);
}

void GlobeImage::ShadeGlobe(const Projection& view, bool threeD) {
  if (!HasPixels()) return;
  const int width = Width();
  const int height = Height();
  const double radius = view.Radius();
  const QPointF centre = view.Centre();
  // Each level serves the four pixels mirrored about the centre lines.
  for (int i = 0; i <= (height - 1) / 2; ++i) {
    const int mirrorRow = height - 1 - i;
    const double y = (centre.y() - i) / radius;
    int error = 0;
    for (int j = 0; j <= (width - 1) / 2; ++j) {
      const int mirrorColumn = width - 1 - j;
      const double x = (j - centre.x()) / radius;
      const double r2 = x * x + y * y;
      const std::array<QPoint, 4> quad{QPoint{j, i}, {mirrorColumn, i}, {j, mirrorRow}, {mirrorColumn, mirrorRow}};
      if (!(r2 < 1.0)) {
        error = 0;
        for (const QPoint& p : quad) Set(p.x(), p.y(), kBackIndex);
        continue;
      }
      int level = 255;
      if (threeD) {
        error += kRimBrightness + static_cast<int>(kCentreRise * std::sqrt(1.0 - r2));
        error = std::clamp(error, 0, 255);
        // Rounds up to the top of a 16-level step and carries the difference plus noise of 0 to 11
        // to the next column: 200 becomes 207 and carries -7 to 4.
        level = (error & ~0xF) + 0xF;
        error += std::rand() % kNoiseRange - level;  // NOLINT(cert-msc30-c): the dither's noise needs no quality
      } else {
        error = 0;
      }
      std::array<std::uint8_t, 4> codes{};
      // All four codes are read before any is written, because in the middle row or column of an
      // odd size the mirrored pixels coincide and a second read would find an index.
      for (std::size_t k = 0; k < quad.size(); ++k) codes[k] = At(quad[k].x(), quad[k].y());
      for (std::size_t k = 0; k < quad.size(); ++k) Set(quad[k].x(), quad[k].y(), PaletteIndex(codes[k], level));
    }
  }
}

QImage GlobeImage::WithPalette(const QList<QRgb>& palette) const {
  QImage image = pixels_;
  image.setColorTable(palette);
  return image;
}

}  // namespace globe
