/*
 * Checks what a tap on the map picks and what the map then tells its host. The pick mask decides
 * which kinds of record count and whether a tap replaces the selection, toggles it or only
 * reports. The tests tap at or a few pixels beside known positions, then read the list of
 * notifications kept by the host and the map's selection. One test uses a host of its own, to see
 * that its live updates stop while a menu or a choice is open.
 */
#include <QWidget>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/dialog.h"
#include "map_fixture.h"

namespace corvane {
namespace {

using MapHost = test_map::MapHost<CMapCtrl>;

class MapPicking : public test_map::MapTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, before points go into its job. The tests compare picked
    // records with these by address.
    MapTest::SetUp();
    m_near = &m_job.AddPoint("1", {100, 100, 0});
    m_far = &m_job.AddPoint("2", {200, 200, 0});
  }
  CPointRecord* m_near = nullptr;
  CPointRecord* m_far = nullptr;
};

/// A screen with live read-outs, which should not run behind what the map asks the surveyor.
class UpdatingHost : public CDialogCE {
 public:
  UpdatingHost() : CDialogCE(DialogId{21881}) {}
  [[nodiscard]] bool IsUpdating() const override { return m_updating; }
  void StopUpdates() override { m_updating = false; }
  void StartUpdates() override { m_updating = true; }

  // Starts as true, as if the read-outs were already running; the map has to stop them and start
  // them again.
  bool m_updating = true;
};

TEST_F(MapPicking, TheHostsLiveUpdatesPauseWhileTheMapAsks) {
  // Point 3 lies exactly on point 1, so a tap there is ambiguous and the map has to ask.
  m_job.AddPoint("3", {100, 100, 0});
  UpdatingHost host;
  CMapCtrl map(&host);
  map.SetPickMask(map_pick::kPoints);
  map.SetContextMenu(true);
  test_map::Show(map);
  map.ZoomToExtents({0, 400, 400, 0});
  std::vector<bool> updating;
  platform::SetMenuDriver([&](platform::Menu&) -> std::optional<platform::ControlId> {
    updating.push_back(host.m_updating);
    // No entry is chosen, so the menu closes without starting a command and only the host's state
    // is recorded.
    return std::nullopt;
  });
  map.ShowContextMenu(map.GetView().WorldToDevice(300, 300));
  // The driver refers to local variables of this test, so it is taken away before they go out of
  // scope.
  platform::SetMenuDriver({});
  EXPECT_TRUE(host.m_updating) << "after the menu";
  test::Surveyor surveyor;
  // Registered before the click, since the choice opens while the click is being handled.
  // Cancelling it must also let the updates start again.
  surveyor.Expect(DialogId{21881}, [&] {
    updating.push_back(host.m_updating);
    surveyor.Cancel();
  });
  QTest::mouseClick(&map, Qt::LeftButton, {}, map.GetView().WorldToDevice(100, 100));
  test::Surveyor::Settle();
  EXPECT_THAT(updating, testing::ElementsAre(false, false)) << "the menu, then the choice between two points";
  EXPECT_TRUE(host.m_updating) << "after the choice";
}

TEST_F(MapPicking, PicksThePointUnderTheTapAndSelectsIt) {
  MapHost host;
  host.m_map.SetPickMask(map_pick::kPoints);
  // At a metre a pixel, and with pixels counted downwards, this taps five metres east and five
  // south of point 1.
  host.Tap(host.PixelOf(100, 100) + QPoint(5, 5));
  ASSERT_EQ(host.m_told.size(), 1U);
  EXPECT_EQ(host.m_told[0].code, CMapCtrl::PickCode::Point);
  EXPECT_EQ(host.m_told[0].record, m_near);
  EXPECT_TRUE(host.m_map.GetSelection().Contains(*m_near));

  host.Tap(host.PixelOf(200, 200) + QPoint(20, 0));
  ASSERT_EQ(host.m_told.size(), 2U) << "within the doubled square";
  EXPECT_EQ(host.m_told[1].record, m_far);
  EXPECT_FALSE(host.m_map.GetSelection().Contains(*m_near)) << "the last pick replaces the selection";

  // The nearest point, 2, is 100 away in each direction, so nothing is told and the count stays at
  // two.
  host.Tap(host.PixelOf(300, 300));
  EXPECT_EQ(host.m_told.size(), 2U) << "nothing there";
}

TEST_F(MapPicking, TogglesOrOnlyReportsAsTheMaskSays) {
  MapHost host;
  host.m_map.SetPickMask(map_pick::kPoints | map_pick::kToggle);
  host.Tap(host.PixelOf(100, 100));
  host.Tap(host.PixelOf(200, 200));
  EXPECT_EQ(host.m_map.GetSelection().GetCount(), 2);
  // The third tap takes point 1 out again and leaves point 2 selected.
  host.Tap(host.PixelOf(100, 100));
  EXPECT_FALSE(host.m_map.GetSelection().Contains(*m_near));

  host.m_map.SetPickMask(map_pick::kPoints | map_pick::kNotifyOnly);
  // The host is told of the point, but it does not join the selection.
  host.Tap(host.PixelOf(100, 100));
  EXPECT_EQ(host.m_told.back().record, m_near);
  EXPECT_FALSE(host.m_map.GetSelection().Contains(*m_near));
}

TEST_F(MapPicking, ReportsWhichPartOfALineWasTapped) {
  // The database takes over the polyline and returns a plain pointer to it, kept here for
  // comparison. It runs 1, 3, 2: east along north 100 to (300, 100), then back to (200, 200).
  CPolyRecord* line = m_job.GetRecordDatabase().AddRecord([&] {
    auto polyline = std::make_unique<CPolyRecord>(PolyKind::Polyline);
    polyline->AppendPoint(*m_near);
    polyline->AppendPoint(m_job.AddPoint("3", {300, 100, 0}));
    polyline->AppendPoint(*m_far);
    return polyline;
  }());
  MapHost host;
  host.m_map.SetPickMask(map_pick::kAlignments);
  host.Tap(host.PixelOf(200, 101));
  EXPECT_TRUE(host.m_told.empty()) << "a polyline, and only alignments may be picked";

  host.m_map.SetPickMask(map_pick::kPolylines);
  // The same tap as before, so only the mask makes the difference. It falls halfway along the
  // first segment, a metre off and far from either end.
  host.Tap(host.PixelOf(200, 101));
  ASSERT_EQ(host.m_told.size(), 1U);
  EXPECT_EQ(host.m_told[0].record, line);
  EXPECT_EQ(host.m_told[0].segment, 0);
  EXPECT_EQ(host.m_told[0].hitPart, CMapCtrl::HitPart::Segment);
  // Five metres short of the corner at (300, 100), but on the first segment, so the corner is
  // reported as the end of segment 0 and not as the start of segment 1.
  host.Tap(host.PixelOf(295, 100));
  EXPECT_EQ(host.m_told.back().hitPart, CMapCtrl::HitPart::EndVertex);
  EXPECT_EQ(host.m_told.back().segment, 0);
}

TEST_F(MapPicking, ReportsABareLocationWithThePickRadius) {
  MapHost host;
  host.m_map.SetPickMask(map_pick::kLocation);
  host.Tap(host.PixelOf(50, 300));
  ASSERT_EQ(host.m_told.size(), 1U);
  EXPECT_EQ(host.m_told[0].code, CMapCtrl::PickCode::Location);
  // A tap lands on a whole pixel, so the position can be read back only to about a metre at this
  // scale.
  EXPECT_NEAR(host.m_told[0].east, 50, 1.0);
  EXPECT_NEAR(host.m_told[0].north, 300, 1.0);
  EXPECT_NEAR(host.m_told[0].toleranceEast, 24.0, 1e-9) << "a metre a pixel";
}

TEST_F(MapPicking, SnapsToAMidpointWithAPointItMakesOnce) {
  CPolyRecord* line = m_job.GetRecordDatabase().AddRecord([&] {
    auto polyline = std::make_unique<CPolyRecord>(PolyKind::Polyline);
    polyline->AppendPoint(*m_near);
    polyline->AppendPoint(m_job.AddPoint("3", {300, 100, 0}));
    return polyline;
  }());
  ASSERT_NE(line, nullptr);
  MapHost host;
  host.m_map.SetPickMask(map_pick::kPoints);
  host.m_map.SetOfferSnapping(true);
  // The command is sent only if snapping is off, so the test goes on with it switched on in either
  // case.
  if (!host.m_map.IsSnapping()) host.m_map.SendCommand(platform::ControlId{33098});
  host.m_map.SetSnapType(SnapKind::Midpoint);
  // The line runs from (100, 100) to (300, 100), so its midpoint is (200, 100), 20 m from the tap.
  // The mask admits only points, yet the line can still be snapped to.
  host.Tap(host.PixelOf(180, 102));
  ASSERT_EQ(host.m_told.size(), 1U);
  const CPointRecord* made = AsPoint(host.m_told[0].record);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "$LM_1");
  EXPECT_THAT(made->GetGridLocation(), IsAt({200, 100, 0}, 1e-6));
  EXPECT_EQ(host.m_map.GetSnapType(), SnapKind::None) << "a snap clears the snap type";

  // The first snap cleared the type, so it has to be set again. This tap is on the other side of
  // the midpoint but leads to the same place.
  host.m_map.SetSnapType(SnapKind::Midpoint);
  host.Tap(host.PixelOf(220, 98));
  ASSERT_EQ(host.m_told.size(), 2U);
  EXPECT_EQ(host.m_told[1].record, made) << "the same place again reuses the point";
}

}  // namespace
}  // namespace corvane
