#include <vector>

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

// Damage to a version-3 job's only point: its type turned to one no job holds, or the file cut inside its head.
TEST(LegacyJob, IsRefusedWhenARecordIsDamaged) {
  CJobFile file;
  ASSERT_TRUE(file.CreateVersion(test::WriteFile("old.job", ""), CJobFile::kOldVersion));
  ASSERT_TRUE(file.SeekToEndOfFile() && file.WriteRecord(LegacyRecordType::Point, QByteArray(100, 'p')));
  ASSERT_TRUE(file.Close());
  const QByteArray sound = test::ReadFile("old.job");
  constexpr qsizetype kFirstRecord = 2158;
  ASSERT_EQ(sound.size(), kFirstRecord + 8 + 92);

  QByteArray unknownType = sound;
  unknownType[kFirstRecord] = '\xff';
  std::vector<QByteArray> damaged{unknownType};
  for (qsizetype cut = kFirstRecord + 1; cut < kFirstRecord + 8; ++cut) damaged.push_back(sound.left(cut));
  for (const QByteArray& bytes : damaged) {
    ASSERT_TRUE(file.Open(test::WriteFile("old.job", bytes), true)) << bytes.size();
    EXPECT_FALSE(CJobFileDoc::ConvertLegacyJob(file)) << bytes.size();
    EXPECT_FALSE(CJobFileDoc::LinkLegacyJob(file)) << bytes.size();
    ASSERT_TRUE(file.Close());
  }
  // Cut where the head ends, the job holds nothing that could be lost.
  ASSERT_TRUE(file.Open(test::WriteFile("old.job", sound.left(kFirstRecord)), true));
  EXPECT_TRUE(CJobFileDoc::ConvertLegacyJob(file));
}

}  // namespace
}  // namespace corvane
