#pragma once

#include <QColor>
#include <QSize>

class QVariant;
class QWidget;

namespace platform {

// The palette, chosen to be read in sunlight. Controls that paint themselves take their colours here.
inline constexpr QRgb kInk = 0xFF11'1B26;
inline constexpr QRgb kMutedInk = 0xFF3F'4C5A;
inline constexpr QRgb kDisabledInk = 0xFF93'9DA8;
inline constexpr QRgb kGround = 0xFFF1'F4F7;
inline constexpr QRgb kSurface = 0xFFFF'FFFF;
inline constexpr QRgb kOutline = 0xFF6B'7886;
inline constexpr QRgb kHairline = 0xFFCB'D3DC;
inline constexpr QRgb kHeaderGround = 0xFF13'2B43;
inline constexpr QRgb kHighlight = 0xFF0B'5CC4;
inline constexpr QRgb kHighlightGround = 0xFFDC'EAFC;
inline constexpr QRgb kSelectedRow = 0xFFB9'D6FB;
inline constexpr QRgb kDefaultRed = 0xFFC4'2B12;
inline constexpr QRgb kGoodGreen = 0xFF12'7038;
inline constexpr QRgb kWarningAmber = 0xFFA8'5400;

// Measures, in logical pixels.
inline constexpr int kTextHeight = 16;
inline constexpr int kIconSide = 24;
inline constexpr int kTouchHeight = 44;
inline constexpr int kToggleHeight = 40;
inline constexpr int kRowHeight = 40;
inline constexpr int kControlSpacing = 8;
inline constexpr int kScreenMargin = 14;
inline constexpr int kReadableWidth = 680;
inline constexpr QSize kUsualWindow{900, 700};
inline constexpr QSize kSmallestWindow{480, 560};

/// Gives the application its style, font, palette and style sheet. Windows call it; it acts once.
void InstallTheme();

/// Picks one of the style sheet's looks for a widget, as the `style` attribute of a layout does.
void SetStyleRole(QWidget& widget, const QString& role);
/// Sets a property that the style sheet selects on, and restyles the widget.
void SetStyleProperty(QWidget& widget, const char* name, const QVariant& value);

}  // namespace platform
