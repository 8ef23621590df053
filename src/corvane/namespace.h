#pragma once

#include "geometry/namespace.h"
#include "instruments/namespace.h"
#include "jobfile/namespace.h"
#include "rtk/namespace.h"

/// The field program.
namespace corvane {

using namespace geometry;
using namespace instruments;
using namespace jobfile;
using namespace rtk;

using platform::DialogId;
using platform::IconId;
using platform::MenuId;
using platform::TextId;

}  // namespace corvane
