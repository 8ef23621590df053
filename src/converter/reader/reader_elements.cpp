#include "converter/reader/reader_elements.h"

#include <array>
#include <cstring>

#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace converter {
namespace {

constexpr std::size_t kShortNumber = 64;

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
  for (std::size_t at = 0; at < length; ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return read(roadfmt::TextOf(child));
    wide[at] = static_cast<char16_t>(text[at]);
  }
  return read(QStringView(wide.data(), static_cast<qsizetype>(length)));
}

}  // namespace converter
