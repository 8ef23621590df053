#include "converter/reader/reader_elements.h"

#include <array>
#include <cstring>

#include "roadfmt/exchange_numbers.h"

namespace converter {
namespace {

constexpr std::size_t kShortNumber = 64;

}  // namespace

std::optional<double> ChildNumber(const pugi::xml_node& parent, const char* name) {
  const pugi::xml_node child = parent.child(name);
  if (!child) return std::nullopt;
  const char* text = child.text().get();
  const std::size_t length = std::strlen(text);
  std::array<char16_t, kShortNumber> wide{};
  if (length > wide.size()) return ParseDouble(roadfmt::TextOf(child));
  for (std::size_t at = 0; at < length; ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return ParseDouble(roadfmt::TextOf(child));
    wide[at] = static_cast<char16_t>(text[at]);
  }
  return ParseDouble(QStringView(wide.data(), static_cast<qsizetype>(length)));
}

}  // namespace converter
