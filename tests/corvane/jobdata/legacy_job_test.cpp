#include "corvane/jobdata/selection.h"
#include "framework/files/legacy_job_file.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(LegacyJob, IsRefusedRatherThanLosingRecords) {
  MemoryJob job;
  job.SetUnits({.distance = DistanceUnit::UsSurveyFeet});
  CJobFile file;
  ASSERT_TRUE(file.Create(test::WriteFile("old.job", "")));

  CSelection selection(&job.GetRecordDatabase());
  EXPECT_TRUE(job.ExportToLegacyJob(file, selection));
  EXPECT_EQ(file.GetInfoBlock().distanceUnit, 2);
  selection.SetSelected(job.AddPoint("1"), true);
  EXPECT_FALSE(job.ExportToLegacyJob(file, selection));

  ASSERT_TRUE(file.GoToFirstRecord() && file.WriteRecord(LegacyRecordType::Point, QByteArray(100, '\0')));
  EXPECT_FALSE(CJobFileDoc::ConvertLegacyJob(file));
  EXPECT_FALSE(CJobFileDoc::LinkLegacyJob(file));
  ASSERT_TRUE(file.GoToFirstRecord() && file.DeleteRecord());
  EXPECT_TRUE(CJobFileDoc::ConvertLegacyJob(file));
}

}  // namespace
}  // namespace corvane
