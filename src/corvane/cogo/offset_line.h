#pragma once

// Points beside a line, square to it, at stations along it.

#include <optional>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CPolyRecord;

/// The stations of an offset line: the line's start, every `interval` after it, and its end. An interval that is unset
/// or shorter than a millimetre gives the two ends only.
[[nodiscard]] std::vector<double> OffsetLineStations(double startStation, double endStation, double interval);

/// The point `offset` metres to the right of the line at the station (left is negative), `rise` metres above it. At a
/// corner of the line it lies where the two offset lines meet. Its elevation is unset where the line has none.
[[nodiscard]] std::optional<CLocation> OffsetFromLine(const CPolyRecord& line, double station, double offset,
                                                      double rise);

}  // namespace corvane
