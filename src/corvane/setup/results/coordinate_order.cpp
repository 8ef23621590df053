/*
 * Arranges a north and an east value as the display setting asks, renaming them by axis first so
 * that each name moves with its value.
 */
#include "corvane/setup/results/coordinate_order.h"

#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"

namespace corvane {

std::array<NamedCoordinate, 2> InDisplayOrder(NamedCoordinate north, NamedCoordinate east) {
  if (NamesCoordinatesByAxis()) {
    north.name = GetFirstCoordinateName;
    east.name = GetSecondCoordinateName;
  }
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  // With north 10 and east 20, both east-first orders return 20, 10.
  const bool eastFirst = order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
  return eastFirst ? std::array{east, north} : std::array{north, east};
}

}  // namespace corvane
