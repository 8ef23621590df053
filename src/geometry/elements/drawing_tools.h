#pragma once

#include <vector>

#include <QImage>
#include <QPainter>

// What the elements draw with. The pictures are images, not pixmaps, because maps are drawn on worker threads.
namespace geometry {

class CCADElement;

std::vector<QImage> DrawHatchPatterns();
/// Each 32 pixels square, with the symbol centred on pixel (16, 16).
std::vector<QImage> DrawPointSymbols();
/// The card that stands for a note, in the top left 17 pixels.
const QImage& NoteIcon(bool selected);

QPen OutlinePen(const CCADElement& element, double width);
QBrush FillBrush(const CCADElement& element, const QPainter& painter);

/// Puts back the painter's pen and brush. Far cheaper than QPainter::save(), which matters with 100,000 elements.
class PenAndBrushKeeper {
 public:
  explicit PenAndBrushKeeper(QPainter& painter) : m_painter(painter), m_pen(painter.pen()), m_brush(painter.brush()) {}
  PenAndBrushKeeper(const PenAndBrushKeeper&) = delete;
  PenAndBrushKeeper& operator=(const PenAndBrushKeeper&) = delete;
  ~PenAndBrushKeeper();

 private:
  QPainter& m_painter;
  QPen m_pen;
  QBrush m_brush;
};

QPen HighlightPen();

/// Calls `draw` with the pen and the brush in place. A selected shape gets a broad red outline with a white line in it
/// instead.
template <typename Drawing>
void DrawShape(QPainter& painter, const QPen& pen, const QBrush& brush, bool selected, Drawing draw) {
  const PenAndBrushKeeper keeper(painter);
  painter.setPen(selected ? HighlightPen() : pen);
  painter.setBrush(brush);
  draw();
  if (!selected) return;
  painter.setPen(Qt::white);
  painter.setBrush(Qt::NoBrush);
  draw();
}

}  // namespace geometry
