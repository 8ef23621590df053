#pragma once

#include "framework/namespace.h"

/// The coordinate-system database and the coordinate transformer.
namespace components {

using namespace framework;

}  // namespace components
