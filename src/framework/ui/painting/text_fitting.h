#pragma once

#include <QRect>
#include <QString>

#include "framework/namespace.h"

class QFontMetrics;
class QPainter;
class QWidget;

// Texts in rectangles, for controls that paint themselves. Flags are Qt's alignment and text flags. Qt breaks lines by
// the Unicode rules, which cover languages without blanks and keep a full stop from starting a line.
namespace framework {

/// Of the user's language: Chinese, Japanese or Korean.
[[nodiscard]] bool IsCjkCodePage();
[[nodiscard]] inline bool IsNotCjkCodePage() {
  return !IsCjkCodePage();
}
[[nodiscard]] bool IsCjkOrCyrillicCodePage();
/// The full stops that may not start a line of Chinese or Japanese.
[[nodiscard]] constexpr bool IsIdeographicFullStop(QChar character) {
  return character == QChar(0x3002) || character == QChar(0xFF61);
}

/// Draws "&" as it stands.
void DrawTextNoPrefix(QPainter& painter, const QString& text, const QRect& area, int flags);
/// Underlines the character behind a "&".
void DrawTextLocalized(QPainter& painter, const QString& text, const QRect& area, int flags);

/// With Qt::TextWordWrap, breaks the lines that are wider than the area, and says whether there were any. The area
/// takes the size that the text needs.
bool WrapTextToWidth(QRect& area, const QFontMetrics& metrics, int flags, QString& text);

/// Shortens a text that is wider than the area, and ends it with "...".
void FitTextWithEllipsis(QString& text, const QFontMetrics& metrics, const QRect& area);
void FitTextToWindow(QString& text, const QWidget& window, const QRect& area);

}  // namespace framework
