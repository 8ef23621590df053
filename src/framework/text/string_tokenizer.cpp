#include "framework/text/string_tokenizer.h"

#include <algorithm>
#include <climits>

#include "platform/text/numbers.h"

namespace framework {

void CStringTokenizer::SetText(QString text) {
  m_text = std::move(text);
  m_position = 0;
}

std::optional<QString> CStringTokenizer::TakeToken(bool keepDelimiter) {
  if (m_trimLeft) SkipWhiteSpace();
  if (AtEnd()) return Error();

  const qsizetype start = m_position;
  while (!AtEnd() && !AtDelimiter()) ++m_position;
  qsizetype end = m_position;
  if (!AtEnd()) {
    const QChar delimiter = m_text.at(m_position++);
    if (keepDelimiter) ++end;
    if (m_mergeSpace) SkipRestOfSeparator(delimiter);
  }
  while (m_trimRight && end > start && m_text.at(end - 1).isSpace()) --end;
  return m_text.sliced(start, end - start);
}

void CStringTokenizer::SkipWhiteSpace() {
  while (!AtEnd() && m_text.at(m_position).isSpace()) ++m_position;
}

void CStringTokenizer::SkipRestOfSeparator(QChar delimiter) {
  SkipWhiteSpace();
  if (!delimiter.isSpace() || !AtDelimiter()) return;
  ++m_position;
  SkipWhiteSpace();
}

// The tokenizer reads a token's leading number, as the C library's conversion does: its callers' formats ask for that
// reading. A field of outside data that must be wholly a number is read with platform::ReadNumber instead.
std::optional<double> CStringTokenizer::GetNextTokenDouble() {
  const auto number = ReadLeadingDouble(GetNextToken().value_or(QString()));
  if (!number) return Error();
  return number->value;
}

std::optional<std::int64_t> CStringTokenizer::TakeInteger(int base) {
  constexpr int kHexadecimal = 16;
  QString token = GetNextToken().value_or(QString()).trimmed();
  if (base == kHexadecimal && token.startsWith(u"0x", Qt::CaseInsensitive)) token.remove(0, 2);
  // The leading number, as for GetNextTokenDouble.
  const auto number = ReadLeadingInteger(token, base);
  if (!number) return Error();
  return number->value;
}

std::optional<int> CStringTokenizer::GetNextTokenInt(int base, bool checkRange) {
  const auto number = TakeInteger(base);
  if (!number) return std::nullopt;
  const auto value = static_cast<int>(std::clamp<std::int64_t>(*number, INT_MIN, INT_MAX));
  if (checkRange && (value == INT_MIN || value == INT_MAX)) return Error();
  return value;
}

std::optional<unsigned> CStringTokenizer::GetNextTokenUInt(int base, bool checkRange) {
  const auto number = TakeInteger(base);
  if (!number) return std::nullopt;
  const auto value = static_cast<unsigned>(std::min<std::int64_t>(*number, UINT_MAX));
  if (checkRange && value == UINT_MAX) return Error();
  return value;
}

std::optional<std::uint16_t> CStringTokenizer::GetNextTokenUShort(int base, bool checkRange) {
  const auto number = GetNextTokenUInt(base, checkRange);
  if (!number) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

std::nullopt_t CStringTokenizer::Error() const {
  if (m_throwOnError) throw TokenError();
  return std::nullopt;
}

}  // namespace framework
