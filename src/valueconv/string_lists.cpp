/*
 * Packs a list of texts into one text with line feeds and unpacks it again into a fixed number of
 * fields.
 */
#include "valueconv/string_lists.h"

namespace valueconv {
namespace {

bool IsLineBreak(QChar character) {
  return character == u'\r' || character == u'\n';
}

}  // namespace

QString JoinLines(std::span<const QString> fields) {
  QString joined(QStringLiteral(""));
  for (std::size_t index = 0; index < fields.size(); ++index) {
    if (index > 0) joined += u'\n';
    joined += fields[index];
  }
  return joined;
}

void SplitLines(const QString& text, std::span<QString> fields) {
  qsizetype position = 0;
  for (QString& field : fields) {
    const qsizetype start = position;
    while (position < text.size() && !IsLineBreak(text[position])) ++position;
    // Only the breaks after a field are skipped, so "\na" gives an empty first field and then "a",
    // while "a\r\n\nb" gives "a" and "b".
    field = text.mid(start, position - start);
    if (field.isNull()) field = QString(QStringLiteral(""));
    while (position < text.size() && IsLineBreak(text[position])) ++position;
  }
}

}  // namespace valueconv
