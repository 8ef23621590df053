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

/// The text of an optional child; empty when there is none.
[[nodiscard]] inline QString OptionalText(const pugi::xml_node& parent, const char* name) {
  return ChildText(parent, name).value_or(QString());
}

}  // namespace converter
