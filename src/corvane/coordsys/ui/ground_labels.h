#pragma once

#include <utility>

#include <QString>

namespace corvane {

/// Whether the coordinate display order puts the easting first, so that screens that show a northing and an easting
/// side by side show them the other way round.
[[nodiscard]] bool EastingShownFirst();

/// The names of a pair of grid offsets in the coordinate display order, with their colons.
[[nodiscard]] std::pair<QString, QString> OffsetNamesInDisplayOrder(bool withSeparator = true);

}  // namespace corvane
