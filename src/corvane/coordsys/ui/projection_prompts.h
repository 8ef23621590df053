#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"

namespace corvane {

/// True at once when the job has a projection in projection mode. Otherwise asks, with the prompt or a text of its
/// own, whether to choose one now in the projection wizard, and answers whether the job then has one. The job's
/// horizontal mode is as it was afterwards.
[[nodiscard]] bool EnsureProjectionDefined(const JobHandle& job, TextId prompt = TextId{});

}  // namespace corvane
