#include "corvane/document/job_level_loops.h"

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_run.h"
#include "jobfile/records/level_records.h"

namespace corvane {

LevelLoopCounts CountJobLevelLoops(const CCorvaneDoc& document) {
  const LevelRun& run = document.GetCurrentSetup().GetLevelLoops().GetLevelRun();
  LevelLoopCounts counts;
  run.GetLevelLoopCounts(counts.loops, counts.open);
  // While the run's log holds an error its counts are unknown; the job's records still tell of the loops.
  counts.loops = std::max(counts.loops, 0);
  counts.open = std::max(counts.open, 0);
  for (const CSurveyFileRecord& record : document.GetRecordIndex()) {
    const auto* opening = RecordCast<jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop>(&record);
    if (!opening || opening->IsDeleted() || run.FindLevelLoopById(opening->GetId())) continue;
    ++counts.loops;
    ++counts.open;
  }
  return counts;
}

bool JobHasLevelLoops(const CCorvaneDoc& document) {
  const LevelLoopCounts counts = CountJobLevelLoops(document);
  return counts.loops > 0 || counts.open > 0;
}

}  // namespace corvane
