#include "converter/reader/reader_elements.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace converter {
namespace {

constexpr std::size_t kShortNumber = 64;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

/// A plain decimal, as the writer writes every coordinate: an optional minus sign, digits, and a point with digits
/// after it, short and with nothing around it. Such a text is every time the number that the reader of outside numbers
/// takes it for, and no bound of a double is near, so it is read where it lies.
std::optional<double> PlainDecimal(std::string_view text) {
  std::size_t at = !text.empty() && text.front() == '-' ? 1 : 0;
  const std::size_t wholeStart = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at == wholeStart) return std::nullopt;
  if (at < text.size()) {
    if (text[at] != '.') return std::nullopt;
    const std::size_t fractionStart = ++at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == fractionStart || at != text.size()) return std::nullopt;
  }
  double value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

ChildNumber ReadChildNumber(const pugi::xml_node& parent, const char* name) {
  return ReadElementNumber(parent.child(name));
}

ChildNumber ReadElementNumber(const pugi::xml_node& child) {
  if (!child) return {};
  const auto read = [](QStringView text) -> ChildNumber {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {true, kUnset, {}};
    const std::optional<double> number = platform::ReadWholeDouble(trimmed);
    return {true, number, number ? QString() : trimmed.toString()};
  };
  if (!roadfmt::HasOneTextPart(child)) return read(roadfmt::TextOf(child));
  const char* text = child.text().get();
  const std::size_t length = std::strlen(text);
  std::array<char16_t, kShortNumber> wide{};
  if (length > wide.size()) return read(roadfmt::TextOf(child));
  if (const std::optional<double> plain = PlainDecimal({text, length})) return {true, *plain, {}};
  for (std::size_t at = 0; at < length; ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return read(roadfmt::TextOf(child));
    wide[at] = static_cast<char16_t>(text[at]);
  }
  return read(QStringView(wide.data(), static_cast<qsizetype>(length)));
}

}  // namespace converter
