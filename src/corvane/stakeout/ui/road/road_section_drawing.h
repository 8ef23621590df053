#pragma once

#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CMapCtrl;
class CRoadTemplate;

/// Which side slopes a drawn side shows: both, or only the one that the ground at the rod calls for.
struct SideSlopes {
  bool fill = true;
  bool cut = true;
};

/// The points of a template in section coordinates, from the centreline outward, on the side of the sign.
[[nodiscard]] std::vector<CLocation> TemplateOutline(const CRoadTemplate& roadTemplate, double sign);

/// The centreline at the origin of a section, with a vertical line through it.
void DrawSectionCentreline(CMapCtrl& map);

/// One side of a road's section, in section coordinates: the template, then from its outer end the fill slope, and
/// the cut ditch with the cut slope beyond it; the templates' side slopes are grades in per cent. Nothing for a side
/// without template, slopes or ditch.
void DrawTemplateSide(CMapCtrl& map, const CRoadTemplate& side, bool left, SideSlopes slopes = {});

}  // namespace corvane
