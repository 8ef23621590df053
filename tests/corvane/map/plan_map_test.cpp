/*
 * Checks the plan map, which keeps its own ordered selection of points, segments and corners. The
 * kinds given to the host decide what a tap can pick, and the pick mask decides whether picks
 * toggle or are held to two. The shared job has a polyline through points 1, 2 and 3 and a fourth
 * point away from it. The tests tap world positions or drag a box, then compare the plan selection
 * with what the host was last told.
 */
#include <QWidget>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/plan_map_ctrl.h"
#include "map_fixture.h"

namespace corvane {
namespace {

/// A plan map in a window, which keeps what it is told.
class PlanHost : public test_map::MapHost<CPlanMapCtrl> {
 public:
  explicit PlanHost(int kinds) : MapHost(kinds, true) {}
};

class PlanMap : public test_map::MapTest {
 protected:
  // Segment 0 runs from 1 to 2 and segment 1 from 2 to 3. Point 4 belongs to no line, so a tap on
  // it can only mean the point.
  void SetUp() override {
    MapTest::SetUp();
    m_a = &m_job.AddPoint("1", {100, 100, 0});
    m_b = &m_job.AddPoint("2", {200, 100, 0});
    m_c = &m_job.AddPoint("3", {200, 200, 0});
    m_job.AddPoint("4", {300, 300, 0});
    auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
    for (CPointRecord* point : {m_a, m_b, m_c}) line->AppendPoint(*point);
    m_line = m_job.GetRecordDatabase().AddRecord(std::move(line));
  }
  CPointRecord* m_a = nullptr;
  CPointRecord* m_b = nullptr;
  CPointRecord* m_c = nullptr;
  CPolyRecord* m_line = nullptr;
};

TEST_F(PlanMap, TogglesPointsAndPrefersThemToSegments) {
  PlanHost host(CPlanMapCtrl::kPickPoints | CPlanMapCtrl::kPickSegments);
  // Segment 1-2 starts at this spot too, so the tap also shows that the point wins.
  host.Tap(100, 100);
  host.Tap(300, 300);
  EXPECT_EQ(host.m_map.GetPlanSelection().GetCount(), 2);
  host.Tap(100, 100);
  ASSERT_EQ(host.m_map.GetPlanSelection().GetCount(), 1);
  EXPECT_EQ(host.m_map.GetPlanSelection()[0].GetTitle(), "4");
  EXPECT_EQ(host.m_told.size(), 3U) << "every toggle is told, the one that took it out too";

  // Halfway between points 1 and 2, 50 m from each, so only the segment is within reach. It joins
  // the selection behind point 4.
  host.Tap(150, 100);
  ASSERT_EQ(host.m_map.GetPlanSelection().GetCount(), 2);
  EXPECT_EQ(host.m_map.GetPlanSelection()[1].GetKind(), CPlanSelection::Kind::Segment);
  EXPECT_EQ(host.m_told.back().hitPart, CMapCtrl::HitPart::Segment);
}

TEST_F(PlanMap, ReportsTheLastCornerAsTheEndOfTheLastSegment) {
  PlanHost host(CPlanMapCtrl::kPickCorners);
  host.Tap(200, 200);
  ASSERT_EQ(host.m_told.size(), 1U);
  EXPECT_EQ(host.m_told[0].record, m_line);
  // No segment starts at point 3, so the last corner can only be given as the end of segment 1.
  EXPECT_EQ(host.m_told[0].segment, 1);
  EXPECT_EQ(host.m_told[0].hitPart, CMapCtrl::HitPart::EndVertex);
  host.Tap(200, 100);
  EXPECT_EQ(host.m_map.GetPlanSelection().GetCount(), 2) << "the shared vertex is one corner, the second's start";
  EXPECT_EQ(host.m_told.back().segment, 1);
  EXPECT_EQ(host.m_told.back().hitPart, CMapCtrl::HitPart::StartVertex);
}

TEST_F(PlanMap, KeepsAtMostTwoPicksAndDragsOnlyWhenToggling) {
  PlanHost host(CPlanMapCtrl::kPickPoints);
  host.m_map.SetPickMask(map_pick::kAtMostTwo | map_pick::kAnyRecord);
  host.Tap(100, 100);
  host.Tap(200, 100);
  host.Tap(200, 200);
  ASSERT_EQ(host.m_map.GetPlanSelection().GetCount(), 2);
  // The third pick pushes out the oldest, point 1, and the other two move up in order.
  EXPECT_EQ(host.m_map.GetPlanSelection()[0].GetTitle(), "2");
  EXPECT_EQ(host.m_map.GetPlanSelection()[1].GetTitle(), "3");

  // Arms the box for the next drag. From (50, 350) to (350, 50) it takes in all four points.
  host.m_map.SendCommand(platform::ControlId{33252});
  const QPoint from = host.m_map.GetView().WorldToDevice(50, 350);
  const QPoint to = host.m_map.GetView().WorldToDevice(350, 50);
  QTest::mousePress(&host.m_map, Qt::LeftButton, {}, from);
  // A first short move takes the pointer well beyond what would still pass for a tap, before the
  // jump to the far corner.
  QTest::mouseMove(&host.m_map, from + QPoint(20, 20));
  QTest::mouseMove(&host.m_map, to);
  QTest::mouseRelease(&host.m_map, Qt::LeftButton, {}, to);
  EXPECT_EQ(host.m_map.GetPlanSelection().GetCount(), 2) << "a box selects only in toggle mode";

  host.m_map.SetPickMask(map_pick::kToggle | map_pick::kAnyRecord);
  // The box is armed anew for this drag, now that the mask allows toggling.
  host.m_map.SendCommand(platform::ControlId{33252});
  QTest::mousePress(&host.m_map, Qt::LeftButton, {}, from);
  QTest::mouseMove(&host.m_map, from + QPoint(20, 20));
  QTest::mouseMove(&host.m_map, to);
  QTest::mouseRelease(&host.m_map, Qt::LeftButton, {}, to);
  // The four points in the box make up the count. The polyline's segments add nothing, because
  // this host picks points only.
  EXPECT_EQ(host.m_map.GetPlanSelection().GetCount(), 4);
  EXPECT_EQ(host.m_told.back().code, CMapCtrl::PickCode::SelectionChanged);

  // Clearing has a code of its own, so the host can tell an emptied selection from a changed one.
  host.m_map.SendCommand(platform::ControlId{33251});
  EXPECT_TRUE(host.m_map.GetPlanSelection().IsEmpty());
  EXPECT_EQ(host.m_told.back().code, CMapCtrl::PickCode::SelectionCleared);
}

}  // namespace
}  // namespace corvane
