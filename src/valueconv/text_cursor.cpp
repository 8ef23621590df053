#include "valueconv/text_cursor.h"

#include "valueconv/locale_info.h"

namespace valueconv {

bool CharsEqualNoCase(QChar a, QChar b, Lcid locale) {
  if (locale == 0) {
    const auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c; };
    return fold(a) == fold(b);
  }
  if (a == b) return true;
  const QLocale rules = QLocaleOf(locale);
  return rules.toLower(QString(a)) == rules.toLower(QString(b)) ||
         rules.toUpper(QString(a)) == rules.toUpper(QString(b));
}

bool CTextCursor::AcceptChar(QChar character) {
  if (AtEnd() || !Equal(Peek(), character)) return false;
  ++m_position;
  return true;
}

bool CTextCursor::MatchText(const QString& text) {
  for (qsizetype index = 0; index < text.size(); ++index) {
    const QChar next = CharAt(m_position + index);
    if (next.isNull() || !Equal(text[index], next)) return false;
  }
  m_position += text.size();
  return true;
}

bool CTextCursor::AcceptString(const QString& text) {
  return !text.isEmpty() && MatchText(text);
}

void CTextCursor::SkipSpaces() {
  while (AcceptChar(u' ')) {
  }
}

bool CTextCursor::MatchAny(std::span<const QString> patterns, std::vector<bool>& flags) {
  std::vector<qsizetype> matched(patterns.size(), 0);
  qsizetype length = 0;
  for (QChar next = CharAt(m_position); !next.isNull(); next = CharAt(m_position + length)) {
    bool advanced = false;
    for (std::size_t index = 0; index < patterns.size(); ++index) {
      const QString& pattern = patterns[index];
      if (matched[index] == length && length < pattern.size() && Equal(pattern[length], next)) {
        ++matched[index];
        advanced = true;
      }
    }
    if (!advanced) break;
    ++length;
  }
  flags.assign(patterns.size(), false);
  bool any = false;
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    flags[index] = matched[index] == length && patterns[index].size() == length;
    any = any || flags[index];
  }
  if (any) m_position += length;
  return any;
}

}  // namespace valueconv
