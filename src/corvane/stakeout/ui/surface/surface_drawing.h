#pragma once

namespace corvane {

class CDtm;
class CMapCtrl;

/// Adds the surface's triangles to the map's previews, in grey, so that the surveyor sees where it lies.
void DrawSurfaceOnPreview(CMapCtrl& map, const CDtm& surface);
/// The four corners of the surface's extent, each labelled as a corner.
void DrawSurfaceCorners(CMapCtrl& map, const CDtm& surface);

}  // namespace corvane
