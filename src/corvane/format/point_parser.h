#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "corvane/format/angle_parser.h"
#include "corvane/format/parsed_value.h"

// Readers that also take the names of the job's points in place of a number: "1-2" is the direction, distance or grade
// from point 1 to point 2, and "1-2-3" the angle at point 2. Points that lack the coordinates for it are no value.

namespace corvane {

class CJobFileDoc;
class CPointRecord;

/// What a distance field takes from two points.
enum class DistanceKind { Slope = 0, Vertical = 1, Horizontal = 2 };

/// The points of "101-102"; nothing unless the text names exactly `count` different points of `job`.
[[nodiscard]] std::optional<std::vector<CPointRecord*>> ParsePointNameList(const CJobFileDoc& job, const QString& text,
                                                                           int count);

/// An angle as typed, without points.
[[nodiscard]] std::optional<ParsedValue> ParseAngleValue(const QString& text, AngleKind kind);
[[nodiscard]] std::optional<ParsedValue> ParseAngleOrPoints(const CJobFileDoc& job, const QString& text,
                                                            AngleKind kind);
/// Metres, from feet and inches or a number with or without a unit word, without points. See ParseFeetInches for
/// `currentMetres`.
[[nodiscard]] std::optional<ParsedValue> ParseDistanceValue(const QString& text, std::optional<double> currentMetres);
/// As ParseDistanceValue, or from points of `job`.
[[nodiscard]] std::optional<ParsedValue> ParseDistanceOrPoints(const CJobFileDoc& job, const QString& text,
                                                               DistanceKind kind,
                                                               std::optional<double> currentMetres = {});
[[nodiscard]] std::optional<ParsedValue> ParseGradeOrPoints(const CJobFileDoc& job, const QString& text);
/// Millimetres.
[[nodiscard]] std::optional<ParsedValue> ParseSmallLengthOrPoints(const CJobFileDoc& job, const QString& text,
                                                                  DistanceKind kind);

}  // namespace corvane
