/*
 * Looks up codes and texts by a linear search from the top of the same lines, in either direction.
 */
#include "converter/vocabulary/code_table.h"

namespace converter {
namespace {

QString ToQString(std::u16string_view text) {
  // The length is passed along because a string view need not end in a null character; QString
  // copies the characters.
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString CodeTable::ToText(std::int32_t code) const {
  for (const CodeText& line : m_lines)
    if (line.code == code) return ToQString(line.text);
  return ToQString(m_fallbackText);
}

std::int32_t CodeTable::ToCode(QStringView text) const {
  for (const CodeText& line : m_lines)
    if (QStringView(line.text.data(), static_cast<qsizetype>(line.text.size())) == text) return line.code;
  return m_fallbackCode;
}

}  // namespace converter
