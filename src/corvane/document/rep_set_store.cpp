/*
 * Saves the repetition sets that lack a record id; those stored before a failure keep theirs, so a
 * repeated call skips them.
 */
#include "corvane/document/rep_set_store.h"

#include "corvane/document/job_document.h"
#include "corvane/setup/rep_set.h"

namespace corvane {

bool StoreNewRepSets(CCorvaneDoc& job, CRepSetList& sets) {
  for (CRepSet& set : sets) {
    if (!set.m_setRecordId) set.m_setRecordId = job.StoreRepetitionSet(set);
    if (!set.m_setRecordId) return false;
  }
  return true;
}

}  // namespace corvane
