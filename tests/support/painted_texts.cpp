/*
 * Finds out what text a widget paints by rendering it onto a paint device that has no surface.
 * QPainter asks RecordingDevice for its metrics and engine, and the engine drops shapes and images
 * but appends the string of each text item to a list. PaintedTexts owns that list, and the device
 * and the engine hold only a reference to it, so it must outlive them both.
 */
#include "support/painted_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QWidget>

namespace test {
namespace {

/// Draws nothing, and keeps each text that it is given.
class TextRecorder final : public QPaintEngine {
 public:
  // QPainter works around features that an engine says it lacks, so claiming all of them leaves
  // the drawing calls as the widget made them.
  explicit TextRecorder(QStringList& texts) : QPaintEngine(AllFeatures), m_texts(texts) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawTextItem(const QPointF&, const QTextItem& item) override { m_texts.append(item.text()); }
  [[nodiscard]] Type type() const override { return User; }

 private:
  QStringList& m_texts;
};

class RecordingDevice final : public QPaintDevice {
 public:
  RecordingDevice(QSize size, QStringList& texts) : m_size(size), m_engine(texts) {}
  ~RecordingDevice() override = default;

  [[nodiscard]] QPaintEngine* paintEngine() const override { return &m_engine; }

 protected:
  [[nodiscard]] int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return m_size.width();
      case PdmHeight:
        return m_size.height();
      case PdmWidthMM:
        // Multiplying before dividing keeps the integer arithmetic from falling to zero: 960
        // pixels give 960 * 25 / 96 = 250 mm.
        return m_size.width() * kMillimetresPerInch / kDotsPerInch;
      case PdmHeightMM:
        return m_size.height() * kMillimetresPerInch / kDotsPerInch;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 1 << 24;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return kDotsPerInch;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  static constexpr int kDotsPerInch = 96;
  static constexpr int kMillimetresPerInch = 25;
  QSize m_size;
  // Mutable because paintEngine() is const, yet must hand out an engine that can be changed.
  mutable TextRecorder m_engine;
};

}  // namespace

QStringList PaintedTexts(QWidget& widget) {
  QStringList texts;
  // Sized like the widget, so that the painting has the widget's own width and height to fit into.
  RecordingDevice device(widget.size(), texts);
  widget.render(&device);
  return texts;
}

}  // namespace test
