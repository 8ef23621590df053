/*
 * Exports a selection of a job's points and polylines to another job file and judges the result
 * from outside, either by reading the raw records back or by opening the file as a job. The shared
 * fixture supplies a job of four points, a selection bound to that job's records and the target
 * path; a test fills the selection and then runs the export. For exports that do not succeed, the
 * tests register the expected message beforehand and then look at what is on disk.
 */
#include <QDir>
#include <QFileInfo>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_progress.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/selection_export.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/selection.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class JobExport : public testing::Test {
 protected:
  JobExport() {
    // The layer has to exist before point 3 is moved to it. Only that point gets the layer, so a
    // test can tell whether an export carries a point's layer along.
    const CDbId fences = JobLayers(job).CreateLayer("Fences", LayerFlag::Visible);
    job.AddPoint("1", {100, 200, 10}, "PEG");
    job.AddGeodeticPoint("2", {0.5, 0.2, 30});
    job.AddPoint("3", {300, 200, 12});
    job.AddPoint("4", {300, 400, 13});
    EXPECT_TRUE(JobPointStore(job).SetPointLayer(job.Point("3"), fences));
  }

  CPolyRecord& SaveLine(const QString& name, std::initializer_list<const char*> points) {
    CPolyRecord line(PolyKind::Polyline);
    line.SetName(name);
    for (const char* point : points) EXPECT_TRUE(line.AppendPoint(job.Point(point)));
    EXPECT_TRUE(job.Polylines().SavePolyline(line));
    // The local line ends with this function, so the job's own record is looked up by id and
    // returned, for the selection to refer to.
    return *job.GetRecordDatabase().FindPolylineById(line.GetRecordDbId());
  }

  /// Every record of the exported file, in the order written.
  std::vector<std::unique_ptr<CSurveyFileRecord>> ReadExport() const {
    CSurveyFile file;
    EXPECT_TRUE(file.Open(target, JobFileMode::Read));
    std::vector<std::unique_ptr<CSurveyFileRecord>> records;
    while (std::unique_ptr<CSurveyFileRecord> record = file.ReadRecord()) records.push_back(std::move(record));
    return records;
  }

  // The job is declared before the selection because the selection is built with a pointer to the
  // job's record database; members are destroyed in reverse, so the selection goes first.
  JobBuilder job;
  CSelection selection{&job.GetRecordDatabase()};
  QString target = JobBuilder::PathOf("Part");
};

TEST_F(JobExport, WritesEachPointOnceAsAKeyInWithTheIdsOfTheJob) {
  // Point 1 is reached twice, by itself and through line A, and point 3 twice, through both lines.
  // Point 4 comes in only through line B, and point 2 is not reached at all.
  selection.SetSelected(job.Point("1"), true);
  selection.SetSelected(SaveLine("A", {"1", "3"}), true);
  selection.SetSelected(SaveLine("B", {"3", "4"}), true);
  const CDbId idOfThree = job.Point("3").GetMetaDataId();

  ASSERT_TRUE(SelectionExport(job).ToJobFile(target, selection));

  QStringList names;
  for (const auto& record : ReadExport()) {
    if (const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(record.get())) {
      names.append(point->m_pointName);
      if (point->m_pointName == "3") EXPECT_EQ(point->GetId(), idOfThree);
    }
  }
  // The order is left free but repeats are not: a second "3" would make four names and fail the
  // match.
  EXPECT_THAT(names, UnorderedElementsAre("1", "3", "4"));

  // Another job is started first, so that the checks below see what was read from the target and
  // not the source job still in memory.
  job.StartJob("Other");
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(target));
  EXPECT_EQ(job.PointNames(), "1 3 4");
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({300, 200, 12}));
  EXPECT_EQ(job.Point("1").GetDescription(), "PEG");
  EXPECT_EQ(job.GetLayerDatabase().FindLayerById(job.Point("3").GetLayerId())->GetName(), "Fences");
  const auto* keyin = job.FindRecord<CSurveyFileRecordKeyinPoint>(job.Point("4").GetHorizontalSourceId());
  ASSERT_TRUE(keyin);
  EXPECT_EQ(keyin->m_sourceType, KeyinSourceType::Grid);
  EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 2);
}

TEST_F(JobExport, AGeodeticPointLeavesAsAGridPointWithoutItsGeodeticPosition) {
  // The fixture added point 2 before this projection was stored. With the mode and projection set,
  // the point has the grid position that the export is to write.
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  selection.SetSelected(job.Point("2"), true);
  // Kept as a copy, since the job it comes from is replaced before the comparison.
  const CLocation grid = job.Point("2").GetGridLocation();
  ASSERT_TRUE(grid.HasPosition());
  ASSERT_TRUE(SelectionExport(job).ToJobFile(target, selection));

  job.StartJob("Other");
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(target));
  const CPointRecord& point = job.Point("2");
  EXPECT_THAT(point.GetGridLocation(), IsAt(grid));
  EXPECT_EQ(point.GetSourceCode(), CoordinateKind::Grid);
}

TEST_F(JobExport, AFailedExportReportsItAndLeavesTheFileAtThePath) {
  test::WriteFile("Part.survey", "earlier");
  selection.SetSelected(job.Point("1"), true);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{2491});
  {
    // The block ends the disk's limit before the checks below read the file and list the folder.
    const test::FullDisk disk(100);
    EXPECT_FALSE(SelectionExport(job).ToJobFile(target, selection));
  }
  EXPECT_EQ(test::ReadFile(target), "earlier");
  EXPECT_TRUE(QDir(GetProgramFolder()).entryList({"temp[0-9]*"}).isEmpty());
}

// The surveyor stops the export at its first point: it says so and leaves the earlier file, where it said that the
// disk might be full.
TEST_F(JobExport, ACancelledExportSaysSoAndLeavesTheFileAtThePath) {
  struct Stopping : JobScreens {
    std::unique_ptr<JobProgressDisplay> OpenCancellableProgress(int) override {
      struct Stopped : JobProgressDisplay {
        // Returning false is the request to stop, given here at the first progress report.
        bool SetDone(const RecordCounts&, std::int64_t) override { return false; }
      };
      return std::make_unique<Stopped>();
    }
  } screens;
  job.SetScreens(&screens);
  test::WriteFile("Part.survey", "earlier");
  selection.SetSelected(job.Point("1"), true);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{6117});
  EXPECT_FALSE(SelectionExport(job).ToJobFile(target, selection));
  // The screens are a local of this test while the job belongs to the fixture and outlives them,
  // so the pointer is taken back before the test ends.
  job.SetScreens(nullptr);
  EXPECT_EQ(test::ReadFile(target), "earlier");
}

TEST_F(JobExport, TheLegacyJobOfASelectionWithPointsIsRefused) {
  selection.SetSelected(job.Point("1"), true);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{2491});
  EXPECT_FALSE(SelectionExport(job).ToLegacyJob(GetProgramFolder() + "Part.job", selection));
  // A refusal must not leave even an empty file at the path.
  EXPECT_FALSE(QFileInfo::exists(GetProgramFolder() + "Part.job"));
}

}  // namespace
}  // namespace corvane
