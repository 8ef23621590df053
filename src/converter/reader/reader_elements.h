#pragma once

#include <pugixml.hpp>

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

/// The number of a child, as ParseDouble reads it; none when there is no such child. A short text of ASCII is read
/// where it lies, which spares a conversion per number in a job of many points.
[[nodiscard]] std::optional<double> ChildNumber(const pugi::xml_node& parent, const char* name);

/// The text of an optional child; empty when there is none.
[[nodiscard]] inline QString OptionalText(const pugi::xml_node& parent, const char* name) {
  return ChildText(parent, name).value_or(QString());
}

}  // namespace converter
