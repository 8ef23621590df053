/*
 * Turns the coordinate display order into a layout and matching labels. Both functions read the
 * setting at each call and put east first for the same two orders, so fields and names arranged by
 * them agree.
 */
#include "corvane/coordsys/ui/ground_labels.h"

#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"

namespace corvane {

bool EastingShownFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

std::pair<QString, QString> OffsetNamesInDisplayOrder(bool withSeparator) {
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return {GetEastOffsetName(withSeparator), GetNorthOffsetName(withSeparator)};
    case CoordinateDisplayOrder::EastNorthByAxis:
      // In the by-axis orders the northing is the first coordinate, so showing east first means
      // swapping the two names.
      return {GetSecondCoordinateName(withSeparator), GetFirstCoordinateName(withSeparator)};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {GetFirstCoordinateName(withSeparator), GetSecondCoordinateName(withSeparator)};
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return {GetNorthOffsetName(withSeparator), GetEastOffsetName(withSeparator)};
}

}  // namespace corvane
