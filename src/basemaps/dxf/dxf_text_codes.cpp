#include "basemaps/dxf/dxf_text_codes.h"

#include <optional>

namespace basemaps {
namespace {

/// Codes of a paragraph text that take a value up to the next semicolon.
constexpr QLatin1String kCodesWithValues("ACcFfHQTWp");
/// Codes of a paragraph text that switch a style on or off.
constexpr QLatin1String kSwitches("LlOoKk");
constexpr int kHexDigitsOfUnicode = 4;

/// The character that "\U+hhhh" at `at` stands for, as writers give one that the drawing's code page lacks.
std::optional<QChar> UnicodeEscape(const QString& value, qsizetype at) {
  constexpr QLatin1String kEscape("\\U+");
  if (!QStringView(value).sliced(at).startsWith(kEscape) || at + kEscape.size() + kHexDigitsOfUnicode > value.size()) {
    return std::nullopt;
  }
  bool isHex = false;
  const uint unicode = value.mid(at + kEscape.size(), kHexDigitsOfUnicode).toUInt(&isHex, 16);
  if (!isHex) return std::nullopt;
  return QChar(static_cast<char16_t>(unicode));
}

}  // namespace

QString PlainText(const QString& value) {
  QString text;
  text.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (const std::optional<QChar> escaped = UnicodeEscape(value, i)) {
      text += *escaped;
      i += 2 + kHexDigitsOfUnicode;
      continue;
    }
    if (value[i] != u'%' || i + 2 >= value.size() || value[i + 1] != u'%') {
      text += value[i];
      continue;
    }
    const QChar code = value[i + 2].toLower();
    if (code == u'd') {
      text += QChar(0x00B0);
    } else if (code == u'p') {
      text += QChar(0x00B1);
    } else if (code == u'c') {
      text += QChar(0x2300);
    } else if (code == u'%') {
      text += u'%';
    } else if (code != u'u' && code != u'o') {
      text += value.mid(i, 3);
    }
    i += 2;
  }
  return text;
}

QString PlainParagraphText(const QString& value) {
  QString text;
  text.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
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
      text += stacked;
      i = end < 0 ? value.size() : end;
    } else if (const std::optional<QChar> escaped = UnicodeEscape(value, i - 1)) {
      text += *escaped;
      i += 1 + kHexDigitsOfUnicode;
    } else if (!kSwitches.contains(code)) {
      text += code;  // an escaped brace or backslash, or a code of no meaning, stands for itself
    }
  }
  return PlainText(text).simplified();
}

}  // namespace basemaps
