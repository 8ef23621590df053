#include "framework/ui/painting/memory_dc.h"

#include <QWidget>

namespace framework {

bool CMemoryDC::Begin(const QWidget* window) {
  if (!window || !Begin(window->size(), window->devicePixelRatio())) return false;
  m_painter.setFont(window->font());
  return true;
}

bool CMemoryDC::Begin(QSize size, qreal pixelRatio) {
  Release();
  m_image = QImage(size * pixelRatio, QImage::Format_RGB32);
  if (m_image.isNull()) return false;
  m_size = size;
  m_image.setDevicePixelRatio(pixelRatio);
  m_image.fill(Qt::white);
  return m_painter.begin(&m_image);
}

void CMemoryDC::Release() {
  if (IsPrepared()) m_painter.end();
  m_image = {};
  m_size = {};
}

}  // namespace framework
