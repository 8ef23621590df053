#pragma once

namespace corvane {

class CCorvaneDoc;

/// A job's level loops, and those of them still open.
struct LevelLoopCounts {
  int loops = 0;
  int open = 0;
};

/// The level run's loop counts, to which every loop opened in the job's records that the run has not built counts as
/// one more loop, still open.
[[nodiscard]] LevelLoopCounts CountJobLevelLoops(const CCorvaneDoc& document);

/// Whether the job holds level loops, whose readings were booked in its units.
[[nodiscard]] bool JobHasLevelLoops(const CCorvaneDoc& document);

}  // namespace corvane
