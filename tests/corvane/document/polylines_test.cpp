/*
 * Checks that polylines and alignments keep their shape, names and points when they are saved to a
 * job file and loaded again, and when the job is compacted, merged into or edited. The usual path
 * is to add points, build a line on them, save it through Polylines() and reopen the job, so that
 * the checks see what the file gave back. Line() looks in the job's loaded records, while
 * LiveLineCopies() reads the file itself and shows what a save left there. Points have to be in
 * the job before a polyline is built, because the line is made from points looked up by name.
 */
#include <cmath>

#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "jobfile/records/line_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;

class JobLines : public testing::Test {
 protected:
  /// A polyline 1-2 straight, then an arc 2-3 around point C, turning left.
  CPolyRecord MakePolyline(const QString& name) {
    CPolyRecord polyline(PolyKind::Polyline);
    polyline.SetName(name);
    polyline.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
    EXPECT_TRUE(polyline.AppendPoint(job.Point("1")));
    EXPECT_TRUE(polyline.AppendPoint(job.Point("2")));
    EXPECT_TRUE(polyline.AppendArcAroundCentre(job.Point("2"), job.Point("C"), job.Point("3"), Turn::Left));
    // Segment 0 is the straight 1-2, so the arc is segment 1, and the order of the appends above
    // is what makes this unchecked cast valid.
    auto& arc = static_cast<CArcSegment&>(*polyline.GetHorizontalSegment(1));
    // Has the arc described by its delta and length; the round trip test expects the delta to come
    // back as the curvature part.
    arc.RecomputeDefinition(static_cast<std::uint16_t>(ArcCurvaturePart::Delta) |
                            static_cast<std::uint16_t>(ArcExtentPart::Length));
    return polyline;
  }

  // C lies 100 from both 2 and 3, so an arc around it can join them. Moving one of the three
  // breaks that fit and changes the lengths and angles that the tests expect.
  void AddPoints() {
    job.AddPoint("1", {1000, 2000, 10});
    job.AddPoint("2", {1100, 2000, 11});
    job.AddPoint("C", {1100, 2100});
    job.AddPoint("3", {1200, 2100, 12});
  }

  // Matches the name exactly, case included, and returns null when no line has it. Alignments are
  // found here too, as they are listed under RecordKind::Polyline.
  CPolyRecord* Line(const QString& name) const {
    for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      auto* line = static_cast<CPolyRecord*>(record);
      if (line->GetName() == name) return line;
    }
    return nullptr;
  }

  /// The copies of polyline and alignment records that the job file holds and no purge has taken.
  int LiveLineCopies() {
    CSurveyFile file;
    EXPECT_TRUE(file.Open(job.GetJobFilePath(), JobFileMode::Read));
    int copies = 0;
    while (const std::unique_ptr<CSurveyFileRecord> record = file.ReadRecord()) {
      const RecordType type = record->GetTypeId();
      const bool isLine = type == RecordType::Polyline || type == RecordType::Alignment;
      // Reading the file also yields records marked as deleted, so a replaced copy has to be left
      // out of the count.
      if (isLine && !record->IsDeleted()) ++copies;
    }
    return copies;
  }

  JobBuilder job;
};

TEST_F(JobLines, APolylineComesBackFromTheJobWithItsArcAndItsDefinition) {
  AddPoints();
  CPolyRecord polyline = MakePolyline("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  job.Reopen();

  const CPolyRecord* loaded = Line("Fence");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetHorizontalSegmentCount(), 2);
  EXPECT_EQ(loaded->GetHorizontalSegment(0)->GetKind(), SegmentKind::Line);
  const auto& arc = static_cast<const CArcSegment&>(*loaded->GetHorizontalSegment(1));
  ASSERT_EQ(arc.GetKind(), SegmentKind::Arc);
  EXPECT_TRUE(arc.TurnsLeft());
  EXPECT_THAT(arc.GetCenter(), IsAt({1100, 2100}));
  EXPECT_EQ(arc.GetEndPoint()->GetName(), "3");
  // Points fix a polyline's arc, so only how sharp it is was defined is kept.
  EXPECT_EQ(arc.GetDefinition().curvaturePart, ArcCurvaturePart::Delta);
  // From C, point 2 lies straight down and point 3 straight to the right, which makes a quarter
  // turn.
  EXPECT_NEAR(arc.GetDefinition().curvatureValue, M_PI / 2, 1e-9);
  // The straight is 100 long, and the arc is its radius of 100 times pi / 2, which is 50 pi.
  EXPECT_NEAR(loaded->GetLength(), 100 + 50 * M_PI, 1e-6);
}

TEST_F(JobLines, ALineSavedTwiceHasOneLiveCopyEvenAfterACompaction) {
  AddPoints();
  CPolyRecord polyline = MakePolyline("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  // The same record is saved again under another name, so the second save has to replace the first
  // copy and not add a line beside it.
  polyline.SetName("Wall");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  EXPECT_EQ(LiveLineCopies(), 1);

  job.Reopen();
  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  EXPECT_EQ(LiveLineCopies(), 1);
  job.Reopen();
  EXPECT_TRUE(Line("Wall"));
  EXPECT_FALSE(Line("Fence"));
  EXPECT_EQ(job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 1);
}

TEST_F(JobLines, AFailedSaveKeepsTheCopyBeforeIt) {
  AddPoints();
  CPolyRecord polyline = MakePolyline("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  polyline.SetName("Wall");
  {
    // The block ends the life of disk, so that only this save runs under it and the count below
    // does not.
    const test::FullDisk disk(0);
    EXPECT_FALSE(job.Polylines().SavePolyline(polyline));
  }
  EXPECT_EQ(LiveLineCopies(), 1);
}

TEST_F(JobLines, ALineWithoutSegmentsIsNotWrittenAndATemporaryOneIsRefused) {
  CPolyRecord empty(PolyKind::Polyline);
  // Saving an empty line counts as a success although nothing is written. The temporary line below
  // is just as empty, so it is its storage that has it refused.
  EXPECT_TRUE(job.Polylines().SavePolyline(empty));
  EXPECT_EQ(LiveLineCopies(), 0);
  CPolyRecord temporary(PolyKind::Polyline, PolyStorage::Temporary);
  EXPECT_FALSE(job.Polylines().SavePolyline(temporary));
}

TEST_F(JobLines, AnAlignmentComesBackWithItsSpiralAndItsProfile) {
  CPolyRecord alignment(PolyKind::Alignment);
  alignment.SetName("Main");
  alignment.SetStartStation(1000);
  alignment.SetStartLocation({5000, 3000, 50});
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(5000, 3000), CLocation(5100, 3000)));
  alignment.AppendAlignmentSegment(std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, CLocation(5100, 3000), 0.0,
                                                                      60, 200, SpiralSense::Entry, Turn::Left, true));
  // Taken before the save, so that the loaded spiral is compared with the end that the original
  // worked out.
  const CLocation spiralEnd = alignment.GetLastSegment()->GetEndLocation();
  alignment.AppendAlignmentSegment(
      std::make_unique<CVerticalLineSegment>(CLocation(5000, 3000, 50), CLocation(5080, 3000, 52)));
  // The grade before it climbs 2 over 80, which is 0.025, so the curve starts at the slope where
  // that grade ends. It leaves at the opposite slope and so comes back to 52.
  alignment.AppendAlignmentSegment(
      std::make_unique<CVerticalArcSegment>(CLocation(5080, 3000, 52), CLocation(5160, 3000, 52), 0.025, -0.025));
  ASSERT_TRUE(job.Polylines().SavePolyline(alignment));
  job.Reopen();

  const CPolyRecord* loaded = Line("Main");
  ASSERT_TRUE(loaded);
  // All four segments went in through the same call, yet horizontal and vertical ones are counted
  // and indexed apart, two of each.
  ASSERT_EQ(loaded->GetHorizontalSegmentCount(), 2);
  const auto& spiral = static_cast<const CCvSpiralSegment&>(*loaded->GetHorizontalSegment(1));
  ASSERT_EQ(spiral.GetKind(), SegmentKind::Spiral);
  EXPECT_TRUE(spiral.TurnsLeft());
  EXPECT_TRUE(spiral.IsCurvatureIncreasing());
  EXPECT_NEAR(spiral.GetLength(), 60, 1e-9);
  EXPECT_THAT(spiral.GetEndLocation(), IsAt({spiralEnd.x, spiralEnd.y}, 1e-6));
  ASSERT_EQ(loaded->GetVerticalSegmentCount(), 2);
  const auto& curve = static_cast<const CVerticalArcSegment&>(*loaded->GetVerticalSegment(1));
  ASSERT_EQ(curve.GetKind(), SegmentKind::VerticalParabola);
  EXPECT_DOUBLE_EQ(curve.GetStartGrade(), 0.025);
  EXPECT_DOUBLE_EQ(curve.GetEndGrade(), -0.025);
  // Station 1040 is 40 past the start at 1000, on the first grade: 50 + 40 * 0.025 = 51.
  EXPECT_NEAR(loaded->ElevationAtStation(1040)->elevation, 51, 1e-6);
  EXPECT_NEAR(loaded->GetStartStation(), 1000, 1e-9);
}

TEST_F(JobLines, AnAlignmentWhoseProfileStartsOffItsStartStationIsNotLoaded) {
  // The stored record is filled in by hand and added directly, so the mismatch reaches the loader
  // without passing through SavePolyline.
  CSurveyFileRecordAlignment record;
  record.m_Description = "Off";
  record.m_StartStation = 100;
  record.m_StartEasting = 0;
  record.m_StartNorthing = 0;
  CSurveyFileAlignmentSegment line;
  line.m_Flags.SetKind(StoredSegmentKind::Line);
  line.m_Easting = 50;
  line.m_Northing = 0;
  CSurveyFileAlignmentSegment grade;
  grade.m_Flags.SetKind(StoredSegmentKind::VerticalLine);
  // The alignment starts at 100, and this gap of 0.002 is enough to keep the whole line from
  // loading.
  grade.m_ParamA = 100.002;
  grade.m_ParamB = 10;
  grade.m_Easting = 50;
  grade.m_Northing = 0;
  grade.m_Elevation = 11;
  record.m_segments = {line, grade};
  job.Add(record);
  job.Reopen();

  EXPECT_FALSE(Line("Off"));
  // The record stays in the job, for the compaction to keep.
  EXPECT_FALSE(job.GetRecordIndex().FindAll<CSurveyFileRecordAlignment>().empty());
}

TEST_F(JobLines, NamesOfLinesAreComparedWithoutRegardToCase) {
  AddPoints();
  CPolyRecord polyline = MakePolyline("Main");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  EXPECT_TRUE(job.Polylines().IsPolylineNameUsed("MAIN"));
  EXPECT_FALSE(job.Polylines().IsPolylineNameUsed("Side"));
}

TEST_F(JobLines, DeletingALineTakesItOutOfTheJob) {
  AddPoints();
  CPolyRecord polyline = MakePolyline("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  ASSERT_TRUE(job.Polylines().DeletePolyline(*Line("Fence")));
  // Looked up before and after reopening, since the line must be gone from the loaded records as
  // well as from the file.
  EXPECT_FALSE(Line("Fence"));
  job.Reopen();
  EXPECT_FALSE(Line("Fence"));
}

TEST_F(JobLines, AMergedPolylineRunsThroughThePointsThatItsPointsBecame) {
  job.StartJob("Other");
  AddPoints();
  CPolyRecord polyline = MakePolyline("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  job.StartJob("Test");
  // Only this name exists in both jobs, so 2 is the one point that clashes, and it lies far from
  // the 2 that the merged line uses.
  job.AddPoint("2", {0, 0, 0});
  struct Screens : JobScreens {
    ExistingPointReply AskAboutExistingPoint(const CPointRecord&, const ImportedPoint&, bool, const QString&) override {
      return {ExistingPointAnswer::Rename, "20"};
    }
  } screens;
  job.SetScreens(&screens);

  ASSERT_TRUE(JobFileMerge(job, {.mode = ImportMode::Merge}).Merge(JobBuilder::PathOf("Other"), "Other"));
  job.Reopen();

  const CPolyRecord* merged = Line("Fence");
  ASSERT_TRUE(merged);
  QStringList names;
  // GetNextPoint moves position on by itself and returns null after the last point, so the loop
  // has no step of its own.
  for (int position = 0; const CPointRecord* point = merged->GetNextPoint(position);) names.append(point->GetName());
  // The line has to follow its own point to the new name 20 and not pick up the 2 that was already
  // here. The arc's centre C is no vertex and is not listed.
  EXPECT_THAT(names, ElementsAre("1", "20", "3"));
  // The job outlives the local screens object, so it must let go of the pointer before the test
  // returns.
  job.SetScreens(nullptr);
}

// A point that gives way to a new one of its name hands its place in a line over, and the arc that ended there,
// which no longer fits, becomes a straight; a point deleted on its own takes its vertex with it.
TEST_F(JobLines, AReplacedPointKeepsItsPlaceInALineAndADeletedOneTakesItsVertex) {
  AddPoints();
  CPolyRecord polyline = MakePolyline("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(polyline));
  // The new place is about 158 from C, while point 2 is still 100 away, so no arc around C can
  // join them.
  CNewKeyinPoint moved(job, "3", {}, {1250, 2150, 13});
  ASSERT_TRUE(job.ReplacePoint(moved));
  ASSERT_TRUE(job.DeletePoint(&job.Point("1")));
  job.Reopen();

  const CPolyRecord* fence = Line("Fence");
  ASSERT_TRUE(fence);
  QStringList names;
  for (int position = 0; const CPointRecord* point = fence->GetNextPoint(position);) names.append(point->GetName());
  EXPECT_THAT(names, ElementsAre("2", "3"));
  // With point 1 and its straight gone, segment 0 is the former arc from 2 to 3.
  EXPECT_EQ(fence->GetHorizontalSegment(0)->GetKind(), SegmentKind::Line);
  EXPECT_THAT(fence->GetVertexLocation(1), IsAt({1250, 2150, 13}));
}

}  // namespace
}  // namespace corvane
