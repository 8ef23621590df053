/*
 * Checks that base maps added, changed and deleted through GetJobBasemaps and GetBasemapDatabase
 * come back as they were left when the job is opened again. Three of the four cases edit a
 * JobBuilder's job, call Reopen and then fetch the database and its records anew instead of using
 * what they held before. The last case makes the write fail and looks at the list without
 * reopening.
 */
#include "corvane/document/job_life_cycle.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "geometry/affine.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using jobfile::DistanceUnit;

std::unique_ptr<CBasemapRecord> Basemap(const QString& name, std::int32_t order) {
  auto record = std::make_unique<CBasemapRecord>(0, order, name, true, 0x0000FF, false, 0x00FF00, 2);
  record->SetUnits(DistanceUnit::UsSurveyFeet);
  record->AddLayer("ROADS", CBasemapRecord::kVisibleAndSelectable);
  record->AddLayer("TREES", {});
  return record;
}

// Deleted records are passed over, so a base map whose file record was replaced by a newer one
// counts once.
int BasemapFileRecords(const JobBuilder& job) {
  int count = 0;
  for (const auto* file : job.GetRecordIndex().FindAll<jobfile::CSurveyFileRecordExternalFile>()) {
    if (file->m_type == jobfile::ExternalFileType::Basemap && !file->IsDeleted()) ++count;
  }
  return count;
}

TEST(BasemapJob, KeepsItsBaseMapsAcrossReopening) {
  JobBuilder job;
  CBasemapRecord* added = GetJobBasemaps(job).Add(Basemap("SITE.DXF", 0));
  ASSERT_NE(added, nullptr);
  // The units and layers set by the helper count as changes, so a clear mark here shows that Add
  // has already written the record.
  EXPECT_FALSE(added->IsChanged());
  geometry::CAffine placement;
  placement.SetToIdentity();
  // The elements run row by row: 500 at index 2 is the shift in x, 700 at index 5 the shift in y.
  placement.SetForward({{1, 0, 500, 0, 1, 700, 0, 0, 1}});
  added->SetOrientation(placement);
  ASSERT_TRUE(GetBasemapDatabase(job).SaveChanged());
  ASSERT_TRUE(GetJobBasemaps(job).Add(Basemap("PHOTO.TIF", 1)));

  job.Reopen();
  const CBasemapDatabase& basemaps = GetBasemapDatabase(job);
  ASSERT_EQ(basemaps.GetCount(), 2);
  const CBasemapRecord& site = *basemaps.Find(0);
  EXPECT_EQ(site.GetFileName(), "SITE.DXF");
  EXPECT_EQ(site.GetUnits(), DistanceUnit::UsSurveyFeet);
  EXPECT_TRUE(site.IsOrientationOn());
  EXPECT_EQ(site.GetOrientationMatrix().elements[2], 500);
  EXPECT_TRUE(site.IsLayerSelectable("ROADS"));
  EXPECT_FALSE(site.IsLayerVisible("TREES"));
  EXPECT_EQ(site.GetPointSymbol(), 2);
  EXPECT_EQ(basemaps.Find(1)->GetFileName(), "PHOTO.TIF");
  EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Basemap), 2);
  // Written again, the base map has one copy and one file record.
  EXPECT_EQ(BasemapFileRecords(job), 2);
  EXPECT_TRUE(job.GetRecordIndex().FindAll<jobfile::CSurveyFileRecordBasemap>().empty());
}

TEST(BasemapJob, DeletingOneRenumbersTheRestInTheJob) {
  JobBuilder job;
  for (const char* name : {"A.DXF", "B.DXF", "C.DXF"}) {
    // The current count is the next free position, which gives A 0, B 1 and C 2.
    ASSERT_NE(GetJobBasemaps(job).Add(Basemap(name, GetBasemapDatabase(job).GetCount())), nullptr);
  }
  const std::unique_ptr<CBasemapRecord> deleted = GetJobBasemaps(job).Delete(*GetBasemapDatabase(job).Find(1));
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(deleted->GetFileName(), "B.DXF");

  job.Reopen();
  ASSERT_EQ(GetBasemapDatabase(job).GetCount(), 2);
  EXPECT_EQ(GetBasemapDatabase(job).Find(0)->GetFileName(), "A.DXF");
  // C has moved from 2 to 1, and the new position was stored, not just changed in memory.
  EXPECT_EQ(GetBasemapDatabase(job).Find(1)->GetFileName(), "C.DXF");
  EXPECT_EQ(BasemapFileRecords(job), 2);
}

TEST(BasemapJob, SurvivesCompaction) {
  JobBuilder job;
  ASSERT_NE(GetJobBasemaps(job).Add(Basemap("A.DXF", 0)), nullptr);
  // The setter changes only the record in memory; SaveChanged puts it into the job before
  // compaction.
  GetBasemapDatabase(job).Find(0)->SetVisible(false);
  ASSERT_TRUE(GetBasemapDatabase(job).SaveChanged());
  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  ASSERT_EQ(GetBasemapDatabase(job).GetCount(), 1);
  EXPECT_TRUE(GetJobBasemaps(job).Write(*GetBasemapDatabase(job).Find(0)));

  job.Reopen();
  ASSERT_EQ(GetBasemapDatabase(job).GetCount(), 1);
  EXPECT_FALSE(GetBasemapDatabase(job).Find(0)->IsVisible());
}

TEST(BasemapJob, AFailedWriteAddsNothing) {
  JobBuilder job;
  // Made after the job, so that only the Add below meets the full disk.
  const test::FullDisk full(0);
  EXPECT_EQ(GetJobBasemaps(job).Add(Basemap("A.DXF", 0)), nullptr);
  EXPECT_TRUE(GetBasemapDatabase(job).IsEmpty());
}

}  // namespace
}  // namespace corvane
