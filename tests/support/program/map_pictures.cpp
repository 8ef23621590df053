#include "support/program/map_pictures.h"

#include <algorithm>

#include "corvane/map/ui/map_ctrl.h"
#include "support/surveyor.h"

namespace test {

void WaitForMapsInPictures() {
  Surveyor::SetDrawnCheck([](const QWidget& window) {
    // The map declares no meta-object of its own, so it is told among the widgets by its type.
    return std::ranges::all_of(window.findChildren<const QWidget*>(), [](const QWidget* widget) {
      const auto* map = dynamic_cast<const corvane::CMapCtrl*>(widget);
      return !map || !map->isVisible() || map->IsUpToDate();
    });
  });
}

}  // namespace test
