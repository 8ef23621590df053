#pragma once

#include "platform/namespace.h"

/// The old single-file coordinate-system database: its byte format, read into records and written back.
namespace oldcsfile {

using namespace platform;

}  // namespace oldcsfile
