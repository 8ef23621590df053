#pragma once

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/namespace.h"

namespace corvane {

/// Tells the surveyor that the staked point is not in the job, so that nobody walks on from a stake that was lost.
void SayStakeNotStored();

/// Stores a staked point through its builder into the job, saying so when the job could not take it.
template <class Builder>
[[nodiscard]] bool StoreStakeOrSaySo(CCorvaneDoc& job, Builder& stake) {
  if (JobPointStore(job).StorePoint(stake)) return true;
  SayStakeNotStored();
  return false;
}

}  // namespace corvane
