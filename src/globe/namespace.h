#pragma once

#include "platform/namespace.h"

/// The globe control: the earth as an orthographic globe drawn from a built-in world outline, for the dialogs of
/// other programs, with lines and text drawn by the host and mouse events that report latitude and longitude.
namespace globe {

using namespace platform;

}  // namespace globe
