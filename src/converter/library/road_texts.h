#pragma once

#include "converter/namespace.h"
#include "roadfmt/lnx_host.h"

namespace converter {

/// The road XML module as the converter runs it: with the converter's texts and no progress display.
[[nodiscard]] const LnxHost& ConverterRoadHost();

}  // namespace converter
