#pragma once

#include "jobfile/namespace.h"

/// Road XML.
namespace roadfmt {

using namespace jobfile;

}  // namespace roadfmt
