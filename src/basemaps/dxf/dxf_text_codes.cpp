#include "basemaps/dxf/dxf_text_codes.h"

#include <optional>

namespace basemaps {
namespace {

/// Codes of a paragraph text that take a value up to the next semicolon.
constexpr QLatin1String kCodesWithValues("ACcFfHQTWp");
/// Codes of a paragraph text that switch a style on or off.
constexpr QLatin1String kSwitches("LlOoKk");
constexpr int kHexDigitsOfUnicode = 4;
constexpr int kDigitsOfCharacterCode = 3;

/// A special character that the value gives at `at`, and how many characters of the value give it.
struct SpecialCharacter {
  QString text;
  qsizetype length = 0;
};

/// "\U+hhhh", as writers give a character that the drawing's code page lacks.
std::optional<SpecialCharacter> UnicodeEscape(QStringView value) {
  constexpr QLatin1String kEscape("\\U+");
  if (!value.startsWith(kEscape) || kEscape.size() + kHexDigitsOfUnicode > value.size()) return std::nullopt;
  bool isHex = false;
  const uint unicode = value.mid(kEscape.size(), kHexDigitsOfUnicode).toUInt(&isHex, 16);
  if (!isHex) return std::nullopt;
  return SpecialCharacter{QString(QChar(static_cast<char16_t>(unicode))), kEscape.size() + kHexDigitsOfUnicode};
}

/// "%%nnn", a character by its number in the drawing's code page, read as Latin-1 as the file is where it is not
/// UTF-8. Numbers of control characters, and those that code pages give other characters, are left as they stand.
std::optional<QChar> NumberedCharacter(QStringView digits) {
  constexpr uint kFirstPrintable = 32;
  constexpr uint kFirstOfCodePage = 160;
  constexpr uint kLastOfCodePage = 255;
  if (digits.size() < kDigitsOfCharacterCode) return std::nullopt;
  bool isNumber = false;
  const uint code = digits.first(kDigitsOfCharacterCode).toUInt(&isNumber);
  const bool isPlain = code >= kFirstPrintable && code < 127;
  if (!isNumber || !(isPlain || (code >= kFirstOfCodePage && code <= kLastOfCodePage))) return std::nullopt;
  return QChar(static_cast<char16_t>(code));
}

/// The text format's "%%" codes: the degree, plus-minus and diameter signs, a percent sign, a numbered character,
/// and the under- and overline switches, which give nothing.
std::optional<SpecialCharacter> PercentCode(QStringView value) {
  if (value.size() < 3 || !value.startsWith(u"%%")) return std::nullopt;
  if (const std::optional<QChar> numbered = NumberedCharacter(value.sliced(2))) {
    return SpecialCharacter{QString(*numbered), 2 + kDigitsOfCharacterCode};
  }
  switch (value[2].toLower().unicode()) {
    case u'd':
      return SpecialCharacter{QString(QChar(0x00B0)), 3};
    case u'p':
      return SpecialCharacter{QString(QChar(0x00B1)), 3};
    case u'c':
      return SpecialCharacter{QString(QChar(0x2300)), 3};
    case u'%':
      return SpecialCharacter{QStringLiteral("%"), 3};
    case u'u':
    case u'o':
      return SpecialCharacter{QString(), 3};
    default:
      return std::nullopt;
  }
}

std::optional<SpecialCharacter> Special(QStringView value) {
  if (std::optional<SpecialCharacter> escaped = UnicodeEscape(value)) return escaped;
  return PercentCode(value);
}

/// The value with each special character that `find` finds where it stands given as the character it stands for.
QString WithSpecialCharacters(const QString& value, std::optional<SpecialCharacter> (*find)(QStringView)) {
  QString text;
  text.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (const std::optional<SpecialCharacter> special = find(QStringView(value).sliced(i))) {
      text += special->text;
      i += special->length - 1;
    } else {
      text += value[i];
    }
  }
  return text;
}

}  // namespace

QString PlainText(const QString& value) {
  return WithSpecialCharacters(value, Special);
}

QString PlainName(const QString& value) {
  return value.contains(u"\\U+") ? WithSpecialCharacters(value, UnicodeEscape) : value;
}

QString PlainParagraphText(const QString& value) {
  QString text;
  text.reserve(value.size());
  // Each code is read once, where it stands: an escaped backslash before "U+" is a backslash in the text.
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (const std::optional<SpecialCharacter> special = Special(QStringView(value).sliced(i))) {
      text += special->text;
      i += special->length - 1;
      continue;
    }
    if (c == u'{' || c == u'}') continue;
    if (c != u'\\' || i + 1 >= value.size()) {
      text += c;
      continue;
    }
    const QChar code = value[++i];
    if (code == u'P' || code == u'X' || code == u'N' || code == u'~') {
      text += u' ';
    } else if (kCodesWithValues.contains(code)) {
      const qsizetype end = value.indexOf(u';', i);
      i = end < 0 ? value.size() : end;
    } else if (code == u'S') {
      // A stacked fraction: "\S1^2;", "\S1/2;" or "\S1#2;".
      const qsizetype end = value.indexOf(u';', i);
      QString stacked = value.mid(i + 1, (end < 0 ? value.size() : end) - i - 1);
      stacked.replace(u'^', u'/').replace(u'#', u'/');
      text += PlainText(stacked);
      i = end < 0 ? value.size() : end;
    } else if (!kSwitches.contains(code)) {
      text += code;  // an escaped brace or backslash, or a code of no meaning, stands for itself
    }
  }
  return text.simplified();
}

}  // namespace basemaps
