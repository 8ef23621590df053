#include "framework/text/tokens.h"

#include <algorithm>

#include "platform/text/numbers.h"

namespace framework {

bool IsDelimiter(QChar character, const QString& delimiters) {
  return delimiters.contains(character);
}

QString NextToken(const QString& text, const QString& delimiters, int& position) {
  if (position < 0 || position >= text.size()) {
    position = -1;
    return {};
  }
  const auto isDelimiter = [&](QChar character) { return IsDelimiter(character, delimiters); };
  const auto start = std::find_if_not(text.begin() + position, text.end(), isDelimiter);
  const auto end = std::find_if(start, text.end(), isDelimiter);
  const auto next = std::find_if_not(end, text.end(), isDelimiter);
  position = next == text.end() ? -1 : static_cast<int>(next - text.begin());
  return QString(start, end - start);
}

// The leading number of the token, or 0, as the C library's conversion gives it: the formats that split their lines
// with these ask for that reading.
double NextTokenAsDouble(const QString& text, const QString& delimiters, int& position) {
  return ToDouble(NextToken(text, delimiters, position));
}

int NextTokenAsLong(const QString& text, const QString& delimiters, int& position) {
  return ToInt(NextToken(text, delimiters, position));
}

}  // namespace framework
