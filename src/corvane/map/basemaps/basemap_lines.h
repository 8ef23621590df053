#pragma once

#include <memory>

namespace geometry {
class CCADElement;
}

namespace corvane {

class CBasemap;
class CPolyRecord;

/// A temporary alignment of the job's grid that runs along a line feature of a base map: straights and arcs for a
/// polyline with its bulges, one arc for an arc, and for a circle one arc from north round to a second of arc short
/// of it. Where the drawing gives elevations, each piece has a grade between them. It is named after the feature's
/// layer and the kind of file, in 16 characters: "KERBS (DXF)". Null for any other feature, and for one without
/// length. It is never written to the job.
[[nodiscard]] std::unique_ptr<CPolyRecord> MakeBasemapLine(const geometry::CCADElement& element,
                                                           const CBasemap& basemap);

}  // namespace corvane
