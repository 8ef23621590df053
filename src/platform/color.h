#pragma once

#include <cstdint>
#include <optional>

#include <QColor>

namespace platform {

/// A colour as files and settings hold it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return red | green << 8 | blue << 16;
}

inline QColor ToQColor(ColorRef color) {
  return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

inline ColorRef ToColorRef(const QColor& color) {
  return MakeColor(color.red(), color.green(), color.blue());
}

/// An OLE colour: 0x00BBGGRR, or a reference to a system colour (high byte 0x80, the index in the low byte).
using OleColor = std::uint32_t;

/// The colour that a system colour index stands for, as far as the application's palette has it.
[[nodiscard]] std::optional<QColor> SystemColor(unsigned index);
[[nodiscard]] bool IsSystemColor(OleColor color);
/// An RGB value or a known system colour; nothing for other kinds or system colours the palette lacks.
[[nodiscard]] std::optional<QColor> TranslateOleColor(OleColor color);

}  // namespace platform
