#pragma once

// The solution of the inverse problem behind csibGeodesicInverse().

#include "geodesy/geodesic.h"

namespace geodesy {

/// The points are distinct.
Geodesic SolveGeodesicInverse(const Ellipsoid& ellipsoid, const DegreePosition& from, const DegreePosition& to);

}  // namespace geodesy
