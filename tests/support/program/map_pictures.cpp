#include "support/program/map_pictures.h"

#include <algorithm>

#include "corvane/map/ui/map_ctrl.h"
#include "support/surveyor.h"

namespace test {

void WaitForMapsInPictures() {
  Surveyor::SetDrawnCheck([](const QWidget& window) {
    // The map declares no meta-object of its own, so it is told among the widgets by its type. A map under the
    // dialog in front, such as a row's small map under the screen that the row opened, shows nothing and is not
    // drawn until it is uncovered.
    return std::ranges::all_of(window.findChildren<const QWidget*>(), [](const QWidget* widget) {
      const auto* map = dynamic_cast<const corvane::CMapCtrl*>(widget);
      return !map || !map->isVisible() || map->visibleRegion().isEmpty() || map->IsUpToDate();
    });
  });
}

}  // namespace test
