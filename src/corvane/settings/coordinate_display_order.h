#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// The order in which screens list the horizontal coordinates. X is the northing axis and Y the easting axis.
enum class CoordinateDisplayOrder { NorthEast = 0, EastNorth = 1, EastNorthByAxis = 2, NorthEastByAxis = 3 };

[[nodiscard]] CoordinateDisplayOrder GetCoordinateDisplayOrder();
/// Whether the surveyor calls the coordinates X, Y and Z.
[[nodiscard]] bool NamesCoordinatesByAxis();
/// Screens that change the order call CSettings::SetCoordOrder.
void SetCoordinateDisplayOrder(CoordinateDisplayOrder order);

}  // namespace corvane
