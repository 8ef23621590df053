#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/buttons.h"

namespace corvane {

class CMapCtrl;

/// The small button that a screen puts beside its fields to show them on a map.
class CMapButton : public CCustomButton {
 public:
  CMapButton() : CCustomButton(/*showsFocus=*/true, /*flat=*/false) {}

 protected:
  void DrawContent(QPainter& painter, const QRect& face) override;
};

/// Shows the station of the current setup on the map and, with `withBacksight`, its backsight: the backsight point
/// with a line to it, or, without a backsight point, a ray along the backsight's direction.
void DrawStationSetupOnMap(CMapCtrl& map, bool withBacksight);
/// Shows the base point of the current GNSS setup on the map, when there is one with coordinates.
void DrawGnssBaseOnMap(CMapCtrl& map);

}  // namespace corvane
