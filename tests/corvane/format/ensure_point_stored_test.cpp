/*
 * Checks that a successful EnsurePointStored leaves the caller with a point kept in the job. A
 * stored point passes at once, a picked temporary one goes through a message and the point editor,
 * and a reference point through a message alone. The call changes the caller's pointer and name in
 * place, so the tests look at both afterwards.
 */
#include "corvane/format/ui/ensure_point_stored.h"

#include "corvane/document/job_handle.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kPointEditor{1857};
constexpr TextId kTemporaryPointStored{1755};
constexpr TextId kReferencePointTaken{3031};

TEST(EnsurePointStored, KeysInATemporaryPointAndLeavesAStoredOneAlone) {
  JobBuilder job;
  test::Surveyor surveyor;
  CPointRecord* point = &job.AddPoint("12", {1, 2, 3});
  QString name = "unchanged";
  EXPECT_TRUE(EnsurePointStored(JobHandle(job, GetSettings()), point, name));
  EXPECT_EQ(point->GetName(), "12");
  EXPECT_EQ(name, "unchanged");

  CTemporaryPointRecord picked("$12", "Picked", {2000, 5000, 100});
  point = &picked;
  // The answers are lined up before the call, because the message and the editor appear while it
  // runs. Cancelling the editor leaves the pointer on the temporary record.
  surveyor.ExpectMessage(kTemporaryPointStored);
  surveyor.Expect(kPointEditor, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(EnsurePointStored(JobHandle(job, GetSettings()), point, name));
  EXPECT_EQ(point, &picked);

  surveyor.ExpectMessage(kTemporaryPointStored);
  surveyor.Expect(kPointEditor, [&] { surveyor.Ok(); });
  ASSERT_TRUE(EnsurePointStored(JobHandle(job, GetSettings()), point, name));
  // The new point is named 13, following the stored 12, and the pointer has moved from the local
  // record to the job's own.
  EXPECT_EQ(name, "13");
  EXPECT_EQ(point, &job.Point("13"));
  EXPECT_FALSE(point->IsTemporary());
}

// Taking a reference point over replaces its record, so the caller must end up holding the new one.
TEST(EnsurePointStored, AReferencePointTakenOverIsReplacedByTheStoredPoint) {
  JobBuilder job;
  test::Surveyor surveyor;
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "C:\\Control\\Site.survey", {}));
  CPointRecord* point =
      job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R1", "Pin", CLocation{1, 2, 3}));
  ASSERT_NE(point, nullptr);
  QString name;
  // No editor is expected here, and the point keeps its name R1.
  surveyor.ExpectMessage(kReferencePointTaken);
  ASSERT_TRUE(EnsurePointStored(JobHandle(job, GetSettings()), point, name));
  EXPECT_EQ(name, "R1");
  EXPECT_EQ(point, &job.Point("R1"));
  EXPECT_FALSE(point->IsTemporary());
}

}  // namespace
}  // namespace corvane
