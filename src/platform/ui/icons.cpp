/*
 * Makes icons that are drawn on request at the size needed. LoadIcon takes an id's line from the
 * icon table and treats it as an SVG file or as a glyph with an optional colour. Either way the
 * result is a drawing function inside a DrawnIconEngine, which turns it into images and keeps them
 * by size and disabled state. TintedIcon wraps a finished icon in a further engine that recolours
 * it.
 */
#include "platform/ui/icons.h"

#include <functional>
#include <map>
#include <memory>

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "platform/resources.h"
#include "platform/ui/theme.h"

namespace platform {
namespace {

// Glyph outlines are taken once at this size and scaled.
constexpr int kGlyphEm = 240;

using Drawing = std::function<void(QPainter&, const QRectF&)>;

/// Draws afresh at every size and pixel ratio, and in flat grey when disabled.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(Drawing drawing, QColor tint = {}) : m_drawing(std::move(drawing)), m_tint(tint) {}

  QIconEngine* clone() const override { return new DrawnIconEngine(m_drawing, m_tint); }

  void paint(QPainter* painter, const QRect& area, QIcon::Mode mode, QIcon::State state) override {
    // The pixmap is asked for in device pixels: an area of 24 by 24 at a ratio of 2 gets one of 48
    // by 48, which is then drawn into the 24.
    painter->drawPixmap(area, pixmap(area.size() * painter->device()->devicePixelRatioF(), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const bool disabled = mode == QIcon::Disabled;
    // A new key gets a null image, which means "not drawn yet". The tint needs no place in the
    // key, as it is fixed for the engine.
    QImage& image = m_drawn[{size.width(), size.height(), disabled}];
    if (image.isNull() && !size.isEmpty()) image = Draw(size, disabled ? QColor(kDisabledInk) : m_tint);
    return QPixmap::fromImage(image);
  }

 private:
  QImage Draw(const QSize& size, const QColor& tint) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_drawing(painter, image.rect());
    // SourceIn keeps the alpha of what was drawn and replaces its colour. The drawing may have
    // moved and scaled the painter, so without the reset the fill could miss part of the image.
    if (tint.isValid()) {
      painter.resetTransform();
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(image.rect(), tint);
    }
    return image;
  }

  Drawing m_drawing;
  QColor m_tint;
  std::map<std::tuple<int, int, bool>, QImage> m_drawn;
};

// The font turns a glyph's name into the glyph by a ligature.
QPainterPath GlyphOutline(const QString& name) {
  QFont font("Material Icons");
  font.setPixelSize(kGlyphEm);
  QPainterPath outline;
  outline.addText(0, kGlyphEm, font, name);
  // More than an em of width means that the name stayed a row of letters.
  if (outline.boundingRect().width() > kGlyphEm || outline.isEmpty()) {
    qWarning("No glyph is named %s", qPrintable(name));
    ReportMissingResource(QString("The icon font has no glyph %1").arg(name));
  }
  return outline;
}

QIcon SvgIcon(const QString& path) {
  const auto renderer = std::make_shared<QSvgRenderer>(path);
  if (!renderer->isValid()) {
    ReportMissingResource(QString("The icon drawing %1 cannot be drawn").arg(path));
    return {};
  }
  renderer->setAspectRatioMode(Qt::KeepAspectRatio);
  return QIcon(
      new DrawnIconEngine([renderer](QPainter& painter, const QRectF& area) { renderer->render(&painter, area); }));
}

}  // namespace

QIcon GlyphIcon(const QString& glyph) {
  static auto& cache = *new std::map<QString, QIcon>;
  if (const auto known = cache.find(glyph); known != cache.end()) return known->second;

  // "warning #B45309" gives two words and "check" one, which is drawn in kInk.
  const QStringList words = glyph.simplified().split(' ');
  const QColor color = words.size() > 1 ? QColor(words[1]) : QColor(kInk);
  const auto draw = [outline = GlyphOutline(words[0]), color](QPainter& painter, const QRectF& area) {
    const double side = std::min(area.width(), area.height());
    // Centres a square in the area: 48 by 24 gives a side of 24, an offset of (12, 0) and a scale
    // of 0.1.
    painter.translate(area.center() - QPointF(side, side) / 2);
    painter.scale(side / kGlyphEm, side / kGlyphEm);
    painter.fillPath(outline, color);
  };
  return cache[glyph] = QIcon(new DrawnIconEngine(draw));
}

QIcon LoadIcon(IconId id) {
  static auto& cache = *new std::map<IconId, QIcon>;
  if (const auto known = cache.find(id); known != cache.end()) return known->second;
  const QString line = LoadResource(id);
  // Returns before the cache is written, so a missing id is looked up again next time.
  if (line.isEmpty()) return {};
  const QString drawing = line.section('\t', 0, 0);
  return cache[id] =
             drawing.endsWith(".svg") ? SvgIcon(ResourceFilePath(id.module, "icons/" + drawing)) : GlyphIcon(line);
}

QIcon TintedIcon(const QIcon& icon, const QColor& color) {
  if (icon.isNull()) return {};
  const auto draw = [icon](QPainter& painter, const QRectF& area) { icon.paint(&painter, area.toRect()); };
  return QIcon(new DrawnIconEngine(draw, color));
}

}  // namespace platform
