#pragma once

#include "corvane/document/dual_prism_solution.h"
#include "jobfile/db_id.h"

namespace corvane {

class CCorvaneDoc;

/// Whether two prism observations stored in the job from its current setup give the tip of their pole; the solver's
/// status says why not. The height prism is the one whose target height is its distance from the tip.
[[nodiscard]] DualPrismOffsetSolution::Status CheckPrismPair(const CCorvaneDoc& document, const CDbId& prismA,
                                                             const CDbId& prismB, bool prismAIsHeightPrism,
                                                             bool& solved);

}  // namespace corvane
