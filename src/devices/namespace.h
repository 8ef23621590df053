#pragma once

#include "framework/namespace.h"

/// What instruments and receivers have in common.
namespace devices {

using namespace framework;

}  // namespace devices
