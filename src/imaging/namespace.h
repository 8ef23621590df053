#pragma once

#include "geometry/namespace.h"

/// The raster base-map plug-in.
namespace imaging {

using namespace geometry;

}  // namespace imaging
