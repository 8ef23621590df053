#pragma once

#include <optional>
#include <vector>

#include "valueconv/result.h"
#include "valueconv/text_cursor.h"

namespace valueconv {

/// The texts by which a number reader tells the sign: prefixes and suffixes, and the signs. The "-" of ASCII is
/// always read as negative besides them.
struct SignTexts {
  const QString& positivePrefix;
  const QString& negativePrefix;
  const QString& positiveSuffix;
  const QString& negativeSuffix;
  const QString& positiveSign;
  const QString& negativeSign;
};

enum class Sign { Positive, Negative };

/// The sign texts of a number engine: the formatter writes the prefixes and suffixes, the reader also accepts the
/// signs. Null is none, and reads back as an empty text.
class CSignSettings {
 public:
  [[nodiscard]] const QString& PositivePrefix() const { return m_positivePrefix; }
  void SetPositivePrefix(const QString& text) { m_positivePrefix = text; }
  [[nodiscard]] const QString& NegativePrefix() const { return m_negativePrefix; }
  void SetNegativePrefix(const QString& text) { m_negativePrefix = text; }
  [[nodiscard]] const QString& PositiveSuffix() const { return m_positiveSuffix; }
  void SetPositiveSuffix(const QString& text) { m_positiveSuffix = text; }
  [[nodiscard]] const QString& NegativeSuffix() const { return m_negativeSuffix; }
  void SetNegativeSuffix(const QString& text) { m_negativeSuffix = text; }
  [[nodiscard]] const QString& PositiveSign() const { return m_positiveSign; }
  void SetPositiveSign(const QString& text) { m_positiveSign = text; }
  [[nodiscard]] const QString& NegativeSign() const { return m_negativeSign; }
  /// Never empty.
  Result SetNegativeSign(const QString& text);

  [[nodiscard]] SignTexts Signs() const {
    return {m_positivePrefix, m_negativePrefix, m_positiveSuffix, m_negativeSuffix, m_positiveSign, m_negativeSign};
  }

 protected:
  /// The locale's way of writing a negative number, by the first character of its negative-number mode, and its
  /// signs; no positive prefix or suffix.
  void ApplyLocaleSigns(const QString& negativeMode, const QString& negativeSign, const QString& positiveSign);

  QString m_positivePrefix;
  QString m_negativePrefix{"-"};
  QString m_positiveSuffix;
  QString m_negativeSuffix;
  QString m_positiveSign{"+"};
  QString m_negativeSign{"-"};
};

/// Which of the positive prefix, negative prefix, positive sign, negative sign, none and "-" match at the cursor.
[[nodiscard]] std::vector<bool> MatchSigns(CTextCursor& cursor, const SignTexts& texts);
/// Which of the positive suffix, negative suffix and none match at the cursor.
[[nodiscard]] std::vector<bool> MatchEndings(CTextCursor& cursor, const SignTexts& texts);
/// The first of the six sign rules that holds; none when no rule holds, which refuses the text.
[[nodiscard]] std::optional<Sign> DecideSign(const std::vector<bool>& signs, const std::vector<bool>& endings);

}  // namespace valueconv
