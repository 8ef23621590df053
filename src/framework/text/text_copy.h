#pragma once

#include <span>

#include <QByteArray>
#include <QString>

#include "framework/text/locale_settings.h"

// Text in the fixed-width fields of file formats. For text of any length see EncodeText() and DecodeText().
namespace framework {

/// Copies as much as fits in front of a terminator and returns the number of characters.
qsizetype CopyText(std::span<char16_t> destination, QStringView source);

/// Converts as many whole characters as fit and returns the number of bytes. A text that fills the field is left
/// without a terminator.
qsizetype ConvertToCodePage(std::span<char> destination, QStringView source, int codePage = GetCodePage());

/// The text up to the first zero byte, or all of it.
[[nodiscard]] QString ConvertFromCodePage(QByteArrayView source, int codePage = GetCodePage());

}  // namespace framework
