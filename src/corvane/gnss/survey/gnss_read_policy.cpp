/*
 * Judges failed reads by two counts, one for busy answers and one for other failures.
 */
#include "corvane/gnss/survey/gnss_read_policy.h"

namespace corvane {

GnssReadPolicy::Step GnssReadPolicy::JudgeFailure(rtkReceiverError code) {
  if (code == rtkReceiverError::Cancelled) return Step::ReceiverLost;
  if (code == rtkReceiverError::Busy) {
    if (m_busy >= kMostBusyAnswers) return Step::GiveUpBusy;
    ++m_busy;
    return Step::ShowBusy;
  }
  if (m_failures >= kMostFailedReads) return Step::GiveUpFailures;
  // A failure restarts the busy count, while busy answers leave the failure count standing.
  m_busy = 0;
  ++m_failures;
  return Step::ShowFailure;
}

}  // namespace corvane
