#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"

namespace corvane {

/// Makes sure a GNSS survey is running before a GNSS routine measures: goes on with the job's base and rover, records
/// the active receiver as the rover, or runs the quick-start survey wizard. `flag` is handed on to the wizard. True
/// when the routine may start measuring.
[[nodiscard]] bool StartGnssSurvey(const JobHandle& job, int flag);

}  // namespace corvane
