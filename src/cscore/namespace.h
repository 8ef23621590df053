#pragma once

#include "platform/namespace.h"

/// The coordinate-system manager's database model: its records, their streams, keys and converters.
namespace cscore {

using namespace platform;

}  // namespace cscore
