/*
 * Cuts 8-bit text into tokens, and trims, collapses or replaces parts of 16-bit text. Trimmed
 * turns away empty input once and then picks a helper, and the helpers rely on that check.
 * NextToken keeps no state of its own: its progress lies in the position that the caller passes
 * back in.
 */
#include "cscore/base/text.h"

namespace cscore {
namespace {

QString TrimLeading(QString text, const QString& pattern, TrimPattern mode) {
  if (mode == TrimPattern::CharacterSet) {
    qsizetype start = 0;
    while (start < text.size() && pattern.contains(text[start])) ++start;
    return text.mid(start);
  }
  while (text.startsWith(pattern)) text.remove(0, pattern.size());
  return text;
}

QString TrimTrailing(QString text, const QString& pattern, TrimPattern mode) {
  if (mode == TrimPattern::CharacterSet) {
    qsizetype end = text.size();
    while (end > 0 && pattern.contains(text[end - 1])) --end;
    text.truncate(end);
    return text;
  }
  while (text.endsWith(pattern)) text.chop(pattern.size());
  return text;
}

// In the set mode each character is collapsed on its own, so "a  ,,b" with the set " ," becomes "a
// ,b".
QString Collapse(QString text, const QString& pattern, TrimPattern mode) {
  if (mode == TrimPattern::CharacterSet) {
    for (const QChar character : pattern) {
      const QString pair(2, character);
      while (text.contains(pair)) text.replace(pair, QString(character));
    }
    return text;
  }
  const QString twice = pattern + pattern;
  // One pass only about halves a run, so passes repeat until one removes nothing: "ababab" with
  // "ab" goes from 6 characters to 4, then to 2. Starting one above the size lets the first pass
  // run.
  for (qsizetype length = text.size() + 1; text.size() < length;) {
    length = text.size();
    text.replace(twice, pattern);
  }
  return text;
}

QString RemoveAll(QString text, const QString& pattern, TrimPattern mode) {
  if (mode == TrimPattern::CharacterSet) {
    for (const QChar character : pattern) text.remove(character);
    return text;
  }
  return text.remove(pattern);
}

}  // namespace

bool NextToken(QByteArrayView text, qsizetype& position, QByteArrayView delimiters, QByteArray& token) {
  const auto isDelimiter = [&](char character) { return delimiters.contains(character); };
  // A position of size + 1 means finished. "a," gives "a" and position 2, which equals the size
  // and so yields one more, empty token; "a" alone also moves to 2, which is past its size.
  if (position > text.size()) return false;
  if (position == text.size()) {
    // After a delimiter at the very end, or in the empty text: one last, empty token.
    token.clear();
    position = text.size() + 1;
    return true;
  }
  if (isDelimiter(text[position])) {
    token.clear();
    ++position;
    return true;
  }
  qsizetype end = position;
  while (end < text.size() && !isDelimiter(text[end])) ++end;
  token = text.sliced(position, end - position).toByteArray();
  position = end + 1;
  return true;
}

QString Trimmed(const QString& text, TrimKind kind, const QString& pattern, TrimPattern mode) {
  // An empty pattern matches at either end of a text, so the trimming loops would never finish.
  if (text.isEmpty() || pattern.isEmpty()) return text;
  switch (kind) {
    case TrimKind::Leading:
      return TrimLeading(text, pattern, mode);
    case TrimKind::Trailing:
      return TrimTrailing(text, pattern, mode);
    case TrimKind::BothEnds:
      return TrimTrailing(TrimLeading(text, pattern, mode), pattern, mode);
    case TrimKind::Collapse:
      return Collapse(text, pattern, mode);
    case TrimKind::RemoveAll:
      return RemoveAll(text, pattern, mode);
  }
  return text;
}

QString ReplaceFirst(const QString& text, const QString& what, const QString& replacement) {
  // An empty text would be found at 0 and put the replacement in front.
  const qsizetype at = what.isEmpty() ? -1 : text.indexOf(what);
  if (at < 0) return text;
  return text.left(at) + replacement + text.mid(at + what.size());
}

}  // namespace cscore
