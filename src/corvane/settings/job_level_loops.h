#pragma once

namespace corvane {

/// The open job's level loops, and those of them still open.
struct LevelLoopCounts {
  int loops = 0;
  int open = 0;
};

/// The level run's loop counts, to which every loop opened in the job's records that the run has not built counts as
/// one more loop, still open. None without a job.
[[nodiscard]] LevelLoopCounts CountJobLevelLoops();

/// Whether the open job holds level loops, whose readings were booked in its units. False without a job.
[[nodiscard]] bool JobHasLevelLoops();

}  // namespace corvane
