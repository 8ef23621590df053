#pragma once

#include <optional>

#include <QString>

#include "corvane/format/parsed_value.h"

// Readers of typed numbers, lengths, grades and stations. They take the surveyor's decimal separator or a point, refuse
// digit groups, and answer nothing for a text that is not wholly in their notation. They show no messages.

namespace corvane {

/// The characters that a typed number may hold.
[[nodiscard]] QString GetNumberCharacters(bool regional);

/// A whole number. Zero must be written without a sign.
[[nodiscard]] std::optional<qint64> ParseWideInteger(const QString& text);
/// The same within 32 bits.
[[nodiscard]] std::optional<int> ParseInteger(const QString& text);
/// A finite number with a decimal point, whatever the region.
[[nodiscard]] std::optional<double> ParseRealRaw(const QString& text);
[[nodiscard]] std::optional<double> ParseReal(const QString& text);

/// Metres, from a number in the job's unit or one followed by a unit word.
[[nodiscard]] std::optional<ParsedValue> ParseDistanceWithUnit(const QString& text);
/// Millimetres, from a number of millimetres or one followed by a unit word.
[[nodiscard]] std::optional<ParsedValue> ParseLengthMillimetres(const QString& text);
/// The same, but in a feet job a bare number is inches.
[[nodiscard]] std::optional<ParsedValue> ParseSmallLength(const QString& text);

/// A ratio, from "5" or "5%".
[[nodiscard]] std::optional<double> ParsePercent(const QString& text);

struct ZonedStation {
  double station = 0;
  int zone = 1;
};

struct RepeatedStation {
  double station = 0;
  bool repeat = false;
};

/// Metres, from "12+05.5" or a plain number in the job's unit.
[[nodiscard]] std::optional<double> ParseStation(const QString& text);
/// A station that may name its equation zone: "12+05.5:2".
[[nodiscard]] std::optional<ZonedStation> ParseStationWithZone(const QString& text);
/// A station that may be marked as the second of its name: "12+05.5(2)".
[[nodiscard]] std::optional<RepeatedStation> ParseStationWithRepeat(const QString& text);

}  // namespace corvane
