#pragma once

namespace corvane {

/// Where a station step lands with perfect stationing: `target`, the station stepped to, is moved onto the whole
/// multiples of the interval in the step's direction, and back by one interval when that would leave more than an
/// interval from `current`, so that the first step from a station between two whole ones reaches the next of them.
/// Stations below zero are on the same grid. Stations and the signed interval are in metres.
[[nodiscard]] double OntoStationGrid(double target, double current, double interval);

}  // namespace corvane
