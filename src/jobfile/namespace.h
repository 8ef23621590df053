#pragma once

#include "framework/namespace.h"

/// The job file and its typed records.
namespace jobfile {

using namespace framework;

}  // namespace jobfile
