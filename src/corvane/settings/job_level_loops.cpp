/*
 * Walks the open job's records and answers yes at the first that casts to an open-loop record, no
 * when there is no document.
 */
#include "corvane/settings/job_level_loops.h"

#include "corvane/document/job_document.h"
#include "jobfile/records/level_records.h"

namespace corvane {

bool JobHasLevelLoops() {
  const CCorvaneDoc* document = GetJobDocument();
  if (!document) return false;
  for (const CSurveyFileRecord& record : document->GetRecordIndex()) {
    if (RecordCast<jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop>(&record)) return true;
  }
  return false;
}

}  // namespace corvane
