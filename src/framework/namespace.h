#pragma once

#include "platform/namespace.h"

/// Files, settings, XML, containers, device communication and the dialog bases.
namespace framework {

using namespace platform;

}  // namespace framework
