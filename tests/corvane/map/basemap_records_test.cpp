/*
 * Checks a base map's record by itself and the ordered list that holds such records. The record
 * cases build a CBasemapRecord from the job's records or by constructor, change it, and look at
 * its values, its changed mark and what ToJobRecord gives back. The list cases run
 * CBasemapDatabase over a job in memory with a writer that notes each record it is handed, so that
 * they can tell which records were written, in what order and at which position. One last case
 * uses a JobBuilder to see the list emptied when another job starts.
 */
#include <vector>

#include "corvane/jobdata/record_database.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "geometry/affine.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using jobfile::BasemapFlag;
using jobfile::BasemapFlags;
using jobfile::DistanceUnit;
using LayerFlag = CBasemapRecord::LayerFlag;
using LayerFlags = CBasemapRecord::LayerFlags;

// Builds the pair of job records that a base map is read from. The matrix, a shift by (500, 700),
// is filled in whatever the flags say, so a case can tell whether the record ignored it.
CBasemapRecord FromJob(std::uint32_t flags, std::int32_t pointSymbol = 3, const QString& fileName = "SITE.DXF") {
  jobfile::CSurveyFileRecordBasemap record;
  record.m_BasemapFlags = BasemapFlags::fromInt(flags);
  record.m_SortOrder = 2;
  record.m_LineColor = 0x0000FF;
  record.m_FillColor = 0x00FF00;
  record.m_PointSymbol = pointSymbol;
  record.m_Affine = {1, 0, 500, 0, 1, 700, 0, 0, 1};
  record.m_layers = {{"Walls", LayerFlag::Visible}, {"Kerbs", CBasemapRecord::kVisibleAndSelectable}};
  const jobfile::CSurveyFileRecordExternalFile file(jobfile::ExternalFileType::Basemap, fileName, {});
  return {record, file};
}

TEST(BasemapRecord, ReadsTheFlagsWordOfTheJob) {
  struct Case {
    std::uint32_t flags;
    bool visible, filled, oriented, hasUnits;
    DistanceUnit units;
  };
  // Bits 0x01, 0x02 and 0x04 stand for visible, filled and oriented; the two bits of 0x18 hold the
  // units: 0 for none, 0x08 metres, 0x10 international feet, 0x18 US survey feet. So 0x1B is 0x18
  // + 0x02 + 0x01: survey feet, filled, visible and not oriented.
  const Case cases[] = {
      {0x15, true, false, true, true, DistanceUnit::InternationalFeet},
      {0x1B, true, true, false, true, DistanceUnit::UsSurveyFeet},
      {0x03, true, true, false, false, DistanceUnit::Metres},
      {0x0C, false, false, true, true, DistanceUnit::Metres},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const CBasemapRecord record = FromJob(c.flags);
    EXPECT_EQ(record.IsVisible(), c.visible);
    EXPECT_EQ(record.IsFilled(), c.filled);
    EXPECT_EQ(record.IsOrientationOn(), c.oriented);
    // GetUnits answers metres both for 0x03, which has no units, and for 0x0C, which has metres;
    // only HasUnits tells them apart.
    EXPECT_EQ(record.HasUnits(), c.hasUnits);
    EXPECT_EQ(record.GetUnits(), c.units);
    // The matrix is read only when the orientation is on.
    EXPECT_EQ(record.HasOrientationMatrix(), c.oriented);
    // A record just read counts as changed until ClearChanged is called.
    EXPECT_TRUE(record.IsChanged());
    EXPECT_EQ(record.GetSortOrder(), 2);
    EXPECT_EQ(record.GetLoadedId(), 0);
  }
}

// A point symbol of -1 becomes 0, whether it comes from the job or from the constructor. Folders
// are cut from the file name at backslashes and at slashes alike, and the case of the name is
// kept.
TEST(BasemapRecord, KeepsOnlyTheNameOfItsFileAndNoEmptySymbol) {
  EXPECT_EQ(FromJob(0x01, -1).GetPointSymbol(), 0);
  EXPECT_EQ(FromJob(0x01, 3).GetPointSymbol(), 3);
  EXPECT_EQ(FromJob(0x01, 3, "..\\..\\Windows\\SITE.DXF").GetFileName(), "SITE.DXF");
  EXPECT_EQ(FromJob(0x01, 3, "/etc/site.dxf").GetFileName(), "site.dxf");
  EXPECT_EQ(CBasemapRecord(0, 0, "A.SHP", true, 0, true, 0, -1).GetPointSymbol(), 0);
}

TEST(BasemapRecord, WritesWhatItReads) {
  // 0x03 and 0x00 have no unit bits and must get none on the way out, although GetUnits reports
  // metres for such a record.
  for (const std::uint32_t flags : {0x15u, 0x1Bu, 0x03u, 0x0Cu, 0x00u}) {
    SCOPED_TRACE(flags);
    const CBasemapRecord record = FromJob(flags);
    const jobfile::CSurveyFileRecordBasemap written = record.ToJobRecord();
    EXPECT_EQ(written.m_BasemapFlags.toInt(), flags);
    EXPECT_EQ(written.m_SortOrder, 2);
    EXPECT_EQ(written.m_LineColor, 0x0000FFu);
    EXPECT_EQ(written.m_FillColor, 0x00FF00u);
    EXPECT_EQ(written.m_PointSymbol, 3);
    ASSERT_EQ(written.m_layers.size(), 2u);
    const CBasemapRecord reread(written, {jobfile::ExternalFileType::Basemap, "SITE.DXF", {}});
    EXPECT_EQ(reread.GetLayers(), record.GetLayers());
    // Only 0x15 and 0x0C have the orientation on and so carry the matrix through; for the others
    // it was never read.
    EXPECT_EQ(reread.GetOrientationMatrix(), record.GetOrientationMatrix());
  }
}

TEST(BasemapRecord, MetresAreUnitsToo) {
  CBasemapRecord record;
  record.ClearChanged();
  // Setting metres on a record without units is a real change, even though GetUnits gave metres
  // before; comparing the units alone would miss it.
  record.SetUnits(DistanceUnit::Metres);
  EXPECT_TRUE(record.HasUnits());
  EXPECT_TRUE(record.IsChanged());
  EXPECT_EQ(record.ToJobRecord().m_BasemapFlags & BasemapFlag::UnitMask, BasemapFlags(BasemapFlag::Metres));

  record.ClearChanged();
  record.SetUnits(DistanceUnit::Metres);
  EXPECT_FALSE(record.IsChanged());
  record.SetUnits(DistanceUnit::InternationalFeet);
  EXPECT_TRUE(record.IsChanged());
  EXPECT_EQ(record.GetUnits(), DistanceUnit::InternationalFeet);
}

TEST(BasemapRecord, SettersMarkOnlyRealChanges) {
  CBasemapRecord record(4, 1, "A.DXF", true, 0x10, false, 0x20, 5);
  record.ClearChanged();
  record.SetStyle(0x10, 0x20, false, 5);
  record.SetVisible(true);
  record.SetFileName("A.DXF");
  // The loaded id can be set without making the record due for saving.
  record.SetLoadedId(9);
  EXPECT_FALSE(record.IsChanged());
  // File names are compared with their case here, so a change of case alone has to be saved.
  record.SetFileName("a.dxf");
  EXPECT_TRUE(record.IsChanged());
}

TEST(BasemapRecord, SelectableLayersAreVisible) {
  CBasemapRecord record;
  EXPECT_TRUE(record.AddLayer("A", CBasemapRecord::kVisibleAndSelectable));
  EXPECT_TRUE(record.AddLayer("B", {}));
  EXPECT_FALSE(record.AddLayer("A", {}));
  record.ClearChanged();

  // Hiding a layer also takes its selectable bit away, and making one selectable also shows it, so
  // these setters never leave a layer selectable but hidden.
  EXPECT_TRUE(record.SetLayerVisible("A", false));
  EXPECT_EQ(record.GetLayers().at("A"), LayerFlags());
  EXPECT_TRUE(record.SetLayerSelectable("B", true));
  EXPECT_EQ(record.GetLayers().at("B"), CBasemapRecord::kVisibleAndSelectable);
  EXPECT_TRUE(record.IsChanged());

  record.ClearChanged();
  // The result says whether the layer exists, not whether anything changed: B is visible already,
  // so the call succeeds and the record stays unchanged.
  EXPECT_TRUE(record.SetLayerVisible("B", true));
  EXPECT_FALSE(record.IsChanged());
  EXPECT_FALSE(record.SetLayerVisible("C", true));
  // Layer names match by case, so "a" does not find the layer "A".
  EXPECT_FALSE(record.SetLayerSelectable("a", true));
  EXPECT_FALSE(record.IsLayerSelectable("C"));

  // A selectable bit without the visible one means nothing.
  EXPECT_TRUE(record.AddLayer("D", LayerFlag::Selectable));
  EXPECT_FALSE(record.IsLayerSelectable("D"));
}

TEST(BasemapRecord, TinyMatrixElementsAreNoOrientation) {
  CBasemapRecord record;
  geometry::CAffine placement;
  placement.SetToZero();
  // An element counts from a size of 1e-12 upwards, whatever its sign. At 1e-13 the orientation is
  // switched on but there is no matrix to place by, so the two questions can have different
  // answers.
  placement.SetForward({{1e-13, 0, 0, 0, -1e-13, 0, 0, 0, 0}});
  record.SetOrientation(placement);
  EXPECT_TRUE(record.IsOrientationOn());
  EXPECT_FALSE(record.HasOrientationMatrix());
  placement.SetForward({{1e-12, 0, 0, 0, 0, 0, 0, 0, 0}});
  record.SetOrientation(placement);
  EXPECT_TRUE(record.HasOrientationMatrix());
  record.ClearOrientation();
  EXPECT_FALSE(record.IsOrientationOn());
  EXPECT_FALSE(record.HasOrientationMatrix());
}

TEST(BasemapRecord, PlacesWithTheInverseOnTheWayBack) {
  // 0x05 is visible and oriented, so the matrix is read: (1, 2) goes forward to (1 + 500, 2 + 700)
  // = (501, 702).
  const CBasemapRecord record = FromJob(0x05);
  const geometry::CAffine placement = record.GetPlacement();
  ASSERT_TRUE(placement.IsSet());
  EXPECT_EQ(placement.ForwardTransform(CPoint2D(1, 2)), CPoint2D(501, 702));
  EXPECT_EQ(placement.ReverseTransform(CPoint2D(501, 702)), CPoint2D(1, 2));
  EXPECT_FALSE(CBasemapRecord().GetPlacement().IsSet());
}

TEST(BasemapFileKind, ComesFromTheExtensionInAnyCase) {
  EXPECT_EQ(GetBasemapFileKind("C:/JOBS/MAP.SHP"), BasemapFileKind::Shp);
  EXPECT_EQ(GetBasemapFileKind("site.Dxf"), BasemapFileKind::Dxf);
  EXPECT_EQ(GetBasemapFileKind("a.dgn"), BasemapFileKind::Dgn);
  EXPECT_EQ(GetBasemapFileKind("photo.JPG"), BasemapFileKind::Image);
  EXPECT_EQ(GetBasemapFileKind("photo.tif"), BasemapFileKind::Image);
  EXPECT_EQ(GetBasemapFileKind("streets.osm"), BasemapFileKind::Osm);
  EXPECT_EQ(GetBasemapFileKind("photo.tiff"), BasemapFileKind::Other);
  // Only the last part of the path is looked at, so a folder's extension does not count.
  EXPECT_EQ(GetBasemapFileKind("folder.dxf/file"), BasemapFileKind::Other);
  EXPECT_EQ(GetBasemapFileKind("noextension"), BasemapFileKind::Other);
}

/// Three base maps A, B and C at 0, 1 and 2 of a job in memory; what was written is kept by file name.
class BasemapDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A.DXF", "B.DXF", "C.DXF"}) {
      auto record = std::make_unique<CBasemapRecord>(0, m_database.GetCount(), name, true, 0, true, 0, 0);
      // Leaves nothing to save, so that what a case later finds in m_written, or gets from
      // SaveChanged, comes from its own steps.
      record->ClearChanged();
      ASSERT_NE(m_database.Add(std::move(record)), nullptr);
    }
  }

  QString Order() const {
    QStringList names;
    for (const CBasemapRecord* record : m_database.Records()) names << record->GetFileName().left(1);
    return names.join("");
  }

  // Declared before the database, which is built on the job and whose writer fills m_written;
  // members are destroyed in reverse, so both outlive it.
  MemoryJob m_job;
  QStringList m_written;
  // Notes a write as name@position, for example C.DXF@1, and clears the mark to show the record as
  // stored.
  CBasemapDatabase m_database{m_job, [this](CBasemapRecord& record) {
                                m_written << QString("%1@%2").arg(record.GetFileName()).arg(record.GetSortOrder());
                                record.ClearChanged();
                                return true;
                              }};
};

TEST_F(BasemapDatabaseTest, FilesItsRecordsInTheJob) {
  EXPECT_EQ(m_job.GetRecordDatabase().GetRecordCount(RecordKind::Basemap), 3);
  // Position 1 is held by B, so D is refused, and neither the list nor the job's record count
  // changes.
  EXPECT_EQ(m_database.Add(std::make_unique<CBasemapRecord>(0, 1, "D.DXF", true, 0, true, 0, 0)), nullptr);
  EXPECT_EQ(m_job.GetRecordDatabase().GetRecordCount(RecordKind::Basemap), 3);
  EXPECT_EQ(Order(), "ABC");
}

TEST_F(BasemapDatabaseTest, RemovingOneRenumbersTheRest) {
  CBasemapRecord* b = m_database.Find(1);
  ASSERT_NE(b, nullptr);
  const std::unique_ptr<CBasemapRecord> removed = m_database.Remove(*b);
  EXPECT_EQ(removed.get(), b);
  EXPECT_EQ(Order(), "AC");
  EXPECT_EQ(m_database.Find(1)->GetFileName(), "C.DXF");
  // Only C is written, as it moves from 2 to 1; A keeps 0 and needs no write.
  EXPECT_EQ(m_written, QStringList{"C.DXF@1"});
  EXPECT_EQ(m_job.GetRecordDatabase().GetRecordCount(RecordKind::Basemap), 2);
  // The caller now owns the record; removing it a second time finds nothing in the list and gives
  // null.
  EXPECT_EQ(m_database.Remove(*removed), nullptr);
}

TEST_F(BasemapDatabaseTest, MovesSwapNeighboursAndStopAtTheEnds) {
  // Up means towards the higher position, so the last record, at 2, cannot go up and the first, at
  // 0, cannot go down.
  EXPECT_FALSE(m_database.MoveUp(2));
  EXPECT_FALSE(m_database.MoveDown(0));
  EXPECT_FALSE(m_database.MoveUp(-1));
  EXPECT_EQ(Order(), "ABC");
  EXPECT_TRUE(m_written.isEmpty());

  EXPECT_TRUE(m_database.MoveUp(1));
  EXPECT_EQ(Order(), "ACB");
  // Both records of the swap are written, the one now at the lower position first.
  EXPECT_EQ(m_written, (QStringList{"C.DXF@1", "B.DXF@2"}));
  EXPECT_TRUE(m_database.MoveDown(1));
  EXPECT_EQ(Order(), "CAB");
}

TEST_F(BasemapDatabaseTest, AChangeThatCannotBeWrittenIsReported) {
  // Without a writer, saving still succeeds while no record is changed, and fails once one is.
  m_database.SetWriter({});
  EXPECT_TRUE(m_database.SaveChanged());
  m_database.Find(0)->SetVisible(false);
  EXPECT_FALSE(m_database.SaveChanged());
}

TEST(BasemapDatabase, IsEmptiedWithTheJob) {
  JobBuilder job;
  ASSERT_NE(GetBasemapDatabase(job).Add(std::make_unique<CBasemapRecord>(0, 0, "A.DXF", true, 0, true, 0, 0)), nullptr);
  job.StartJob("Other");
  EXPECT_TRUE(GetBasemapDatabase(job).IsEmpty());
  EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Basemap), 0);
}

}  // namespace
}  // namespace corvane
