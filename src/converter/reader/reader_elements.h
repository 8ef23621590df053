#pragma once

#include <pugixml.hpp>

#include <array>
#include <optional>

#include <QString>

#include "converter/namespace.h"
#include "roadfmt/xml_file.h"

// How the exchange-XML reader looks at an element: a child by its exact name, and a child's text.
namespace converter {

/// The text of the first child of that name; none when there is no such child.
[[nodiscard]] inline std::optional<QString> ChildText(const pugi::xml_node& parent, const char* name) {
  const pugi::xml_node child = parent.child(name);
  if (!child) return std::nullopt;
  return roadfmt::TextOf(child);
}

/// A child's text read as a number. An empty text is the unset value; a text that is not wholly one finite decimal
/// number, as "5000abc", "5000,5", "nan" or "1e400", is no number at all rather than the 5000, 0 or infinity that a
/// lenient reading would make of it.
struct ChildNumber {
  bool present = false;
  std::optional<double> value;
  /// The text that is no number, for the message that says so.
  QString refused;
};

/// A short text of ASCII is read where it lies, which spares a conversion per number in a job of many points.
[[nodiscard]] ChildNumber ReadChildNumber(const pugi::xml_node& parent, const char* name);
/// The same of the element itself; not present when it is null.
[[nodiscard]] ChildNumber ReadElementNumber(const pugi::xml_node& element);

/// Of each of several names, the first child of that name, null when there is none, as `child` finds it, and whether
/// another of the name follows it.
template <std::size_t Count>
struct NamedChildren {
  std::array<pugi::xml_node, Count> first;
  std::array<bool, Count> repeated{};
};

/// Whether two element names are the same, compared here rather than by a call for each of the few short names that a
/// point's children are tried against.
[[nodiscard]] constexpr bool SameName(const char* name, const char* other) {
  for (; *name != '\0'; ++name, ++other)
    if (*name != *other) return false;
  return *other == '\0';
}

/// Finds them in one walk through the children, where a look-up for each name, and for another of it, walked them
/// again each time. The names differ from one another.
template <std::size_t Count>
[[nodiscard]] NamedChildren<Count> FindChildren(const pugi::xml_node& parent,
                                                const std::array<const char*, Count>& names) {
  NamedChildren<Count> found;
  for (const pugi::xml_node& child : parent.children()) {
    const char* name = child.name();
    for (std::size_t at = 0; at < Count; ++at) {
      if (!SameName(names[at], name)) continue;
      if (found.first[at]) {
        found.repeated[at] = true;
      } else {
        found.first[at] = child;
      }
      break;
    }
  }
  return found;
}

/// The text of an optional child; empty when there is none.
[[nodiscard]] inline QString OptionalText(const pugi::xml_node& parent, const char* name) {
  return ChildText(parent, name).value_or(QString());
}

}  // namespace converter
