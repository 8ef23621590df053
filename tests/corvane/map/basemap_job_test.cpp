#include "corvane/jobdata/record_database.h"
#include "corvane/map/basemaps/basemap_database.h"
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

int BasemapFileRecords(const JobBuilder& job) {
  int count = 0;
  for (const auto* file : job.GetRecordIndex().FindAll<jobfile::CSurveyFileRecordExternalFile>()) {
    if (file->m_type == jobfile::ExternalFileType::Basemap && !file->IsDeleted()) ++count;
  }
  return count;
}

TEST(BasemapJob, KeepsItsBaseMapsAcrossReopening) {
  JobBuilder job;
  CBasemapRecord* added = job.AddBasemap(Basemap("SITE.DXF", 0));
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(added->IsChanged());
  geometry::CAffine placement;
  placement.SetToIdentity();
  placement.SetForward({{1, 0, 500, 0, 1, 700, 0, 0, 1}});
  added->SetOrientation(placement);
  ASSERT_TRUE(job.GetBasemapDatabase().SaveChanged());
  ASSERT_TRUE(job.AddBasemap(Basemap("PHOTO.TIF", 1)));

  job.Reopen();
  const CBasemapDatabase& basemaps = job.GetBasemapDatabase();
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
    ASSERT_NE(job.AddBasemap(Basemap(name, job.GetBasemapDatabase().GetCount())), nullptr);
  }
  const std::unique_ptr<CBasemapRecord> deleted = job.DeleteBasemap(*job.GetBasemapDatabase().Find(1));
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(deleted->GetFileName(), "B.DXF");

  job.Reopen();
  ASSERT_EQ(job.GetBasemapDatabase().GetCount(), 2);
  EXPECT_EQ(job.GetBasemapDatabase().Find(0)->GetFileName(), "A.DXF");
  EXPECT_EQ(job.GetBasemapDatabase().Find(1)->GetFileName(), "C.DXF");
  EXPECT_EQ(BasemapFileRecords(job), 2);
}

TEST(BasemapJob, SurvivesCompaction) {
  JobBuilder job;
  ASSERT_NE(job.AddBasemap(Basemap("A.DXF", 0)), nullptr);
  job.GetBasemapDatabase().Find(0)->SetVisible(false);
  ASSERT_TRUE(job.GetBasemapDatabase().SaveChanged());
  ASSERT_TRUE(job.CompactJob());
  ASSERT_EQ(job.GetBasemapDatabase().GetCount(), 1);
  EXPECT_TRUE(job.WriteBasemap(*job.GetBasemapDatabase().Find(0)));

  job.Reopen();
  ASSERT_EQ(job.GetBasemapDatabase().GetCount(), 1);
  EXPECT_FALSE(job.GetBasemapDatabase().Find(0)->IsVisible());
}

TEST(BasemapJob, AFailedWriteAddsNothing) {
  JobBuilder job;
  const test::FullDisk full(0);
  EXPECT_EQ(job.AddBasemap(Basemap("A.DXF", 0)), nullptr);
  EXPECT_TRUE(job.GetBasemapDatabase().IsEmpty());
}

}  // namespace
}  // namespace corvane
