#include "corvane/core/geometry_matchers.h"
#include "corvane/core/known_point_positions.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "support/program/memory_job.h"

namespace corvane {
namespace {

class CountingJob : public MemoryJob {
 public:
  void OnPolylineChanged(const CPolyRecord& /*polyline*/) override { ++changes; }
  int changes = 0;
};

/// Such as "1-2~3": the vertices, with "~" for an arc.
QString Sketch(const CPolyRecord& polyline) {
  QString sketch;
  for (int position = 0, index = 0; const CPointRecord *point = polyline.GetNextPoint(position); ++index) {
    if (index > 0) sketch += polyline.GetHorizontalSegment(index - 1)->IsHorizontalCurve() ? '~' : '-';
    sketch += point->GetName();
  }
  return sketch;
}

void ExpectProfileInStep(const CPolyRecord& polyline) {
  ASSERT_EQ(polyline.GetVerticalSegmentCount(), polyline.GetHorizontalSegmentCount());
  for (int index = 0; index < polyline.GetHorizontalSegmentCount(); ++index) {
    const CSegment& plan = *polyline.GetHorizontalSegment(index);
    const CSegment& profile = *polyline.GetVerticalSegment(index);
    EXPECT_EQ(profile.GetStartPoint(), plan.GetStartPoint());
    EXPECT_EQ(profile.GetEndPoint(), plan.GetEndPoint());
    EXPECT_EQ(profile.GetEndStation(), plan.GetEndStation());
  }
  EXPECT_NEAR(polyline.GetEndStation(), polyline.GetLength(), 1e-9);
}

/// Points 1 to 5 lie in a row. 7, 8 and 9 lie on a circle of radius 10 about C: west, north and east of it.
class LinkedPolyline : public testing::Test {
 protected:
  LinkedPolyline() {
    const std::pair<const char*, CLocation> points[] = {
        {"1", {0, 0, 0}},  {"2", {10, 0, 1}}, {"3", {20, 0, 2}},  {"3a", {25, 0, 2}}, {"4", {30, 0, 3}},
        {"5", {40, 0, 4}}, {"7", {50, 0, 5}}, {"8", {60, 10, 5}}, {"9", {70, 0, 7}},  {"C", {60, 0, 0}}};
    for (const auto& [name, location] : points) job.AddPoint(name, location);
  }

  CPointRecord& Point(const QString& name) { return *job.GetPointDatabase().FindPointByName(name); }
  void Build(const QString& list) { ASSERT_EQ(line.BuildFromText(job, list), PointListResult::Built); }
  CTemporaryPointRecord& AddTemporary(const QString& name, const CLocation& location) {
    return *job.GetPointDatabase().AddPoint(std::make_unique<CTemporaryPointRecord>(name, "", location));
  }

  CountingJob job;
  CPolyRecord line;
};

TEST_F(LinkedPolyline, IsBuiltFromATypedList) {
  using enum PointListResult;
  const struct {
    const char* text;
    PointListResult result;
    const char* sketch;
    double length;
  } cases[] = {
      {"1-5,7(8)9", Built, "1-2-3-3a-4-5-7~9", 50 + 10 * kPi},
      {"6 - 3", Built, "5-4-3a-3", 20},
      {"1, 1 ,2,", Built, "1-2", 10},
      {"7(c,l)8", Built, "7~8", 15 * kPi},
      {"7(10,R,S)8,8(10,R,L)9", Built, "7~8~9", 20 * kPi},
      {"", Built, "", 0},
      {"1,2,6", UnknownPoint, "1-2", 10},
      {"1(2)3", NoCircleThroughPoints, "1", 0},
      {"1(C,L)9", NoArcAroundCentre, "1", 0},
      {"1(2)1", ArcEndsCoincide, "1", 0},
      {"7(9,L,S)9", NoArcOfRadius, "7", 0},
      {"1(2,X)3", SyntaxError, "1", 0},
      {"7(10,L,M)8", SyntaxError, "7", 0},
      {"7(8", SyntaxError, "7", 0},
      {"1-2-3", SyntaxError, "1-2", 10},
  };
  for (const auto& [text, result, sketch, length] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(line.BuildFromText(job, text), result);
    EXPECT_EQ(Sketch(line), sketch);
    EXPECT_NEAR(line.GetLength(), length, 1e-6);
    EXPECT_EQ(line.IsPolylineRecord(), !line.IsEmpty());
    ExpectProfileInStep(line);
  }

  Build(QString("1,2,").repeated(100));
  EXPECT_EQ(line.GetName().size(), 256);
  EXPECT_TRUE(line.GetName().endsWith("..."));
}

TEST_F(LinkedPolyline, GainsAndLosesVertices) {
  Build("5,7(8)9");
  EXPECT_TRUE(line.InsertPoint(0, Point("4")));
  EXPECT_EQ(Sketch(line), "4-5-7~9");
  EXPECT_TRUE(line.InsertPoint(3, Point("8")));
  EXPECT_FALSE(line.InsertPoint(5, Point("1")));
  ExpectProfileInStep(line);

  for (const auto& [index, sketch] : {std::pair{2, "4-5-8-9"}, {3, "4-5-8"}, {0, "5-8"}, {0, "8"}, {0, ""}}) {
    EXPECT_TRUE(line.RemovePoint(index));
    EXPECT_EQ(Sketch(line), sketch);
    ExpectProfileInStep(line);
  }
  EXPECT_EQ(line.GetKind(), PolyKind::Empty);
}

TEST_F(LinkedPolyline, IsSharedAndReportsOnlyRealChanges) {
  auto first = std::make_unique<CPolyRecord>(job);
  line.ShareData(*first);
  first->AppendPoint(Point("1"));
  first->AppendPoint(Point("2"));
  first->SetName("Fence");
  first.reset();
  EXPECT_EQ(Sketch(line), "1-2");

  job.changes = 0;
  line.SetName("Fence");
  line.SetStartStation(0);
  CPolyRecord(PolyStorage::Temporary).AppendPoint(Point("1"));
  EXPECT_EQ(job.changes, 0);
  const CPolyRecord sharer(line);
  job.GetPointDatabase().RemovePoint(Point("2"));
  EXPECT_EQ(job.changes, 1);
  EXPECT_TRUE(sharer.IsEmpty());
}

// A line reports to the job that it is made for, is filed in or is made permanent for, not to the job opened last; a
// line of no job reports to none. A record that shares or copies a line of a job, or starts anew, stays with that job.
TEST_F(LinkedPolyline, ReportsItsEditsToItsOwnJob) {
  CountingJob opened;
  auto reports = [&, edit = 0](const CPolyRecord& polyline) mutable {
    job.changes = opened.changes = 0;
    const_cast<CPolyRecord&>(polyline).SetName(QString::number(++edit));
    return std::pair{job.changes, opened.changes};
  };
  const std::pair mineOnly{1, 0};

  CPolyRecord mine(job, PolyKind::Polyline);
  EXPECT_EQ(reports(mine), mineOnly);
  EXPECT_EQ(reports(CPolyRecord(PolyKind::Polyline)), std::pair(0, 0));
  EXPECT_EQ(reports(CPolyRecord(job, PolyKind::Polyline, PolyStorage::Temporary)), std::pair(0, 0));
  EXPECT_EQ(reports(*job.GetRecordDatabase().AddRecord(std::make_unique<CPolyRecord>(PolyKind::Polyline))), mineOnly);

  CPolyRecord kept(PolyStorage::Temporary);
  kept.MakePermanent(job);
  EXPECT_EQ(reports(kept), mineOnly);

  const CPolyRecord copy(mine);
  EXPECT_EQ(reports(copy), mineOnly);
  CPolyRecord sharer;
  sharer.ShareData(mine);
  EXPECT_EQ(reports(sharer), mineOnly);
  CPolyRecord copier;
  copier.CopySegmentsFrom(mine, true);
  EXPECT_EQ(reports(copier), mineOnly);
  mine.CreateNewData();
  EXPECT_EQ(reports(mine), mineOnly);

  CPolyRecord ofNoJob;
  mine.ShareData(ofNoJob);
  EXPECT_EQ(reports(ofNoJob), mineOnly);
}

// The program keeps which polylines use each point; those left after others have gone are still told of its deletion.
TEST_F(LinkedPolyline, EveryPolylineThroughADeletedPointLosesItWhicheverWentBefore) {
  std::vector<std::unique_ptr<CPolyRecord>> lines;
  for (int index = 0; index < 4; ++index) {
    lines.push_back(std::make_unique<CPolyRecord>());
    ASSERT_EQ(lines.back()->BuildFromText(job, "2,3,4"), PointListResult::Built);
  }
  lines[0].reset();  // the first to use the point
  lines[2].reset();
  job.GetPointDatabase().RemovePoint(Point("3"));
  EXPECT_EQ(Sketch(*lines[1]), "2-4");
  EXPECT_EQ(Sketch(*lines[3]), "2-4");
}

TEST_F(LinkedPolyline, ClosesUpOverDeletedPoints) {
  Build("1,2,5,7(8)9,3,1");
  for (const auto& [name, sketch] :
       {std::pair{"1", "2-5-7~9-3"}, {"5", "2-7~9-3"}, {"9", "2-7-3"}, {"3", "2-7"}, {"2", ""}}) {
    job.GetPointDatabase().RemovePoint(Point(name));
    EXPECT_EQ(Sketch(line), sketch);
    ExpectProfileInStep(line);
  }
}

TEST_F(LinkedPolyline, LeavesTheJobWithItsLastSegment) {
  Build("1,2");
  CRecordDatabase& records = job.GetRecordDatabase();
  const CPolyRecord* filed = records.AddRecord(std::make_unique<CPolyRecord>(line));
  records.AddRecord(std::make_unique<CPolyRecord>(PolyKind::Alignment));
  EXPECT_EQ(records.FindPolylineByKey(line), filed);

  job.GetPointDatabase().RemovePoint(Point("1"));
  EXPECT_EQ(records.FindPolylineByKey(line), nullptr);
  EXPECT_EQ(records.GetRecordCount(RecordKind::Polyline), 1);
}

TEST_F(LinkedPolyline, KeepsACurveOnlyWhileItsEndsStayPut) {
  Build("5,7(8)9");
  auto crest = std::make_unique<CVerticalArcSegment>(CLocation(), CLocation(), 0.1, 0.0);
  crest->SetStartPoint(&Point("7"));
  crest->SetEndPoint(&Point("9"));
  ASSERT_TRUE(line.ReplaceVerticalSegment(1, std::move(crest)));

  job.GetPointDatabase().ReplacePoint(std::make_unique<CTemporaryPointRecord>("9", "", CLocation(70, 0, 7)));
  auto& moving = dynamic_cast<CTemporaryPointRecord&>(*line.GetLastPoint());
  EXPECT_TRUE(line.GetLastVerticalSegment()->IsVerticalCurve());

  moving.SetLocation({70, 0, 9});
  EXPECT_EQ(Sketch(line), "5-7~9");
  EXPECT_FALSE(line.GetLastVerticalSegment()->IsVerticalCurve());

  moving.SetLocation({80, 0, 9});
  EXPECT_EQ(Sketch(line), "5-7-9");
  EXPECT_DOUBLE_EQ(line.GetEndStation(), 40);
  ExpectProfileInStep(line);
}

// A rebuild of the linework tells the drawing where its points lie, as their records said when it began; a drawing
// after it reads what it is told itself, or the records.
TEST_F(LinkedPolyline, ReadsThePositionsToldToADrawingOnlyWhileItLasts) {
  Build("1,2");
  const CSegment& segment = *line.GetHorizontalSegment(0);
  const CLocation told(10, 5, 1);
  {
    const KnownPointPositions drawing;
    KnownPointPositions::Tell(Point("2").GetMetaDataId(), Point("2"), false, told);
    EXPECT_THAT(segment.GetEndLocation(), LiesAt(10, 5));
    {
      const KnownPointPositions within;
      EXPECT_THAT(segment.GetEndLocation(), LiesAt(10, 0));
    }
    EXPECT_THAT(segment.GetEndLocation(), LiesAt(10, 5));
    // A point not told, such as the tangent point that a drawing makes, is read from itself.
    CTemporaryPointRecord& tangent = AddTemporary("T", {3, 4, 0});
    EXPECT_THAT(KnownPointPositions::LocationOf(tangent), LiesAt(3, 4));
  }
  EXPECT_THAT(segment.GetEndLocation(), LiesAt(10, 0));
  const KnownPointPositions next;
  EXPECT_THAT(segment.GetEndLocation(), LiesAt(10, 0));
  EXPECT_EQ(KnownPointPositions::Find(Point("2").GetMetaDataId()), nullptr);
}

TEST_F(LinkedPolyline, AnAlignmentFollowsItsPointOfBeginning) {
  Build("2,3");
  CPolyRecord alignment;
  alignment.CopyAsAlignment(line, false);
  EXPECT_TRUE(alignment.GetStartPointLocation().Equals({10, 0, 1}));
  CTemporaryPointRecord& start = AddTemporary("POB", {0, 5, 10});
  alignment.SetStartPoint(start);

  start.SetLocation({100, 5, 20});
  job.GetPointDatabase().RemovePoint(start);
  job.GetPointDatabase().RemovePoint(Point("3"));
  EXPECT_FALSE(alignment.IsStartPointLinked());
  EXPECT_TRUE(alignment.LocationAtStation(10).value().location.Equals({110, 5, 21}));
}

TEST_F(LinkedPolyline, ThatBecameAnAlignmentLetsGoOfDeletedPoints) {
  Build("1,2");
  line.AppendLocation({10, 10});
  job.GetPointDatabase().RemovePoint(Point("1"));
  EXPECT_EQ(line.GetFirstPoint(), nullptr);
  EXPECT_DOUBLE_EQ(line.GetLength(), 20);
}

TEST_F(LinkedPolyline, StoresItsTemporaryPointsWhenItIsKept) {
  line.MakeTemporary();
  line.AppendPoint(AddTemporary("0pick", {10, 0}));
  line.AppendPoint(AddTemporary("far", {10, 90}));
  line.MakePermanent(job);
  EXPECT_EQ(line.GetFirstPoint(), &Point("2"));
  EXPECT_FALSE(line.GetLastPoint()->IsTemporary());
  EXPECT_THAT(line.GetEndLocation(), LiesAt(10, 90));
  ExpectProfileInStep(line);
}

TEST_F(LinkedPolyline, ChangesSegmentKindsThroughDescriptions) {
  Build("5,7(C,L)8");
  auto descriptions = line.GetSegmentDescriptions();
  EXPECT_EQ(descriptions[1].kind, SegmentKind::Arc);
  EXPECT_FALSE(descriptions[1].smallArc);

  descriptions[0] = {.kind = SegmentKind::Arc, .radius = 10};
  descriptions[1].kind = SegmentKind::Line;
  line.ApplySegmentDescriptions(descriptions);
  EXPECT_EQ(Sketch(line), "5~7-8");
  EXPECT_NEAR(line.GetEndStation(), 10 * kPi / 3 + std::sqrt(200), 1e-9);
}

TEST_F(LinkedPolyline, OffsetsIntoNewPoints) {
  Build("1,5,8");
  CPolyRecord parallel;
  QString name = "100";
  QString error;
  ASSERT_TRUE(line.CreateOffsetCopy(job, parallel, 2, true, name, error, {}));
  EXPECT_EQ(Sketch(parallel), "100-101-102");
  EXPECT_THAT(Point("101").GetGridLocation(), LiesAt(40 + 2 * std::tan(std::atan(0.5) / 2), -2));
  EXPECT_EQ(Point("101").GetDescription(), "Offset");
}

}  // namespace
}  // namespace corvane
