#pragma once

#include <array>

#include <QString>

#include "corvane/format/format_settings.h"

namespace corvane {

/// One of the two horizontal coordinates, with the function that names it (with or without a colon).
struct NamedCoordinate {
  using Namer = QString (*)(bool withSeparator);

  Namer name;
  double value;
};

/// The two values in the surveyor's order, under the given names or those of their axes.
[[nodiscard]] std::array<NamedCoordinate, 2> InDisplayOrder(NamedCoordinate north, NamedCoordinate east);

}  // namespace corvane
