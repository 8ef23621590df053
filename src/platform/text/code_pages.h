#pragma once

#include <QByteArray>
#include <QString>

// 8-bit text in files and on wires. Code pages go by the numbers that settings files hold; 0 and unknown ones mean
// Western.
namespace platform {

inline constexpr int kCodePageWestern = 1252;
inline constexpr int kCodePageUtf8 = 65001;

/// A character that the code page lacks becomes "?".
QByteArray EncodeText(QStringView text, int codePage = kCodePageWestern);
QString DecodeText(QByteArrayView bytes, int codePage = kCodePageWestern);
/// How a file's text is read back: whole by DecodeCodePageOrUtf8(), as settings and lists are, or line by line by
/// DecodeUtf8OrCodePage(), as the imports read.
enum class ReadBack { Whole, LineByLine };
/// The text in the code page where that holds every letter of it and its reader gives it back so, as 8-bit files have
/// always been written, and otherwise in UTF-8 with its mark, which both readers take, so that no letter becomes "?"
/// and none that passes for UTF-8 another letter.
QByteArray EncodeTextWhole(QStringView text, int codePage, ReadBack reader = ReadBack::Whole);
/// Whether 8-bit text is UTF-8 rather than of the code page: it is whole UTF-8 sequences with at least one letter
/// beyond ASCII, which 8-bit text almost never is. Text of a code page of one byte a letter whose UTF-8 reading holds a
/// character beyond the code page and Europe's Latin alphabets, while in the code page it reads as letters, as "VÝŠKA"
/// of the Central European code page does, is of the code page; in a code page of two bytes a letter, UTF-8 holds a
/// letter of three bytes at least, as kana, hanzi and hangul are.
bool IsUtf8BeyondAscii(QByteArrayView bytes, int codePage);
/// The text of a file that the program writes in the code page, or in UTF-8 with its mark where the code page cannot
/// hold it, and that an editor may have saved in UTF-8 without one: UTF-8 behind its mark, or where the bytes are
/// UTF-8 as IsUtf8BeyondAscii() tells it; otherwise the code page, as the program wrote it.
QString DecodeCodePageOrUtf8(QByteArrayView bytes, int codePage);
/// Text that is UTF-8 as its bytes are, and otherwise line by line: a line of whole UTF-8 sequences is UTF-8, which
/// 8-bit text almost never is ("Ã©" for "é"), unless it is the code page's own text passing for UTF-8 as
/// IsUtf8BeyondAscii() tells it, and any other line is of the code page, so that a file put together
/// from both keeps the letters of each. In a line that holds UTF-8 letters beside other bytes, as one damaged byte
/// leaves it, each letter is UTF-8 and each other byte of a one-byte code page. A UTF-8 mark that begins a line, as a
/// second file joined to the first leaves, is dropped.
QString DecodeUtf8OrCodePage(QByteArrayView bytes, int codePage);

}  // namespace platform
