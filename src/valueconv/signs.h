#pragma once

#include <optional>
#include <vector>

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

/// Which of the positive prefix, negative prefix, positive sign, negative sign, none and "-" match at the cursor.
[[nodiscard]] std::vector<bool> MatchSigns(CTextCursor& cursor, const SignTexts& texts);
/// Which of the positive suffix, negative suffix and none match at the cursor.
[[nodiscard]] std::vector<bool> MatchEndings(CTextCursor& cursor, const SignTexts& texts);
/// The first of the six sign rules that holds; none when no rule holds, which refuses the text.
[[nodiscard]] std::optional<Sign> DecideSign(const std::vector<bool>& signs, const std::vector<bool>& endings);

}  // namespace valueconv
