#include "cscore/convert/number_text.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace cscore {
namespace {

QString Print(double value, int decimals, std::chars_format format) {
  // The longest fixed text of a double has some 310 integer digits.
  std::vector<char> buffer(static_cast<std::size_t>(decimals) + 400);
  const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, decimals);
  return QString::fromLatin1(buffer.data(), printed.ptr - buffer.data());
}

/// The text without its leading blanks, as Latin-1 for the standard scanners; characters beyond it end the number.
std::string Scannable(QStringView text) {
  qsizetype start = 0;
  while (start < text.size() && text[start].isSpace()) ++start;
  std::string scannable;
  for (QChar character : text.mid(start))
    scannable.push_back(character.unicode() < 128 ? char(character.unicode()) : '\x7f');
  return scannable;
}

tScan AfterNumber(const std::string& text, const char* end) {
  for (const char* at = end; at != text.data() + text.size(); ++at) {
    if (*at != ' ' && *at != '\t' && *at != '\n' && *at != '\r' && *at != '\f' && *at != '\v')
      return tScan::NumberAndMore;
  }
  return tScan::Number;
}

/// A leading sign, which the standard scanners do not take.
double TakeSign(const char*& at, const char* end) {
  if (at != end && (*at == '+' || *at == '-')) return *at++ == '-' ? -1 : 1;
  return 1;
}

}  // namespace

QString PrintFixed(double value, int decimals) {
  return Print(value, decimals, std::chars_format::fixed);
}

QString PrintScientific(double value, int decimals) {
  return Print(value, decimals, std::chars_format::scientific).toUpper();
}

tScan ScanDouble(QStringView text, double& value) {
  const std::string scannable = Scannable(text);
  const char* at = scannable.data();
  const char* end = at + scannable.size();
  const double sign = TakeSign(at, end);
  // Only digits or a decimal point begin a number: "inf" and "nan" are none.
  if (at == end || !(std::isdigit(static_cast<unsigned char>(*at)) || *at == '.')) return tScan::Nothing;
  double read = 0;
  const auto scanned = std::from_chars(at, end, read, std::chars_format::general);
  if (scanned.ec == std::errc::invalid_argument) return tScan::Nothing;
  if (scanned.ec == std::errc::result_out_of_range) {
    // Too small is zero; too large is the largest double, which every reader refuses.
    const std::string_view number(at, static_cast<std::size_t>(scanned.ptr - at));
    const auto exponent = number.find_first_of("eE");
    const bool tooSmall =
        exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
    read = tooSmall ? 0 : std::numeric_limits<double>::max();
  }
  value = sign * read;
  return AfterNumber(scannable, scanned.ptr);
}

tScan ScanInteger(QStringView text, std::int64_t& value) {
  const std::string scannable = Scannable(text);
  const char* at = scannable.data();
  const char* end = at + scannable.size();
  const bool negative = TakeSign(at, end) < 0;
  std::int64_t read = 0;
  const auto scanned = std::from_chars(at, end, read);
  if (scanned.ec != std::errc()) return tScan::Nothing;
  value = negative ? -read : read;
  return AfterNumber(scannable, scanned.ptr);
}

}  // namespace cscore
