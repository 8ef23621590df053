#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "instruments/text_bitmap.h"

namespace instruments {

/// A small picture for the Marlin's face-two display, packed as the display takes it: pages of eight rows from the
/// top, one byte a column, the top row in bit 0, a set bit dark.
struct DisplayIcon {
  int m_width = 0;
  int m_height = 0;
  QByteArray m_packed;
};

enum class MarlinIcon {
  MeasureKey,
  Status,
  Reflectorless,
  Prism,
  LockedPrism,
  LockBar,
  LostLockBar,
  MarkerOpen,   ///< "("
  MarkerClose,  ///< ")"
  Laser,
  CollimationArrow,
};

/// The icon; the lock bars are drawn `width` wide, the others at their own size.
[[nodiscard]] DisplayIcon MarlinDisplayIcon(MarlinIcon icon, int width = 0);

/// A text as the face-two display takes it, in the display's font and no wider than the display; the first
/// `skippedRows` rows of pixels are left out.
[[nodiscard]] TextBitmap FaceTwoText(const QString& text, int skippedRows);
/// An angle of the program's shot, in radians, as the face-two display shows it in the library's angle unit: four
/// decimals of a gon; in degrees the whole degree, or whole seconds on an instrument that shows them there.
[[nodiscard]] QString FaceTwoAngleText(double radians, bool sexagesimal);

/// Packs the dark pixels of a picture held as rows of booleans.
[[nodiscard]] QByteArray PackDisplayRows(int width, int height, const auto& dark) {
  QByteArray packed;
  for (int page = 0; page * 8 < height; ++page) {
    for (int column = 0; column < width; ++column) {
      std::uint8_t byte = 0;
      for (int bit = 0; bit < 8 && page * 8 + bit < height; ++bit) {
        if (dark(column, page * 8 + bit)) byte |= static_cast<std::uint8_t>(1 << bit);
      }
      packed.append(static_cast<char>(byte));
    }
  }
  return packed;
}

}  // namespace instruments
