#pragma once

#include <QString>

namespace basemaps {

/// A text entity's value as it reads: the drawing format's control codes for the degree sign, the plus-minus sign and
/// the diameter sign ("%%d", "%%p", "%%c") given as those signs, "%%%" as a percent sign, "%%nnn" as the character of
/// that number, and "\U+hhhh" as the character it stands for. Under- and overline switches ("%%u", "%%o") are dropped.
[[nodiscard]] QString PlainText(const QString& value);

/// A layer's or block's name as it reads: each "\U+hhhh" as the character it stands for, as a letter beyond the
/// drawing's code page is written.
[[nodiscard]] QString PlainName(const QString& value);

/// A paragraph text's value as it reads on one line: its formatting (fonts, heights, colours, widths, tracking,
/// under- and overlines, alignment, braces that group formats) dropped, stacked fractions as "a/b", line and column
/// breaks as blanks, escaped characters as themselves, and the codes of PlainText where they stand.
[[nodiscard]] QString PlainParagraphText(const QString& value);

}  // namespace basemaps
