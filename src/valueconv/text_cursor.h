#pragma once

#include <span>
#include <vector>

#include <QLocale>
#include <QString>

#include "valueconv/result.h"

namespace valueconv {

/// Whether two characters are the same letter: with locale 0 only 'A' to 'Z' fold onto 'a' to 'z'; otherwise the
/// locale's case rules decide.
[[nodiscard]] bool CharsEqualNoCase(QChar a, QChar b, Lcid locale);

/// A read position over its own copy of a text, matching without regard to case.
class CTextCursor {
 public:
  CTextCursor(const QString& text, Lcid locale);

  /// 0 at the end.
  [[nodiscard]] QChar Peek() const { return CharAt(m_position); }
  [[nodiscard]] QChar CharAt(qsizetype index) const { return index < m_text.size() ? m_text[index] : QChar(); }
  [[nodiscard]] bool AtEnd() const { return Peek().isNull(); }
  [[nodiscard]] qsizetype Position() const { return m_position; }
  void Advance(qsizetype count) { m_position += count; }
  [[nodiscard]] Lcid Locale() const { return m_locale; }
  [[nodiscard]] bool Equal(QChar a, QChar b) const;

  bool AcceptChar(QChar character);
  /// False for a null or empty text; a partial match consumes nothing.
  bool AcceptString(const QString& text);
  /// As AcceptString(), but a null or empty text matches at once without consuming anything.
  bool MatchText(const QString& text);
  /// Only the space U+0020.
  void SkipSpaces();

  /// The longest common match of several patterns at the position, without backtracking. A pattern is flagged when
  /// it ends exactly where the longest match ends; a null or empty pattern is flagged only when nothing matched at
  /// all. Moves past the match when any pattern is flagged. The flags are in pattern order.
  bool MatchAny(std::span<const QString> patterns, std::vector<bool>& flags);

  /// The text itself, for the stationing reader, which removes its separators before reading.
  [[nodiscard]] QString& Text() { return m_text; }

 private:
  QString m_text;
  qsizetype m_position = 0;
  Lcid m_locale = 0;
  /// The case rules of the locale, looked up once.
  QLocale m_rules;
};

}  // namespace valueconv
