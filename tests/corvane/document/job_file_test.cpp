#include "support/program/job_builder.h"

namespace corvane {
namespace {

TEST(JobFile, ANewJobComesBackWithItsPointsAndUnits) {
  JobBuilder job;
  job.AddPoint("1", {5000, 2000, 100}, "IP");
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Gons});
  ASSERT_TRUE(job.UpdateUnitsRecord());
  job.SetUnits({});
  job.Reopen();

  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 2000, 100}));
  EXPECT_EQ(job.Point("1").GetDescription(), "IP");
  EXPECT_EQ(job.GetUnits().distance, DistanceUnit::UsSurveyFeet);
  EXPECT_EQ(job.GetUnits().angle, AngleUnit::Gons);
  EXPECT_EQ(job.m_lastPointName, "2");
}

}  // namespace
}  // namespace corvane
