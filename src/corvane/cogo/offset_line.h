#pragma once

// Points beside a line, square to it, at stations along it.

#include <optional>
#include <span>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CPolyRecord;

/// The stations of an offset line in order: the line's start, every `interval` after it, its corners, and its end. An
/// interval that is unset or shorter than a millimetre gives the ends and corners only. Stations within a millimetre of
/// one another count once.
[[nodiscard]] std::vector<double> OffsetLineStations(double startStation, double endStation, double interval,
                                                     std::span<const double> corners = {});
/// The stations where the line's segments meet.
[[nodiscard]] std::vector<double> CornerStations(const CPolyRecord& line);

/// The point `offset` metres to the right of the line at the station (left is negative), `rise` metres above it. At a
/// corner of the line it lies where the two offset lines meet. Its elevation is unset where the line has none.
[[nodiscard]] std::optional<CLocation> OffsetFromLine(const CPolyRecord& line, double station, double offset,
                                                      double rise);

}  // namespace corvane
