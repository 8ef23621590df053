#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include "framework/namespace.h"
#include "platform/resource_ids.h"

class QWidget;

// Sizes, icons and fonts for controls that paint themselves. All pixels are Qt's logical ones, which Qt scales to the
// display, so the framework's own scale stays 1.
namespace framework {

[[nodiscard]] constexpr bool IsHighResolutionScreen() {
  return false;
}
[[nodiscard]] constexpr double ScreenScaleFactor() {
  return 1.0;
}
[[nodiscard]] constexpr QSize GetReferenceScreenSize() {
  return {240, 320};
}

[[nodiscard]] constexpr QSize GetSmallIconSize() {
  return {16, 16};
}
[[nodiscard]] constexpr QSize GetMediumIconSize() {
  return {24, 24};
}
[[nodiscard]] constexpr QSize GetLargeIconSize() {
  return {32, 32};
}
[[nodiscard]] constexpr QSize GetWideIconSize() {
  return {32, 16};
}

/// Pictures of an icon for painting, at the display's pixel ratio. Controls take `LoadIcon` (platform/ui/icons.h).
[[nodiscard]] QPixmap LoadSmallIcon(IconId id);
[[nodiscard]] QPixmap LoadMediumIcon(IconId id);
[[nodiscard]] QPixmap LoadLargeIcon(IconId id);
/// A drawing of the icon table at a size of the caller's choice.
[[nodiscard]] QPixmap LoadBitmapForScreen(IconId id, QSize size);

/// These make a control a square of that size; false for one that has no parent.
bool SizeToSmallIcon(QWidget& control);
bool SizeToMediumIcon(QWidget& control);
bool SizeToLargeIcon(QWidget& control);

/// A size by its kind, or `FontSize{-n}` for n points where the standard size has nine.
enum class FontSize { Small = 1, Standard = 2, Large = 3, Largest = 4 };

[[nodiscard]] constexpr int GetDefaultFontPointSize() {
  return 9;
}
/// In pixels, in proportion to the standard text.
[[nodiscard]] int FontHeightForSize(FontSize size);
[[nodiscard]] QFont CreateDerivedFont(const QWidget& widget, QFont::Weight weight, FontSize size = FontSize::Standard);
/// "Courier New" gives the fixed font, and "Tahoma" and "Arial" the program's own. Nothing for an empty name.
[[nodiscard]] std::optional<QFont> CreateFontByName(const QString& face, QFont::Weight weight,
                                                    FontSize size = FontSize::Standard);

[[nodiscard]] QColor RandomColor();

}  // namespace framework
