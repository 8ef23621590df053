/*
 * Checks base maps on the map control, from loading and drawing to picking and snapping. Small DXF
 * drawings are written to files and loaded into the job's base-map set; the tests then look for
 * ink in a picture of the map, or tap it and read what the host was told. A picked vertex or line
 * becomes a temporary record in the job, so many tests also check that records not chosen are gone
 * again. Taps are given in ground coordinates and need a view that has been set and drawn first.
 */
#include <numbers>

#include <QFileInfo>

#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/pick_mask.h"
#include "map_fixture.h"
#include "platform/files/file.h"
#include "support/sound_recorder.h"

namespace corvane::test_map {
namespace {

// A road across the drawing from (1000, 2050) to (1100, 2050), in black.
const QByteArray kRoad =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nROADS\n62\n7\n10\n1000\n20\n2050\n11\n1100\n21\n2050\n0\nENDSEC\n0\nEOF\n";

class BasemapDrawing : public MapTest {
 protected:
  // Returns the id by which the set finds the base map again; 0 means that loading failed. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::int32_t LoadRoad() {
    BasemapStatus status;
    const std::int32_t id = GetBasemapSet(m_job).LoadBasemap(test::WriteFile("road.dxf", kRoad), 1, status);
    EXPECT_NE(id, 0);
    return id;
  }
};

TEST_F(BasemapDrawing, LiesUnderTheJobAndCountsInItsExtents) {
  // The point lies 50 m south of the road, so a view that reaches north to 2050 must have taken in
  // the base map.
  m_job.AddPoint("1", {1050, 2000, 0});
  LoadRoad();
  CMapCtrl map;
  Show(map);
  map.ResetView();
  WaitUntilDrawn(map);
  // The default view takes in the road as well as the point.
  EXPECT_GE(map.GetViewExtents().north, 2050);
  const QImage picture = PictureOf(map, "basemap-under-job");
  const QPoint road = map.GetView().WorldToDevice(1050, 2050);
  EXPECT_TRUE(HasInk(picture, QRect(road - QPoint(2, 2), QSize(5, 5))));
  // The same square 20 pixels farther down is empty, which shows that the ink above is the line
  // and not a filled background.
  EXPECT_FALSE(HasInk(picture, QRect(road + QPoint(-2, 20), QSize(5, 5))));
}

TEST_F(BasemapDrawing, IsLeftOutWhenTheMapShowsNoBaseMaps) {
  const std::int32_t id = LoadRoad();
  CMapCtrl map;
  Show(map);
  // The order is west, east, north, south. The view stays fixed from here on, so the pixel worked
  // out once for the road holds for all three pictures.
  map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(map);
  const QPoint road = map.GetView().WorldToDevice(1050, 2050);
  const QRect around(road - QPoint(2, 2), QSize(5, 5));
  EXPECT_TRUE(HasInk(PictureOf(map, "basemap-shown"), around));

  GetBasemapSet(m_job).Find(id)->SetVisible(false);
  map.RedrawAll();
  WaitUntilDrawn(map);
  EXPECT_FALSE(HasInk(PictureOf(map, "basemap-hidden"), around));

  // Made visible again first, so that the road can be missing below only because the map has no
  // base-map set.
  GetBasemapSet(m_job).Find(id)->SetVisible(true);
  map.SetBasemapSet(nullptr);
  WaitUntilDrawn(map);
  EXPECT_FALSE(HasInk(PictureOf(map, "basemap-none"), around));
}

TEST_F(BasemapDrawing, TheJobsBaseMapsAreLoadedWhenAMapFirstShowsThem) {
  // The record added below holds a bare file name, so the drawing has to lie in the folder of the
  // job file.
  const QString folder = QFileInfo(m_job.GetJobFilePath()).absolutePath() + '/';
  ASSERT_TRUE(platform::ReplaceFile(folder + "ROAD.DXF", kRoad));
  ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, 0, "ROAD.DXF", true, 0, false, 0, 0)),
            nullptr);
  // After reopening, the job still has the record but no drawing is loaded; that waits until a map
  // shows the set, as the two counts around the map's drawing prove.
  m_job.Reopen();
  EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 0);

  CMapCtrl map;
  Show(map);
  map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(map);
  EXPECT_EQ(GetBasemapSet(m_job).GetCount(), 1);
  const QPoint road = map.GetView().WorldToDevice(1050, 2050);
  EXPECT_TRUE(HasInk(PictureOf(map, "basemap-loaded"), QRect(road - QPoint(2, 2), QSize(5, 5))));
}

TEST_F(BasemapDrawing, AMapInItsDefaultViewTakesInTheBaseMapsItLoads) {
  const QString folder = QFileInfo(m_job.GetJobFilePath()).absolutePath() + '/';
  ASSERT_TRUE(platform::ReplaceFile(folder + "ROAD.DXF", kRoad));
  ASSERT_NE(GetJobBasemaps(m_job).Add(std::make_unique<CBasemapRecord>(0, 0, "ROAD.DXF", true, 0, false, 0, 0)),
            nullptr);
  // The point is 150 m south of the road, so the default view has to grow when the base map
  // arrives.
  m_job.AddPoint("1", {1050, 1900, 0});
  m_job.Reopen();

  CMapCtrl map;
  Show(map);
  // Waits for the count as well as the drawing, because the extents checked below must be those
  // after the base map came in.
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
    map.repaint();
    return GetBasemapSet(m_job).GetCount() == 1 && map.IsUpToDate();
  }));
  // Taking in a loaded base map must not count as a zoom, or the map would no longer be in its
  // default view.
  EXPECT_TRUE(map.IsDefaultView());
  EXPECT_GE(map.GetViewExtents().north, 2050) << "the road as well";
}

}  // namespace
}  // namespace corvane::test_map

namespace corvane::test_map {
namespace {

// A tree at (1020, 2020) and a road with a bend at (1060, 2080).
const QByteArray kSite =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nPOINT\n8\nTREES\n10\n1020\n20\n2020\n"
    "0\nLWPOLYLINE\n8\nROADS\n90\n3\n10\n1000\n20\n2080\n10\n1060\n20\n2080\n10\n1060\n20\n2000\n"
    "0\nARC\n8\nKERBS\n10\n1030\n20\n2040\n40\n10\n50\n0\n51\n90\n"
    "0\nENDSEC\n0\nEOF\n";

class BasemapPicking : public MapTest {
 protected:
  // The base fixture goes first because loading needs its job. An ASSERT here keeps the test body
  // from running without the drawing.
  void SetUp() override {
    MapTest::SetUp();
    BasemapStatus status;
    ASSERT_NE(GetBasemapSet(m_job).LoadBasemap(test::WriteFile("site.dxf", kSite), 1, status), 0);
  }
};

TEST_F(BasemapPicking, ABaseMapPointIsPickedAsATemporaryPoint) {
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  host.m_map.SetPickMask(map_pick::kPoints | map_pick::kBasemapPoints);
  // The tap is 1 m east and north of the tree; the point must get the coordinates of the tree, not
  // those of the tap.
  host.Tap(1021, 2021);
  ASSERT_EQ(host.m_told.size(), 1u);
  EXPECT_EQ(host.m_told[0].code, CMapCtrl::PickCode::Point);
  const CPointRecord* point = AsPoint(host.m_told[0].record);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetName(), "$1");
  EXPECT_EQ(point->GetDescription(), "DXF: \"site.dxf, TREES\"");
  EXPECT_NEAR(point->GetEasting(), 1020, 1e-9);
  // The host is told of the very record that the job's database holds, not of a copy.
  EXPECT_EQ(m_job.GetPointDatabase().FindPointByName("$1"), point);

  // A layer that may not be picked offers nothing.
  CBasemap& basemap = *GetBasemapSet(m_job).Find(GetBasemapSet(m_job).GetIds().front());
  basemap.FindLayer("TREES")->SetSelectable(false);
  // Job points are left out of the mask as well, so the temporary point from the first tap cannot
  // answer the second one.
  host.m_map.SetPickMask(map_pick::kBasemapPoints);
  host.m_told.clear();
  host.Tap(1021, 2021);
  EXPECT_TRUE(host.m_told.empty() || host.m_told[0].code != CMapCtrl::PickCode::Point);
  // A new temporary point would have taken the next name, so its absence shows that none was left
  // behind.
  EXPECT_EQ(m_job.GetPointDatabase().FindPointByName("$2"), nullptr);
}

TEST_F(BasemapPicking, TwoVerticesUnderATapAreOfferedNearestFirstAndTheOneNotChosenGoes) {
  // Two more trees 2 and 2.5 m either side of the tap at (1050, 2050), the farther drawn twice, and a job point on the
  // nearer.
  BasemapStatus status;
  // The two points at east 1052.5 are half a millimetre apart and must count as one vertex.
  ASSERT_NE(GetBasemapSet(m_job).LoadBasemap(test::WriteFile("trees.dxf",
                                                             "0\nSECTION\n2\nENTITIES\n"
                                                             "0\nPOINT\n8\nTREES\n10\n1052.5\n20\n2050\n"
                                                             "0\nPOINT\n8\nTREES\n10\n1052.5\n20\n2050.0005\n"
                                                             "0\nPOINT\n8\nTREES\n10\n1048\n20\n2050\n"
                                                             "0\nENDSEC\n0\nEOF\n"),
                                             1, status),
            0);
  // The job point and the tree under it share a place, and both are offered, the job point first.
  m_job.AddPoint("7", {1048, 2050, 0});
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  host.m_map.SetPickMask(map_pick::kPoints | map_pick::kBasemapPoints);
  test::Surveyor surveyor;
  QStringList offered;
  // The answer is set up before the tap because the dialog opens while the tap is being handled.
  // Entries count from 0, so choosing 2 takes the third, the tree 2.5 m away.
  surveyor.Expect(DialogId{21881}, [&] {
    offered = surveyor.Entries(ControlId{1187});
    surveyor.Choose(ControlId{1187}, 2);
    surveyor.Ok();
  });
  host.Tap(1050, 2050);
  EXPECT_THAT(offered, testing::ElementsAre("7", QString("$1  DXF: \"trees.dxf, TREES\""),
                                            QString("$2  DXF: \"trees.dxf, TREES\"")))
      << offered.join(" | ").toStdString();
  ASSERT_EQ(host.m_told.size(), 1u);
  const CPointRecord* chosen = AsPoint(host.m_told[0].record);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetName(), "$2");
  EXPECT_NEAR(chosen->GetEasting(), 1052.5, 1e-9) << "the farther tree";
  EXPECT_EQ(m_job.GetPointDatabase().FindPointByName("$1"), nullptr) << "the one not chosen is gone";
  EXPECT_EQ(m_job.GetPointDatabase().FindPointByName("$3"), nullptr) << "the tree drawn twice is offered once";
  EXPECT_TRUE(host.m_map.GetSelection().Contains(*chosen));
}

TEST_F(BasemapPicking, ABaseMapLineIsPickedAsATemporaryAlignmentWithItsArcs) {
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  host.m_map.SetPickMask(map_pick::kBasemapLines);
  const double reach = 10 / std::sqrt(2);  // half way round the arc from (1040, 2040) to (1030, 2050)
  // The reach is about 7.071, so the tap falls on the arc itself at about (1037.07, 2047.07).
  host.Tap(1030 + reach, 2040 + reach);
  ASSERT_EQ(host.m_told.size(), 1u);
  EXPECT_EQ(host.m_told[0].code, CMapCtrl::PickCode::Line);
  const auto* line = dynamic_cast<const CPolyRecord*>(host.m_told[0].record);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsTemporaryRecord());
  EXPECT_EQ(line->GetOwnerKind(), PolyOwnerKind::Basemap);
  const auto* arc = dynamic_cast<const CArcSegment*>(line->GetFirstSegment());
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->GetCenter().x, 1030, 0.001);
  EXPECT_NEAR(arc->GetCenter().y, 2040, 0.001);
  // The arc runs counter-clockwise from 0 to 90 degrees, from east of its centre to north of it,
  // so it ends at (1030, 2050).
  EXPECT_NEAR(line->GetEndLocation().x, 1030, 0.001);
  EXPECT_NEAR(line->GetEndLocation().y, 2050, 0.001);
  // Only the line picked stays in the job.
  EXPECT_EQ(m_job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 1);

  // One metre west of the leg that runs south from the bend. The whole road is picked, not just
  // that leg: it starts at north 2080 and has two segments.
  host.Tap(1059, 2040);
  ASSERT_EQ(host.m_told.size(), 2u);
  const auto* road = dynamic_cast<const CPolyRecord*>(host.m_told[1].record);
  ASSERT_NE(road, nullptr);
  EXPECT_NEAR(road->GetStartLocation().y, 2080, 0.001);
  EXPECT_EQ(road->HorizontalSegments().size(), 2u);
}

// Built on MapTest and not on the picking fixture, so the job holds no drawing but the one loaded
// here.
TEST_F(MapTest, ABaseMapCircleIsOneArcShortOfItsStartAndALineThatClimbsKeepsItsGrade) {
  // A circle of radius 10 about (1030, 2040) on a layer with a long name, and a kerb that climbs from 10 m to 12 m.
  const QByteArray drawing =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nCIRCLE\n8\nROAD_CENTERLINE_WEST\n10\n1030\n20\n2040\n40\n10\n"
      "0\nLINE\n8\nKERB\n10\n1060\n20\n2000\n30\n10\n11\n1060\n21\n2080\n31\n12\n"
      "0\nENDSEC\n0\nEOF\n";
  BasemapStatus status;
  ASSERT_NE(GetBasemapSet(m_job).LoadBasemap(test::WriteFile("plan.dxf", drawing), 1, status), 0);
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  host.m_map.SetPickMask(map_pick::kBasemapLines);

  // This is the circle's own start, due east of the centre.
  host.Tap(1040, 2040);
  ASSERT_EQ(host.m_told.size(), 1u);
  const auto* circle = dynamic_cast<const CPolyRecord*>(host.m_told[0].record);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->GetName(), "ROAD_CENTERLINE_") << "the layer's name, cut to 16 characters";
  ASSERT_EQ(circle->HorizontalSegments().size(), 1u);
  const double arcSecond = std::numbers::pi / (180 * 3600);
  // A second of arc at radius 10 is about 0.0000485 m, far more than the tolerance, so a full
  // circle would fail here.
  EXPECT_NEAR(circle->GetLength(), 10 * (2 * std::numbers::pi - arcSecond), 1e-7);
  EXPECT_NEAR(circle->GetStartLocation().x, 1040, 1e-9) << "from east";
  EXPECT_NEAR(circle->GetStartLocation().y, 2040, 1e-9);
  // Going counter-clockwise from east, the arc comes back from the south, so its end lies just
  // below the start.
  EXPECT_NEAR(circle->GetEndLocation().y, 2040 - 10 * std::sin(arcSecond), 1e-9) << "round to a second short of it";
  const auto* arc = dynamic_cast<const CArcSegment*>(circle->GetFirstSegment());
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->GetTurn(), Turn::Left) << "counter-clockwise";
  EXPECT_TRUE(circle->HasNoVerticalSegments()) << "a flat drawing gives no profile";

  host.Tap(1060, 2040);
  ASSERT_EQ(host.m_told.size(), 2u);
  const auto* kerb = dynamic_cast<const CPolyRecord*>(host.m_told[1].record);
  ASSERT_NE(kerb, nullptr);
  // With the suffix the name has 10 characters, so it stays whole under the limit of 16 that cut
  // the circle's name.
  EXPECT_EQ(kerb->GetName(), "KERB (DXF)");
  ASSERT_EQ(kerb->GetVerticalSegmentCount(), 1);
  // The kerb climbs 2 m over 80 m, so 40 m along it the elevation is 10 + 40 * 2 / 80 = 11.
  const auto middle = kerb->ElevationAtStation(kerb->GetStartStation() + 40);
  ASSERT_TRUE(middle);
  EXPECT_NEAR(middle->elevation, 11, 1e-9);
}

TEST_F(MapTest, SnapsToTheCentreOfADrawnArcAndACrossingOfDrawnLinesInMetresAndFeet) {
  // An arc about (30, 40) of radius 10, and two lines that cross at (70, 20), in the drawing's units.
  const QByteArray drawing =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nARC\n8\nKERBS\n10\n30\n20\n40\n40\n10\n50\n0\n51\n90\n"
      "0\nLINE\n8\nROADS\n10\n60\n20\n10\n11\n80\n21\n30\n"
      "0\nLINE\n8\nROADS\n10\n60\n20\n30\n11\n80\n21\n10\n"
      "0\nENDSEC\n0\nEOF\n";
  const QString path = test::WriteFile("arcs.dxf", drawing);
  for (const double metresPerUnit : {1.0, 0.3048}) {
    SCOPED_TRACE(metresPerUnit);
    // The view state outlives a single map, so the second pass would otherwise start with the
    // snapping of the first.
    GetMapViewState() = {};  // snapping off, as each map starts
    CBasemapSet& set = GetBasemapSet(m_job);
    // Removes the drawing of the first pass; otherwise its arc and lines would remain beside those
    // at the new scale.
    set.UnloadAll();
    BasemapStatus status;
    ASSERT_NE(set.LoadBasemap(path, metresPerUnit, status), 0);
    MapHost<CMapCtrl> host;
    // The view shrinks with the unit, so each tap falls on the same part of the drawing in both
    // passes.
    host.m_map.ZoomToExtents({0, 100 * metresPerUnit, 100 * metresPerUnit, 0});
    WaitUntilDrawn(host.m_map);
    host.m_map.SetPickMask(map_pick::kPoints);
    host.m_map.SetOfferSnapping(true);
    if (!host.m_map.IsSnapping()) host.m_map.SendCommand(platform::ControlId{33098});
    // Takes a tap in drawing units and gives the snapped point in metres. Any answer other than
    // exactly one point gives a null location. The list of answers is emptied first, so an earlier
    // snap cannot be mistaken for this one.
    const auto snap = [&](SnapKind kind, double east, double north) -> CLocation {
      host.m_map.SetSnapType(kind);
      host.m_told.clear();
      host.Tap(east * metresPerUnit, north * metresPerUnit);
      if (host.m_told.size() != 1 || !AsPoint(host.m_told[0].record)) return CLocation::InitNull();
      return AsPoint(host.m_told[0].record)->GetGridLocation();
    };
    const double reach = 10 / std::sqrt(2);
    // The tap is on the arc, about 10 units from the expected centre. At 0.3048 metres to the unit
    // that centre is (9.144, 12.192).
    const CLocation centre = snap(SnapKind::RadiusPoint, 30 + reach, 40 + reach);
    EXPECT_NEAR(centre.x, 30 * metresPerUnit, 0.001);
    EXPECT_NEAR(centre.y, 40 * metresPerUnit, 0.001);
    // The tap lies on the rising line and about 1.41 units from the falling one, so the answer
    // must be worked out from both lines.
    const CLocation crossing = snap(SnapKind::Intersection, 71, 21);
    EXPECT_NEAR(crossing.x, 70 * metresPerUnit, 0.001);
    EXPECT_NEAR(crossing.y, 20 * metresPerUnit, 0.001);
    EXPECT_EQ(m_job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 0) << "no drawn line stays in the job";
  }
}

TEST_F(BasemapPicking, SnappingGivesTheNearestVertexOfALine) {
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  host.m_map.SetPickMask(map_pick::kBasemapPoints | map_pick::kBasemapLines | map_pick::kBasemapSnap);
  const test::SoundRecorder sounds;
  // The tap is 2 m west and 2 m south of the bend. Snapping answers with a location, whose
  // coordinates must be exactly those of the vertex.
  host.Tap(1058, 2078);
  ASSERT_EQ(host.m_told.size(), 1u);
  EXPECT_EQ(sounds.Count(FeedbackSound::KeyClick), 1) << "a tap that picks clicks";
  EXPECT_EQ(host.m_told[0].code, CMapCtrl::PickCode::Location);
  EXPECT_DOUBLE_EQ(host.m_told[0].east, 1060);
  EXPECT_DOUBLE_EQ(host.m_told[0].north, 2080);

  host.m_map.SetPickMask(map_pick::kBasemapLines | map_pick::kBasemapSnap);
  host.Tap(1019, 2021);  // the tree is no line, the road lies far off: nothing
  // The count still includes the first tap, so an unchanged 1 means that this tap told the host
  // nothing.
  EXPECT_EQ(host.m_told.size(), 1u);
  EXPECT_EQ(sounds.Count(FeedbackSound::KeyClick), 1);
}

// A job point only within the doubled square does not bring a base-map vertex that lies under the tap into a choice.
TEST_F(BasemapPicking, AVertexUnderTheTapIsPickedBeforeAJobPointFartherOff) {
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  // The square is asked of the map itself, so the distances below fit whatever size and scale the
  // map has. At 1.5 half sides the job point is outside the first square and inside the doubled
  // one, which reaches 2 half sides.
  const CMapCtrl::SearchSquare first = host.m_map.SearchSquareAt(host.PixelOf(1020, 2020), 1);
  const double halfSide = (first.right - first.left) / 2;
  m_job.AddPoint("7", {1020 + 1.5 * halfSide, 2020, 0});
  host.m_map.SetPickMask(map_pick::kPoints | map_pick::kBasemapPoints);
  test::Surveyor surveyor;  // a choice between the two would fail the test
  host.Tap(1020, 2020);
  ASSERT_EQ(host.m_told.size(), 1u);
  const CPointRecord* picked = AsPoint(host.m_told[0].record);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->GetName(), "$1");

  // Now the job point is under the tap and the tree is 1.5 half sides away, so the roles are
  // swapped.
  host.Tap(1020 + 1.5 * halfSide, 2020);
  ASSERT_EQ(host.m_told.size(), 2u);
  EXPECT_EQ(AsPoint(host.m_told[1].record)->GetName(), "7") << "alone in the doubled square";
}

TEST_F(BasemapPicking, ALineThatTwoBaseMapsDrawIsOfferedOnce) {
  BasemapStatus status;
  // The same drawing under another name, beside the one that SetUp loaded, so each line lies twice
  // in the same place.
  ASSERT_NE(GetBasemapSet(m_job).LoadBasemap(test::WriteFile("copy.dxf", kSite), 1, status), 0);
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  host.m_map.SetPickMask(map_pick::kBasemapLines);
  test::Surveyor surveyor;  // a choice between the two would fail the test
  host.Tap(1059, 2040);
  ASSERT_EQ(host.m_told.size(), 1u);
  EXPECT_EQ(m_job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline), 1);
}

// As the main map picks them, base-map points are what the menu of the map offers to work on.
TEST_F(BasemapPicking, TheMenuOverABaseMapVertexAddsAPointOnIt) {
  constexpr DialogId kPointEditor{1857};
  MapHost<CMapCtrl> host;
  host.m_map.ZoomToExtents({1000, 1100, 2100, 2000});
  WaitUntilDrawn(host.m_map);
  host.m_map.SetContextMenu(true);
  host.m_map.SetPickMask(map_pick::kPoints | map_pick::kPolylines | map_pick::kBasemapPoints | map_pick::kBasemapLines);
  test::Surveyor surveyor;
  // Both the editor's answer and the menu choice must be in place before the menu is shown, since
  // they are used while it runs.
  surveyor.Expect(kPointEditor, [&] { surveyor.Ok(); });
  const MenuChooser chooser(11);  // add a point here
  host.m_map.ShowContextMenu(host.PixelOf(1021, 2021));
  ASSERT_EQ(chooser.m_offered.size(), 1u);
  EXPECT_THAT(chooser.m_offered[0], testing::IsSupersetOf({11, 14, 15, 2, 3, 5, 7, 8})) << "the menu of one point";
  const CPointRecord* added = nullptr;
  // The database can also hold temporary points made for base-map vertices, so those are passed
  // over to find the one the editor stored.
  for (const CPointRecord* point : m_job.GetPointDatabase().Points()) {
    if (!point->IsTemporary()) added = point;
  }
  ASSERT_NE(added, nullptr);
  EXPECT_DOUBLE_EQ(added->GetEasting(), 1020) << "on the tree, not where the finger was";
  EXPECT_DOUBLE_EQ(added->GetNorthing(), 2020);
}

}  // namespace
}  // namespace corvane::test_map
