/*
 * Checks how a job's level loops are counted. A run of the current setup and the opening record
 * stored for it count as one loop, while an opening record that no run claims counts as a loop of
 * its own.
 */
#include "corvane/document/job_level_loops.h"

#include <gtest/gtest.h>

#include "corvane/document/job_level_records.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_run.h"
#include "jobfile/records/level_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

TEST(JobLevelLoops, CountTheRunsLoopsAndEveryOpeningRecordTheRunHasNotBuilt) {
  JobBuilder job;
  EXPECT_FALSE(JobHasLevelLoops(job));
  job.AddPoint("BM1", {5000, 2000, 100.000});
  LevelRun& run = job.GetCurrentSetup().GetLevelLoops().GetLevelRun();
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(run, "Loop1", "Drainage", "BM1"));
  LevelLoopCounts counts = CountJobLevelLoops(job);
  EXPECT_EQ(counts.loops, 1) << "the loop's own opening record is not counted again";
  EXPECT_EQ(counts.open, 1);

  // Stored without a run behind it, so both counts go from 1 to 2.
  job.Add<jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop>();
  counts = CountJobLevelLoops(job);
  EXPECT_EQ(counts.loops, 2);
  EXPECT_EQ(counts.open, 2);
  EXPECT_TRUE(JobHasLevelLoops(job));
}

}  // namespace
}  // namespace corvane
