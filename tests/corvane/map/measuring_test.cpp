/*
 * Drives the map's context menu and taps to check how it measures between points, lines and bare
 * locations. A typical test fills the job, shows the map at fixed extents, chooses a menu entry by
 * number at a pixel, then taps the further points or lines that the command still needs. The
 * outcome is read back from the map itself: the command still pending, the message lines, the
 * results and the preview lines. World positions are given east before north, in metres.
 */
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/map_ctrl.h"
#include "map_fixture.h"

namespace corvane {
namespace {

using Command = CMapCtrl::MapCommand;

using test_map::MenuChooser;

// One map serves the whole test, so a second measurement starts from whatever the first one left
// on the map. The tests add their records to the job before they call ShowMap.
class MapMeasuring : public test_map::MapTest {
 protected:
  void ShowMap() {
    m_map.SetContextMenu(true);
    m_map.SetPickMask(map_pick::kPoints | map_pick::kPolylines);
    test_map::Show(m_map);
    // West, east, north, south: 400 m each way, which takes in every position the tests use.
    m_map.ZoomToExtents({0, 400, 400, 0});
  }
  // Goes through the current view, so a pixel is good only after ShowMap has set the extents and
  // until the view changes.
  QPoint PixelOf(double east, double north) const { return m_map.GetView().WorldToDevice(east, north); }
  void Tap(QPoint at) {
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, at);
    test::Surveyor::Settle();
  }
  // The chooser lives only for this call, so it answers this one menu and no later one.
  void Choose(int entry, QPoint at) {
    const MenuChooser chooser(entry);
    m_map.ShowContextMenu(at);
  }

  CMapCtrl m_map;
};

TEST_F(MapMeasuring, OffersWhatLiesUnderThePointer) {
  m_job.AddPoint("1", {100, 100, 0});
  ShowMap();
  // Entry 0 is in neither list expected below, so no command starts and one chooser can record
  // both menus, one list for each.
  MenuChooser chooser(0);
  m_map.ShowContextMenu(PixelOf(300, 300));
  m_map.ShowContextMenu(PixelOf(100, 100));
  ASSERT_EQ(chooser.m_offered.size(), 2U);
  // ElementsAre checks the order of the entries too. Entries 2, 5 and 7, which other tests start
  // at a point, are offered only over a point, and 6 only over empty ground.
  EXPECT_THAT(chooser.m_offered[0], testing::ElementsAre(11, 3, 4, 6, 10, 16, 12)) << "nothing there";
  EXPECT_THAT(chooser.m_offered[1], testing::ElementsAre(11, 14, 15, 2, 3, 5, 7, 8, 9, 16, 12)) << "one point";
  // Staking waits for the main window's stake-out commands.
  EXPECT_THAT(chooser.m_greyed, testing::ElementsAre(testing::ElementsAre(10), testing::ElementsAre(8, 9)));
}

TEST_F(MapMeasuring, InversesBetweenTwoTappedPoints) {
  m_job.AddPoint("1", {100, 100, 10});
  m_job.AddPoint("2", {130, 140, 12});
  // Point 3 is given no elevation, which the second inverse below relies on.
  m_job.AddPoint("3", {300, 100});
  ShowMap();
  // The point under the menu is the start of the inverse, so a single tap completes it. From (100,
  // 100) to (130, 140) is 30 east and 40 north, hence 50.000, and the elevations 10 and 12 differ
  // by 2.000.
  Choose(2, PixelOf(100, 100));
  EXPECT_EQ(m_map.GetMapCommand(), Command::InverseFromPoint);
  Tap(PixelOf(130, 140));
  EXPECT_EQ(m_map.GetMapCommand(), Command::None);
  ASSERT_EQ(m_map.GetMessageLines().size(), 3U) << m_map.GetMessageLines().join('|').toStdString();
  EXPECT_TRUE(m_map.GetMessageLines()[1].contains("50.000")) << m_map.GetMessageLines()[1].toStdString();
  EXPECT_TRUE(m_map.GetMessageLines()[2].contains("2.000"));
  EXPECT_FALSE(m_map.GetResults().GetCache().empty());

  Choose(2, PixelOf(100, 100));
  Tap(PixelOf(300, 100));
  // The new result replaces the three lines of the first one; had it been appended, there would be
  // more than two.
  EXPECT_EQ(m_map.GetMessageLines().size(), 2U) << "no height difference without both elevations";
}

TEST_F(MapMeasuring, GivesTheOffsetOfAPointFromALineThroughTwoOthers) {
  m_job.AddPoint("1", {100, 100, 0});
  m_job.AddPoint("2", {200, 100, 0});
  m_job.AddPoint("3", {300, 100, 0});
  m_job.AddPoint("4", {250, 130, 0});
  ShowMap();
  // Point 4 is the one measured, and the two taps then give the line in the order of its
  // direction.
  Choose(5, PixelOf(250, 130));
  Tap(PixelOf(100, 100));
  EXPECT_EQ(m_map.GetMapCommand(), Command::PointToLine) << "waits for the third point";
  Tap(PixelOf(300, 100));
  EXPECT_EQ(m_map.GetMapCommand(), Command::None);
  ASSERT_GE(m_map.GetMessageLines().size(), 2U);
  const QString offset = m_map.GetMessageLines()[1];
  // From point 1 to point 3 the line runs due east along north 100. Point 4 is at north 130, so it
  // lies 30 to the left; tapping the line's points in the other order would put it on the right.
  EXPECT_TRUE(offset.contains("left") && offset.contains("30.000")) << offset.toStdString();
  EXPECT_FALSE(m_map.GetPreviewItems().overlayLines.empty()) << "a line from the point to its foot";
}

TEST_F(MapMeasuring, TheOffsetOnTheMapNamesItsUnitInAFeetJob) {
  // The job's unit changes what is shown, not what is stored: the coordinates below still count as
  // metres.
  m_job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  m_job.AddPoint("1", {100, 100, 0});
  m_job.AddPoint("2", {200, 100, 0});
  m_job.AddPoint("4", {250, 130, 0});
  ShowMap();
  Choose(5, PixelOf(250, 130));
  Tap(PixelOf(100, 100));
  Tap(PixelOf(200, 100));
  ASSERT_GE(m_map.GetMessageLines().size(), 2U);
  // 30 m is 98.425 US survey feet (of 1200/3937 m).
  const QString offset = m_map.GetMessageLines()[1];
  // The expected unit comes from the same function that names it for the program, so the test does
  // not depend on the wording.
  EXPECT_TRUE(offset.contains("98.425 " + GetDistanceUnitName())) << offset.toStdString();
}

TEST_F(MapMeasuring, NamesTheSegmentThatItMeasuresTo) {
  CPointRecord& a = m_job.AddPoint("1", {100, 100, 0});
  CPointRecord& b = m_job.AddPoint("2", {200, 100, 0});
  CPointRecord& c = m_job.AddPoint("3", {200, 200, 0});
  auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
  // The order of the points fixes the segments: 1-2 runs east along north 100, then 2-3 runs north
  // along east 200.
  for (CPointRecord* point : {&a, &b, &c}) line->AppendPoint(*point);
  ASSERT_NE(m_job.GetRecordDatabase().AddRecord(std::move(line)), nullptr);
  ShowMap();
  // The location (170, 160) is 30 from segment 2-3 and 60 from 1-2. The tap at (130, 101) falls
  // beside 1-2, so the test can tell the nearest segment from the tapped one.
  Choose(6, PixelOf(170, 160));
  EXPECT_EQ(m_map.GetMapCommand(), Command::LocationToLine);
  Tap(PixelOf(130, 101));
  ASSERT_FALSE(m_map.GetMessageLines().isEmpty());
  EXPECT_TRUE(m_map.GetMessageLines()[0].endsWith("2 - 3"))
      << "the segment nearest the location, not the one tapped: " << m_map.GetMessageLines()[0].toStdString();
}

TEST_F(MapMeasuring, APointSquareToTwoSegmentsOfAPolylineGetsABlockForEach) {
  CPointRecord& a = m_job.AddPoint("1", {100, 100, 0});
  CPointRecord& b = m_job.AddPoint("2", {200, 100, 0});
  CPointRecord& c = m_job.AddPoint("3", {200, 200, 0});
  m_job.AddPoint("4", {170, 140, 0});
  auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
  for (CPointRecord* point : {&a, &b, &c}) line->AppendPoint(*point);
  ASSERT_NE(m_job.GetRecordDatabase().AddRecord(std::move(line)), nullptr);
  ShowMap();
  // The feet of the perpendiculars, (200, 140) on 2-3 and (170, 100) on 1-2, both fall within
  // their segments, so both count.
  Choose(5, PixelOf(170, 140));
  Tap(PixelOf(150, 100));
  QStringList headings;
  for (const auto& result : m_map.GetResults().GetCache()) {
    if (result.label.contains("segment")) headings << result.label;
  }
  // The segment 2-3 lies 30 away, the segment 1-2 40.
  EXPECT_EQ(headings, QStringList({"Nearest segment", "Another segment square to the point"}));
}

TEST_F(MapMeasuring, MeasuresTheAnglesAtAVertex) {
  m_job.AddPoint("1", {100, 200, 0});
  m_job.AddPoint("2", {100, 100, 0});
  m_job.AddPoint("3", {200, 100, 0});
  ShowMap();
  // Seen from the vertex, point 2, point 1 is due north and point 3 due east, so the turn is 90 to
  // the right or 270 to the left.
  Choose(7, PixelOf(100, 200));
  Tap(PixelOf(100, 100));
  Tap(PixelOf(200, 100));
  ASSERT_EQ(m_map.GetMessageLines().size(), 3U);
  EXPECT_TRUE(m_map.GetMessageLines()[1].startsWith("Right 90")) << m_map.GetMessageLines()[1].toStdString();
  EXPECT_TRUE(m_map.GetMessageLines()[1].contains("left 270")) << m_map.GetMessageLines()[1].toStdString();

  // Entry 13 takes away both the messages and the preview lines. It is in neither of the lists
  // that the first test expects.
  Choose(13, PixelOf(300, 300));
  EXPECT_TRUE(m_map.GetMessageLines().isEmpty());
  EXPECT_TRUE(m_map.GetPreviewItems().overlayLines.empty());
}

}  // namespace
}  // namespace corvane
