/*
 * Compares text at a read position without regard to case, for the parsers that consume it piece
 * by piece. Every match goes through Equal(), which folds ASCII for locale 0 and otherwise uses
 * the case rules the constructor looked up. The position moves only once a match is complete, so a
 * caller can try another text after a failure.
 */
#include "valueconv/text_cursor.h"

#include "valueconv/locale_info.h"

namespace valueconv {

namespace {

bool EqualAscii(QChar a, QChar b) {
  const auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c; };
  return fold(a) == fold(b);
}

bool EqualUnder(const QLocale& rules, QChar a, QChar b) {
  // Both directions are needed, since some letters agree in one only: the two small Greek sigmas
  // differ in lower case but share a capital.
  return a == b || rules.toLower(QString(a)) == rules.toLower(QString(b)) ||
         rules.toUpper(QString(a)) == rules.toUpper(QString(b));
}

}  // namespace

bool CharsEqualNoCase(QChar a, QChar b, Lcid locale) {
  return locale == 0 ? EqualAscii(a, b) : EqualUnder(QLocaleOf(locale), a, b);
}

CTextCursor::CTextCursor(const QString& text, Lcid locale)
    : m_text(text), m_locale(locale), m_rules(locale == 0 ? QLocale::c() : QLocaleOf(locale)) {}

bool CTextCursor::Equal(QChar a, QChar b) const {
  return m_locale == 0 ? EqualAscii(a, b) : EqualUnder(m_rules, a, b);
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

// All patterns advance in step, one character at a time. At "mm2", the patterns "m", "mm" and "mi"
// all match one character, only "mm" matches two, and only "mm" is flagged. At "abd", "a" and
// "abc" reach length 2, where neither ends, so nothing is flagged and the position stays, although
// "a" alone would fit.
bool CTextCursor::MatchAny(std::span<const QString> patterns, std::vector<bool>& flags) {
  std::vector<qsizetype> matched(patterns.size(), 0);
  qsizetype length = 0;
  for (QChar next = CharAt(m_position); !next.isNull(); next = CharAt(m_position + length)) {
    bool advanced = false;
    for (std::size_t index = 0; index < patterns.size(); ++index) {
      const QString& pattern = patterns[index];
      // A pattern whose count has fallen behind the common length has already failed and must not
      // join in again.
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
