#pragma once

#include <QImage>
#include <QPainter>

#include "framework/namespace.h"

class QWidget;

namespace framework {

/// An off-screen picture with its painter, for drawing that is kept between paints or done on another thread.
class CMemoryDC {
 public:
  /// Starts a white picture of the window's size and sharpness, with a black pen and the window's font. False for no
  /// window or an empty one.
  bool Begin(const QWidget* window);
  /// The same for a thread that may not touch a widget.
  bool Begin(QSize size, qreal pixelRatio);
  void Release();

  [[nodiscard]] bool IsPrepared() const { return m_painter.isActive(); }
  [[nodiscard]] QSize GetSize() const { return m_size; }
  [[nodiscard]] QPainter& Painter() { return m_painter; }
  [[nodiscard]] const QImage& Image() const { return m_image; }

 private:
  QSize m_size;
  QImage m_image;
  QPainter m_painter;
};

}  // namespace framework
