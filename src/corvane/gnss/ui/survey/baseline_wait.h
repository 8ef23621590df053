#pragma once

#include "corvane/namespace.h"
#include "rtk/records/output_data.h"

// Before a GNSS point is stored it needs a baseline to its base, so that it can be reduced again later. These wait for
// one, with a dialog that the surveyor may cancel; they never give up on their own.

namespace corvane {

/// True at once for a position that has its baseline, or comes from the correction service, which has no base.
[[nodiscard]] bool RecomputeBaseline(CRtkPositionOutputData& position);
[[nodiscard]] bool RecomputeBaselineStatus(CRtkStatusOutputData& status);

}  // namespace corvane
