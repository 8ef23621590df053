#pragma once

#include <array>

#include <QChar>
#include <QString>

#include "corvane/namespace.h"

// What ASCII coordinate files and their export and import share: the fields of a line and how their columns are set.

namespace corvane {

/// The fields of a line, numbered as the remembered column settings number them.
enum class AsciiField { Name, Northing, Easting, Elevation, Description, Latitude, Longitude, Height };
inline constexpr std::size_t kAsciiFieldCount = 8;

/// The 1-based column of each field, or kNoColumn for a field that the file does not hold.
using AsciiColumns = std::array<int, kAsciiFieldCount>;
inline constexpr int kNoColumn = -1;

/// How positions are written: grid, or latitude and longitude as packed degrees-minutes-seconds or decimal degrees.
enum class AsciiCoordinates { Grid = 0, GeodeticDms = 1, GeodeticDegrees = 2 };

[[nodiscard]] constexpr bool IsGeodetic(AsciiCoordinates coordinates) {
  return coordinates != AsciiCoordinates::Grid;
}

[[nodiscard]] constexpr int& ColumnOf(AsciiColumns& columns, AsciiField field) {
  return columns[static_cast<std::size_t>(field)];
}
[[nodiscard]] constexpr int ColumnOf(const AsciiColumns& columns, AsciiField field) {
  return columns[static_cast<std::size_t>(field)];
}

/// Every field absent.
[[nodiscard]] AsciiColumns NoAsciiColumns();

/// The separator of a choice of the file settings page: 0 blank, 1 comma, 2 tab, 3 `other` (a blank when empty).
[[nodiscard]] QChar AsciiSeparatorOf(int choice, const QString& other);

/// The quote that encloses a field holding the separator, a quote or a line break.
inline constexpr QChar kAsciiQuote = u'"';

/// A field as the file holds it: one that holds the separator, a quote or a line break is enclosed in quotes, with
/// each quote inside doubled, so that it reads back whole; any other field is written as it stands.
[[nodiscard]] QString QuoteAsciiField(const QString& text, QChar separator);

/// The heading of a field in a header line or a preview, by the surveyor's coordinate order.
[[nodiscard]] QString AsciiFieldHeading(AsciiField field);

/// The file's distance unit: 0 metres, 1 international feet, 2 US survey feet.
[[nodiscard]] double AsciiUnitToMetres(double value, int unit);
/// Whether the unit is one of a file's: metres, international feet or US survey feet.
[[nodiscard]] bool IsAsciiFileUnit(int unit);

}  // namespace corvane
