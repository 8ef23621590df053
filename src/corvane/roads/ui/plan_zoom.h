#pragma once

#include "corvane/core/location.h"

namespace corvane {

class CMapCtrl;

/// Shows a measured position and its foot on a line in a small plan, widened by `margin` of their box on each side.
/// The view stays while both and their middle are in sight and their distance hardly changed since the last zoom,
/// which `lastDistance` remembers (0 for none), and while it already shows them within a tenth of the size wanted.
void ZoomPlanToFoot(CMapCtrl& map, const CLocation& measured, const CLocation& foot, double margin,
                    double& lastDistance);

}  // namespace corvane
