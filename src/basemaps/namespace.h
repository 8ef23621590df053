#pragma once

#include "geometry/namespace.h"

/// The vector base-map plug-ins.
namespace basemaps {

using namespace geometry;

}  // namespace basemaps
