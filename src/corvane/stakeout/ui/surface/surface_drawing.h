#pragma once

namespace corvane {

class CDtm;
class CLocation;
class CMapCtrl;
class CPolyRecord;

/// Adds the surface's triangles to the map's previews, in grey, so that the surveyor sees where it lies.
void DrawSurfaceOnPreview(CMapCtrl& map, const CDtm& surface);
/// The four corners of the surface's extent, each labelled as a corner.
void DrawSurfaceCorners(CMapCtrl& map, const CDtm& surface);
/// Shows the ten metres round the position, keeping the view while it already shows them at about that size.
void ZoomAroundPosition(CMapCtrl& map, const CLocation& position);
/// The centre line in red, with the way from the position to its foot on the line and, for a foot beyond either end
/// of the line, the way from that end to the foot. Foot and position may be without a position.
void DrawCentreLineOnPreview(CMapCtrl& map, const CPolyRecord& line, const CLocation& foot, double footStation,
                             const CLocation& position);

}  // namespace corvane
