#pragma once

#include "framework/namespace.h"

/// Matrices, transformations, the search tree and drawing elements.
namespace geometry {

using namespace framework;

}  // namespace geometry
