#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CPolyRecord;

/// Whether the alignment holds elements that its editor can show but not build: a spiral other than a clothoid, or a
/// circular vertical curve. Such an alignment opens in the editor for viewing only.
[[nodiscard]] bool AlignmentHasViewOnlyElements(const CPolyRecord& line);

}  // namespace corvane
