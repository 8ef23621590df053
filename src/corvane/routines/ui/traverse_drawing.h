#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CMapCtrl;
class CTraverse;
class CurrentSetup;

/// Draws the setup and the traverse on the map: the legs between stations in magenta, the sights to the
/// measured and previewed points in green, the latest sight of the last station in red. The map keeps its view when
/// it has no window yet.
void DrawTraverseOnMap(const CTraverse& traverse, const CurrentSetup& setup, CMapCtrl& map, bool clearFirst);

}  // namespace corvane
