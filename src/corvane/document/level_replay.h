#pragma once

#include "corvane/setup/level_loop.h"
#include "corvane/setup/reading_reduction.h"

namespace corvane {

class CCorvaneDoc;
class LevelRun;

/// Enters a stored reduced observation into the open loop of that name: its readings become a set, the set a shot,
/// and the loop's setup and name lists move on. Errors are shown at once. The shot made, or null.
const LEV_Shot_Record* AddReducedObservationToLoop(CCorvaneDoc& job, LevelRun& run, const QString& loopName,
                                                   const QString& pointName, LevelSight sight, LevelShotType shotType,
                                                   const QString& description, const CDbId& recordId);

/// The targets of the job's trigonometric readings, made from their records as the readings ask for them. The lookup
/// keeps the targets it made, and borrows the job.
[[nodiscard]] LevelTargetLookup LevelTargetsOf(const CCorvaneDoc& job);

/// Rebuilds the job's level loops from its levelling records, in job order, as when a job is opened. What does not
/// fit is logged per loop, and a serious fault ends the rebuild there; the loops built so far stay.
void ReplayLevelRuns(CCorvaneDoc& job, LevelRun& run);

}  // namespace corvane
