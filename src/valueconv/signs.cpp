/*
 * Tells a number's sign from the texts around it, and sets those texts from a locale. MatchSigns()
 * and MatchEndings() each return one flag per candidate text at the cursor, and DecideSign()
 * combines the two flag lists into a sign or a refusal. The enums name the places in those lists,
 * so they tie the three functions together.
 */
#include "valueconv/signs.h"

#include <array>

#include "valueconv/string_lists.h"

namespace valueconv {
namespace {

// The order must stay that of the patterns in MatchSigns(), as that of EndingEntry must follow
// MatchEndings(): DecideSign() finds the flags by these numbers alone.
enum SignEntry { kPositivePrefix, kNegativePrefix, kPositiveSign, kNegativeSign, kNoSign, kHyphen };
enum EndingEntry { kPositiveSuffix, kNegativeSuffix, kNoEnding };

}  // namespace

Result CSignSettings::SetNegativeSign(const QString& text) {
  return SetNonEmptyString(text, m_negativeSign);
}

void CSignSettings::ApplyLocaleSigns(const QString& negativeMode, const QString& negativeSign,
                                     const QString& positiveSign) {
  // An empty mode has no first character to read, so it becomes 0 and takes the default: the sign
  // directly before the number.
  switch (negativeMode.isEmpty() ? char16_t{0} : negativeMode[0].unicode()) {
    case u'0':
      m_negativePrefix = "(";
      m_negativeSuffix = ")";
      break;
    case u'2':
      m_negativePrefix = negativeSign + u' ';
      m_negativeSuffix = "";
      break;
    case u'3':
      m_negativePrefix = "";
      m_negativeSuffix = negativeSign;
      break;
    case u'4':
      m_negativePrefix = "";
      m_negativeSuffix = u' ' + negativeSign;
      break;
    default:
      m_negativePrefix = negativeSign;
      m_negativeSuffix = "";
  }
  m_negativeSign = negativeSign;
  m_positiveSign = positiveSign;
  m_positivePrefix = QString();
  m_positiveSuffix = QString();
}

std::vector<bool> MatchSigns(CTextCursor& cursor, const SignTexts& texts) {
  // Several entries can be flagged at once: with "-" as both negative prefix and negative sign, a
  // hyphen flags those two and kHyphen.
  const std::array<QString, 6> patterns{
      texts.positivePrefix, texts.negativePrefix, texts.positiveSign, texts.negativeSign, QString(),
      QStringLiteral("-")};
  std::vector<bool> flags;
  cursor.MatchAny(patterns, flags);
  return flags;
}

std::vector<bool> MatchEndings(CTextCursor& cursor, const SignTexts& texts) {
  const std::array<QString, 3> patterns{texts.positiveSuffix, texts.negativeSuffix, QString()};
  std::vector<bool> flags;
  cursor.MatchAny(patterns, flags);
  return flags;
}

std::optional<Sign> DecideSign(const std::vector<bool>& signs, const std::vector<bool>& endings) {
  const bool noEnding = endings[kNoEnding];
  // The order matters, because empty prefixes are flagged along with kNoSign. When the negative
  // prefix is empty and the suffix is "-", "5" is positive by this first rule, while "5-" has an
  // ending, fails the first five rules and is negative by the last.
  if (signs[kNoSign] && noEnding) return Sign::Positive;
  if (signs[kHyphen] && noEnding) return Sign::Negative;
  if (signs[kPositiveSign] && noEnding) return Sign::Positive;
  if (signs[kNegativeSign] && noEnding) return Sign::Negative;
  if (signs[kPositivePrefix] && endings[kPositiveSuffix]) return Sign::Positive;
  if (signs[kNegativePrefix] && endings[kNegativeSuffix]) return Sign::Negative;
  return std::nullopt;
}

}  // namespace valueconv
