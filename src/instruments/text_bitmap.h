#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>

class QFont;

namespace instruments {

/// A text drawn for an instrument's monochrome display. A page is eight rows of pixels, one byte a column, with the top
/// row in bit 0; a set bit is black.
struct TextBitmap {
  static constexpr int kColumns = 128;
  static constexpr int kRowsPerPage = 8;
  static constexpr int kPages = 8;

  std::array<std::uint8_t, kPages * kColumns> m_pages{};
  QByteArray m_packed;  ///< The pages that the text covers, each cut to its width.
  int m_width = 0;
  int m_height = 0;
};

/// Leaves out the first `skippedRows` rows of pixels, and whatever does not fit the display.
[[nodiscard]] TextBitmap RenderTextBitmap(const QString& text, const QFont& font, int skippedRows);

}  // namespace instruments
