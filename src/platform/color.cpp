/*
 * Turns a 32-bit OLE colour into a QColor according to its high byte: 0x80 sends the low byte to
 * the palette lookup, 0 means a plain RGB value, and another high byte gives nothing.
 */
#include "platform/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {
namespace {

constexpr OleColor kSystemColorFlag = 0x80000000;
constexpr OleColor kKindMask = 0xFF000000;
constexpr OleColor kIndexMask = 0xFF;

}  // namespace

std::optional<QColor> SystemColor(unsigned index) {
  // Fetched on each call, so a changed application palette shows in the next answer.
  const QPalette palette = QGuiApplication::palette();
  switch (index) {
    case 1:
      return palette.color(QPalette::Window);  // desktop
    case 5:
      return palette.color(QPalette::Base);  // window background
    case 6:
      return palette.color(QPalette::Dark);  // window frame
    case 8:
      return palette.color(QPalette::Text);  // window text
    case 13:
      return palette.color(QPalette::Highlight);
    case 14:
      return palette.color(QPalette::HighlightedText);
    case 15:
      return palette.color(QPalette::Button);  // button face
    case 16:
      return palette.color(QPalette::Mid);  // button shadow
    case 17:
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
      return palette.color(QPalette::ButtonText);
    case 20:
      return palette.color(QPalette::Light);  // button highlight
    case 21:
      return palette.color(QPalette::Shadow);
    case 23:
      return palette.color(QPalette::ToolTipText);
    case 24:
      return palette.color(QPalette::ToolTipBase);
    default:
      return std::nullopt;
  }
}

bool IsSystemColor(OleColor color) {
  // Compares the whole high byte, not just the top bit: 0x80000005 is a system colour, 0x81000005
  // is not.
  return (color & kKindMask) == kSystemColorFlag;
}

std::optional<QColor> TranslateOleColor(OleColor color) {
  // The middle bytes are ignored; 0x8000000F gives index 15, the button face.
  if (IsSystemColor(color)) return SystemColor(color & kIndexMask);
  if ((color & kKindMask) != 0) return std::nullopt;
  return ToQColor(color);
}

}  // namespace platform
