#pragma once

#include <cstdint>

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

}  // namespace platform
