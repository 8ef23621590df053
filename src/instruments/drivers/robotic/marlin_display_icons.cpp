/*
 * Renders the texts and icons of the face-two display as packed bitmaps. FaceTwoAngleText words an
 * angle, and FaceTwoText renders a text and cuts it to the display width. MarlinDisplayIcon takes
 * the icon's box from SizeOf, lets Paint draw it black on white in an image of that size, and
 * packs the pixels by a darkness threshold. A new icon therefore needs a case in both SizeOf and
 * Paint, with strokes that stay inside its box.
 */
#include "instruments/drivers/robotic/marlin_display_icons.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "instruments/library_settings.h"
#include "instruments/units.h"
#include "instruments/value_format.h"

namespace instruments {
namespace {

// Strictly darker than this is drawn: grey 127 gives a dot, 128 none.
constexpr int kMidGrey = 128;
/// The face-two display is this wide; the canvas behind it is wider.
constexpr int kDisplayWidth = 96;
/// The lock bar is a line in this row of its eight.
constexpr int kLockBarRow = 6;

struct IconSize {
  int m_width;
  int m_height;
};

// Only the two lock bars use the width passed in. An icon without a case gets an empty box, for
// which MarlinDisplayIcon returns an empty picture.
IconSize SizeOf(MarlinIcon icon, int width) {
  switch (icon) {
    case MarlinIcon::MeasureKey:
      return {18, 9};
    case MarlinIcon::Status:
      return {10, 14};
    case MarlinIcon::Reflectorless:
      return {13, 14};
    case MarlinIcon::Prism:
    case MarlinIcon::LockedPrism:
      return {14, 14};
    case MarlinIcon::LockBar:
    case MarlinIcon::LostLockBar:
      return {width, 8};
    case MarlinIcon::MarkerOpen:
    case MarlinIcon::MarkerClose:
      return {3, 11};
    case MarlinIcon::Laser:
      return {19, 14};
    case MarlinIcon::CollimationArrow:
      return {16, 8};
  }
  return {0, 0};
}

void Paint(QPainter& painter, MarlinIcon icon, IconSize size) {
  // Qt's outlines reach one pixel beyond the width and height given, so the last column and row
  // serve as size: the 14 x 14 prism is drawn with 13 and 13 and just fills its box.
  const int w = size.m_width - 1;
  const int h = size.m_height - 1;
  switch (icon) {
    case MarlinIcon::MeasureKey:
      painter.drawRoundedRect(0, 0, w, h, 2, 2);
      painter.drawLine(5, h / 2, w - 5, h / 2);
      break;
    case MarlinIcon::Status:
      painter.drawRect(2, 0, w - 4, h);
      painter.drawLine(4, 3, w - 4, 3);
      break;
    case MarlinIcon::Reflectorless:
      painter.drawRect(0, 0, w, h);
      painter.drawLine(w / 2, 2, w / 2, h - 2);
      painter.drawLine(2, h / 2, w - 2, h / 2);
      break;
    case MarlinIcon::LockedPrism:
      // The painter serves a single icon, so the brush need not be set back.
      painter.setBrush(Qt::black);
      [[fallthrough]];
    case MarlinIcon::Prism:
      painter.drawEllipse(0, 0, w, h);
      break;
    case MarlinIcon::LockBar:
      painter.drawLine(0, kLockBarRow, w, kLockBarRow);
      break;
    case MarlinIcon::LostLockBar:
      // Every second pixel: a bar 52 wide gets 26 dots, from column 0 to column 50.
      for (int x = 0; x <= w; x += 2) painter.drawPoint(x, kLockBarRow);
      break;
    case MarlinIcon::MarkerOpen:
      painter.drawLine(2, 0, 0, 3);
      painter.drawLine(0, 3, 0, h - 3);
      painter.drawLine(0, h - 3, 2, h);
      break;
    case MarlinIcon::MarkerClose:
      painter.drawLine(0, 0, 2, 3);
      painter.drawLine(2, 3, 2, h - 3);
      painter.drawLine(2, h - 3, 0, h);
      break;
    case MarlinIcon::Laser:
      // In the 19 x 14 box the beam ends in column 12, right beside the circle that starts in
      // column 13.
      painter.drawLine(0, h / 2, w - 6, h / 2);
      painter.drawEllipse(w - 5, h / 2 - 2, 4, 4);
      painter.drawLine(w - 3, 0, w - 3, 3);
      painter.drawLine(w - 3, h - 3, w - 3, h);
      break;
    case MarlinIcon::CollimationArrow:
      painter.drawLine(0, h / 2, w, h / 2);
      painter.drawLine(w - 4, 0, w, h / 2);
      painter.drawLine(w - 4, h, w, h / 2);
      break;
  }
}

// The font is built at the first call and shared by later ones.
const QFont& DisplayFont() {
  static const QFont font = [] {
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    tahoma.setWeight(QFont::Light);
    return tahoma;
  }();
  return font;
}

}  // namespace

TextBitmap FaceTwoText(const QString& text, int skippedRows) {
  TextBitmap bitmap = RenderTextBitmap(text, DisplayFont(), skippedRows);
  if (bitmap.m_width > kDisplayWidth) {
    bitmap.m_width = kDisplayWidth;
    bitmap.m_packed.clear();
    // The packed bytes run page by page, so the cut takes the first 96 bytes of each page's
    // kColumns; shortening the whole array would lose the lower pages instead. A last page that is
    // only partly filled is copied too.
    for (int page = 0; page * TextBitmap::kRowsPerPage < bitmap.m_height; ++page) {
      bitmap.m_packed.append(
          QByteArrayView(reinterpret_cast<const char*>(&bitmap.m_pages[page * TextBitmap::kColumns]), kDisplayWidth));
    }
  }
  return bitmap;
}

QString FaceTwoAngleText(double radians, bool sexagesimal) {
  constexpr int kGonDecimals = 4;
  constexpr int kWholeSeconds = 0;
  const bool gons = GetLibrarySettings().m_angleUnit == AngleUnit::Gons;
  // Gons take precedence over the sexagesimal flag, which matters only for the other angle units.
  if (!gons && !sexagesimal) return FormatWholeDegrees(radians);
  // An unset value is passed on unscaled, since a conversion could change the mark it is known by.
  const double angle = IsSet(radians) ? RadiansToAngleUnit(radians) : radians;
  return FormatAngleValue(angle, TextStyle::Display, gons ? kGonDecimals : kWholeSeconds, Localize::Yes);
}

DisplayIcon MarlinDisplayIcon(MarlinIcon icon, int width) {
  const IconSize size = SizeOf(icon, width);
  if (size.m_width <= 0) return {};
  QImage image(size.m_width, size.m_height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter ends with this block, so that drawing is finished before the pixels are read
    // below.
    QPainter painter(&image);
    painter.setPen(Qt::black);
    Paint(painter, icon, size);
  }
  const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < kMidGrey; };
  return {size.m_width, size.m_height, PackDisplayRows(size.m_width, size.m_height, dark)};
}

}  // namespace instruments
