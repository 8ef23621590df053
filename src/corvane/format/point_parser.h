#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "corvane/format/angle_parser.h"
#include "corvane/format/parsed_value.h"

// Readers that also take the names of the job's points in place of a number: "1-2" is the direction, distance or grade
// from point 1 to point 2, and "1-2-3" the angle at point 2. Points that lack the coordinates for it are no value.

namespace corvane {

class CPointRecord;

/// What a distance field takes from two points.
enum class DistanceKind { Slope = 0, Vertical = 1, Horizontal = 2 };

/// The points of "101-102"; nothing unless the text names exactly `count` different points of the job.
[[nodiscard]] std::optional<std::vector<CPointRecord*>> ParsePointNameList(const QString& text, int count);

[[nodiscard]] std::optional<ParsedValue> ParseAngleOrPoints(const QString& text, AngleKind kind);
/// Metres, from feet and inches, a number with or without a unit word, or points. See ParseFeetInches for
/// `currentMetres`.
[[nodiscard]] std::optional<ParsedValue> ParseDistanceOrPoints(const QString& text, DistanceKind kind,
                                                               std::optional<double> currentMetres = {});
[[nodiscard]] std::optional<ParsedValue> ParseGradeOrPoints(const QString& text);
/// Millimetres.
[[nodiscard]] std::optional<ParsedValue> ParseSmallLengthOrPoints(const QString& text, DistanceKind kind);

}  // namespace corvane
