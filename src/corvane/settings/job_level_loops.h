#pragma once

// TODO(levelling): the loop counts of the levelling core, which also count loops still open.

namespace corvane {

/// Whether the open job holds level loops, whose readings were booked in its units. False without a job.
[[nodiscard]] bool JobHasLevelLoops();

}  // namespace corvane
