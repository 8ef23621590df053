#include "corvane/settings/coordinate_display_order.h"

#include "framework/text/locale_settings.h"

namespace corvane {

CoordinateDisplayOrder GetCoordinateDisplayOrder() {
  return static_cast<CoordinateDisplayOrder>(GetLocaleSettings().GetDateStyle());
}

bool NamesCoordinatesByAxis() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
}

void SetCoordinateDisplayOrder(CoordinateDisplayOrder order) {
  GetLocaleSettings().SetDateStyle(static_cast<int>(order));
}

}  // namespace corvane
