/*
 * Draws a text into an off-screen image of the display's size, then turns its pixels into page
 * bytes and a packed copy cut to the text's width.
 */
#include "instruments/text_bitmap.h"

#include <algorithm>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace instruments {
namespace {

constexpr int kRows = TextBitmap::kPages * TextBitmap::kRowsPerPage;
constexpr int kMidGrey = 128;

QImage DrawText(const QString& text, QFont font, int skippedRows) {
  QImage image(TextBitmap::kColumns, kRows, QImage::Format_RGB32);
  image.fill(Qt::white);
  font.setStyleStrategy(QFont::NoAntialias);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // drawText takes the baseline, so the ascent alone would put the font's top at row 0.
  // Subtracting skippedRows pushes that many rows above the image, where they are clipped.
  painter.drawText(0, QFontMetrics(font).ascent() - skippedRows, text);
  return image;
}

}  // namespace

TextBitmap RenderTextBitmap(const QString& text, const QFont& font, int skippedRows) {
  const QFontMetrics metrics(font);
  TextBitmap bitmap;
  bitmap.m_width = std::min(metrics.horizontalAdvance(text), TextBitmap::kColumns);
  bitmap.m_height = std::min(metrics.height(), kRows);

  const QImage image = DrawText(text, font, skippedRows);
  for (int row = 0; row < kRows; ++row) {
    const int pageStart = row / TextBitmap::kRowsPerPage * TextBitmap::kColumns;
    for (int column = 0; column < TextBitmap::kColumns; ++column) {
      const bool black = qGray(image.pixel(column, row)) < kMidGrey;
      // Row 19 lies in page 2, whose bytes start at 256, and sets bit 3 there.
      if (black) bitmap.m_pages[pageStart + column] |= 1 << row % TextBitmap::kRowsPerPage;
    }
  }

  // A page that is partly covered counts: a height of 17 packs three pages.
  for (int page = 0; page * TextBitmap::kRowsPerPage < bitmap.m_height; ++page) {
    bitmap.m_packed.append(QByteArrayView(&bitmap.m_pages[page * TextBitmap::kColumns], bitmap.m_width));
  }
  return bitmap;
}

}  // namespace instruments
