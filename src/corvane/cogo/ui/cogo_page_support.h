#pragma once

// What the coordinate geometry pages share in drawing their maps.

#include <initializer_list>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CPointRecord;
class CPolyRecord;
class CPreviewMapCtrl;

/// The points, each course between successive ones drawn with its arrow.
void DrawLegs(CPreviewMapCtrl& map, const std::vector<const CPointRecord*>& points);
void DrawLegs(CPreviewMapCtrl& map, std::initializer_list<const CPointRecord*> points);
/// The line or figure, with the points it runs through.
void DrawFigure(CPreviewMapCtrl& map, const CPolyRecord& figure);
/// The figure of an area, its last corner joined back to its first where the figure does not end there, as its area
/// is taken.
void DrawClosedFigure(CPreviewMapCtrl& map, const CPolyRecord& figure);
/// A line in the colour of what was worked out.
void DrawResultLine(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to);

}  // namespace corvane
