/*
 * Checks how the policy turns a run of failed reads into waiting, reporting or giving up, with one
 * count for busy answers and another for other failures, both kept in the policy between calls.
 */
#include "corvane/gnss/survey/gnss_read_policy.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Step = GnssReadPolicy::Step;

TEST(GnssReadPolicy, TenBusyAnswersOnlyWaitAndTheEleventhGivesUp) {
  GnssReadPolicy policy;
  for (int answer = 0; answer < GnssReadPolicy::kMostBusyAnswers; ++answer)
    ASSERT_EQ(policy.JudgeFailure(rtkReceiverError::Busy), Step::ShowBusy) << answer;
  EXPECT_EQ(policy.JudgeFailure(rtkReceiverError::Busy), Step::GiveUpBusy);

  policy.Succeeded();
  // A full run of waits fits again only because the good read cleared a count already past its
  // limit.
  for (int answer = 0; answer < GnssReadPolicy::kMostBusyAnswers; ++answer)
    ASSERT_EQ(policy.JudgeFailure(rtkReceiverError::Busy), Step::ShowBusy);
  policy.Succeeded();
  EXPECT_EQ(policy.JudgeFailure(rtkReceiverError::Busy), Step::ShowBusy) << "a good read starts the count again";
}

TEST(GnssReadPolicy, OtherFailuresResetTheBusyCountButNotTheirOwn) {
  GnssReadPolicy policy;
  for (int answer = 0; answer < 5; ++answer) ASSERT_EQ(policy.JudgeFailure(rtkReceiverError::Busy), Step::ShowBusy);
  for (int read = 0; read < GnssReadPolicy::kMostFailedReads; ++read)
    ASSERT_EQ(policy.JudgeFailure(rtkReceiverError::NoFreshData), Step::ShowFailure) << read;
  EXPECT_EQ(policy.BusyCount(), 0);
  // Failed goes on with the count that the NoFreshData reads filled: both codes share one limit.
  EXPECT_EQ(policy.JudgeFailure(rtkReceiverError::Failed), Step::GiveUpFailures);
  EXPECT_EQ(policy.JudgeFailure(rtkReceiverError::Cancelled), Step::ReceiverLost) << "a lost receiver ends at once";
}

}  // namespace
}  // namespace corvane
