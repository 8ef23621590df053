/*
 * Builds the pictures, pens and brushes that elements are drawn with. Patterns and symbols come
 * from stencils that decide pixel by pixel what is inked, while the note card is painted. The pen
 * and brush functions translate an element's colours, width and hatch index into Qt objects, and
 * the keeper restores the painter's own afterwards.
 */
#include "geometry/elements/drawing_tools.h"

#include <algorithm>
#include <cstdlib>

#include "geometry/elements/element.h"

namespace geometry {
namespace {

constexpr int kIconSize = 32;
constexpr int kSymbolRadius = 3;
constexpr int kHighlightWidth = 5;
constexpr double kWidestLine = 1000;

/// Says whether a pixel of a pattern or symbol is inked.
using Stencil = bool (*)(int x, int y);

QImage ClearImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be filled before single pixels are set.
  image.fill(Qt::transparent);
  return image;
}

/// What lies beneath shows between the strokes.
QImage Hatch(int size, Stencil isInked, const QColor& ink = Qt::black) {
  QImage tile = ClearImage(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (isInked(x, y)) tile.setPixelColor(x, y, ink);
    }
  }
  return tile;
}

/// The stencil is given a pixel's distances from the centre, so the symbol is symmetrical.
QImage Symbol(Stencil isInked) {
  QImage icon = ClearImage(kIconSize);
  for (int y = -kSymbolRadius; y <= kSymbolRadius; ++y) {
    for (int x = -kSymbolRadius; x <= kSymbolRadius; ++x) {
      // Taking absolute distances lets one quadrant define all four. The symbol covers 7 by 7
      // pixels, from 13 to 19 in each direction, and the rest of the icon stays transparent.
      if (isInked(std::abs(x), std::abs(y))) icon.setPixelColor(kIconSize / 2 + x, kIconSize / 2 + y, Qt::black);
    }
  }
  return icon;
}

QImage NoteCard(const QColor& paper, const QColor& letter, int borderWidth) {
  QImage icon = ClearImage(kIconSize);
  QPainter painter(&icon);
  painter.setPen(QPen(Qt::black, borderWidth));
  painter.setBrush(paper);
  painter.drawPolygon(QPolygon({{1, 1}, {12, 1}, {16, 5}, {16, 16}, {1, 16}}));
  // A pen set from a colour alone is one pixel wide, so the fold and the letter stay thin even
  // when the border is 2 wide.
  painter.setPen(Qt::black);
  painter.drawPolyline(QPolygon({{12, 1}, {12, 5}, {16, 5}}));
  painter.setPen(letter);
  painter.drawPolyline(QPolygon({{4, 13}, {8, 5}, {12, 13}}));
  painter.drawLine(6, 10, 10, 10);
  return icon;
}

bool IsPrinting(const QPainter& painter) {
  return painter.device()->devType() == QInternal::Printer;
}

}  // namespace

// The position in this list is the hatch index that FillBrush looks up, so a reordering changes
// how existing elements are filled. The tiles repeat as a texture: a period of 4 divides the tile
// size of 16, so those lines run on across the seams.
std::vector<QImage> DrawHatchPatterns() {
  const Stencil dots = [](int x, int y) { return x % 4 == 0 && y % 4 == 0; };
  // Inks the sides of a 4 by 4 square without its corners: (0, 1) is inked, but (0, 0) and (1, 1)
  // are not.
  const Stencil ring = [](int x, int y) { return x < 4 && y < 4 && (x % 3 == 0) != (y % 3 == 0); };
  return {
      Hatch(16, [](int x, int y) { return (x + y) % 4 == 3; }),
      Hatch(8, [](int x, int y) { return x == y; }),
      Hatch(8, [](int x, int y) { return x == y || x + y == 7; }),
      Hatch(8, [](int x, int y) { return x % 4 == y % 4; }),
      Hatch(8, [](int x, int y) { return x + y == 7; }),
      Hatch(8, [](int x, int y) { return x == 0 || y == 0; }),
      Hatch(16, [](int, int y) { return y % 4 == 0; }),
      Hatch(16, [](int x, int) { return x % 4 == 0; }),
      Hatch(8, ring),
      Hatch(8, dots, Qt::green),
      Hatch(8, dots, Qt::red),
      Hatch(8, [](int x, int y) { return y % 3 == 0 && (x < 4) == (y % 2 == 0); }),
      Hatch(8, dots),
  };
}

// The circle rounds each pixel's distance from the centre: (2, 2) is 2.83 away and is inked, while
// (3, 2) is 3.61 away, rounds to 4 and is left out.
std::vector<QImage> DrawPointSymbols() {
  return {
      Symbol([](int x, int y) { return x == 0 || y == 0; }),                                // plus
      Symbol([](int x, int y) { return x == y; }),                                          // cross
      Symbol([](int x, int y) { return std::max(x, y) == kSymbolRadius; }),                 // square
      Symbol([](int x, int y) { return std::lround(std::hypot(x, y)) == kSymbolRadius; }),  // circle
      Symbol([](int x, int y) { return x + y == kSymbolRadius; }),                          // diamond
      Symbol([](int x, int y) { return x == 0 || y == 0 || x == y; }),                      // star
  };
}

const QImage& NoteIcon(bool selected) {
  // Both cards are painted on the first call, whichever is asked for. The language makes this
  // initialisation safe between threads, and later calls only read them.
  static const QImage plainCard = NoteCard(Qt::yellow, Qt::black, 1);
  static const QImage selectedCard = NoteCard(Qt::red, Qt::white, 2);
  return selected ? selectedCard : plainCard;
}

QPen OutlinePen(const CCADElement& element, double width) {
  // The cap comes before the cast because a double beyond the range of int cannot be converted.
  // Fractions are dropped, so 2.7 gives 2, and widths below 1 or not a number give 1. The scale is
  // applied after the cap.
  const int pixels = width >= 1 ? static_cast<int>(std::min(width, kWidestLine)) : 1;
  return QPen(ToQColor(element.GetFgColor()), pixels * CCADElement::m_nScaleBy, Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
}

QPen HighlightPen() {
  return QPen(Qt::red, kHighlightWidth * CCADElement::m_nScaleBy, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QBrush FillBrush(const CCADElement& element, const QPainter& painter) {
  // The order matters: transparency overrides any hatch, and a negative index means a solid fill.
  if (element.IsTransparent()) return Qt::NoBrush;
  if (element.GetHatchIndex() < 0) return ToQColor(element.GetBgColor());
  // On a printer, hatched areas are left unfilled, while solid fills are still printed.
  if (IsPrinting(painter)) return Qt::NoBrush;
  const auto& patterns = CCADElement::GetAvailableHatchPatterns();
  // An index past the end takes the last pattern. The image becomes a texture brush.
  return patterns[std::min<std::size_t>(element.GetHatchIndex(), patterns.size() - 1)];
}

PenAndBrushKeeper::~PenAndBrushKeeper() {
  // Only the pen and the brush are put back. Code that changes the font, clipping or transform has
  // to restore those itself.
  m_painter.setPen(m_pen);
  m_painter.setBrush(m_brush);
}

}  // namespace geometry
