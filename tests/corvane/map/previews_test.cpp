/*
 * Exercises the temporary objects that a map draws over its job: how they are found and removed,
 * how they set the zoom, and how they stand in for the job's own drawing of a point. The tests add
 * previews through the map's methods and read them back from its preview lists, its view window or
 * a grabbed picture. The later ones click a small map held by a host widget and inspect the larger
 * map in the dialog that opens; those checks are handed over before the click.
 */
#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "map_fixture.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using test_map::Show;

using MapPreviews = test_map::MapTest;

TEST_F(MapPreviews, FindLocationsByTheirFirstLabelAndPointsByTheirRecord) {
  CMapCtrl map;
  map.AddPreviewLocation({1, 1}, {});
  map.AddPreviewLocationWithText({2, 2}, "A", "first", {});
  map.AddPreviewLocationWithLabel({3, 3}, "a", {});
  // The labels are now empty, "A" and "a". This takes "A" and leaves the empty one and "a";
  // removing the empty label then leaves "a" alone.
  EXPECT_TRUE(map.RemovePreviewLocationByLabel("a"));
  ASSERT_EQ(map.GetPreviewItems().locations.size(), 2U);
  EXPECT_EQ(map.GetPreviewItems().locations[1]->m_strLabel1, "a") << "the first match only, ignoring case";
  EXPECT_TRUE(map.RemovePreviewLocationByLabel("")) << "the empty label is a label too";
  EXPECT_EQ(map.GetPreviewItems().locations.front()->m_strLabel1, "a");
  EXPECT_FALSE(map.RemovePreviewLocationByLabel("B"));

  CPointRecord& point = m_job.AddPoint("7", {10, 10, 0});
  map.AddPreviewPoint(point);
  // The overload that takes a pointer hands the record to the preview, while the one that takes a
  // reference leaves it with the job. With the next line the list is 7, 8, 7, so removing record 7
  // takes two and leaves the owned one.
  map.AddPreviewPoint(std::make_unique<CTemporaryPointRecord>("8", "", CLocation(5, 5)));
  map.AddPreviewPoint(point, IconId{151});
  EXPECT_TRUE(map.SetPreviewPointIcon(IconId{1758}, "7"));
  EXPECT_EQ(map.GetPreviewItems().points.front()->m_icon, IconId{1758});
  EXPECT_EQ(map.RemovePreviewPoint(point), 2) << "every preview of the record";
  ASSERT_EQ(map.GetPreviewItems().points.size(), 1U);
  EXPECT_TRUE(map.GetPreviewItems().points.front()->OwnsRecord());
  EXPECT_FALSE(m_job.GetPointDatabase().FindPointByName("8")) << "a preview's own point stays out of the job";
}

TEST_F(MapPreviews, ZoomToTheirExtentsWithAMarginLeavingOutInfiniteLines) {
  CPreviewMapCtrl map;
  Show(map);
  map.AddPreviewInfiniteLine({500, 500}, 0.3, true, 0, 1);
  PlanExtents extents;
  map.GetPreviewExtents(extents);
  EXPECT_TRUE(extents.IsEmpty());

  map.AddPreviewLocation({100, 200}, {});
  map.ZoomToPreviewExtents(false);
  EXPECT_NEAR(map.GetView().GetWindow().Width(), 2.6, 1e-9) << "a unit either side, then 15 per cent of 2";
  EXPECT_NEAR(map.GetView().GetWindow().Height(), 2.6, 1e-9);

  map.ClearPreviewAndRedraw(true);
  map.AddPreviewPoint(std::make_unique<CTemporaryPointRecord>("1", "", CLocation(0, 0)));
  map.AddPreviewPoint(std::make_unique<CTemporaryPointRecord>("2", "", CLocation(100, 0)));
  map.ZoomToPreviewExtents(false);
  // The 100 between the points gains 15 at each side. The height is nil, so it is first opened to
  // 2 and then gains 0.3 at each side.
  EXPECT_NEAR(map.GetView().GetWindow().Width(), 130, 1e-9);
  EXPECT_NEAR(map.GetView().GetWindow().Height(), 2.6, 1e-9);
}

TEST_F(MapPreviews, ZoomToTheMapsSurfacesWhenTheyHaveNone) {
  const auto ground = test_map::SquareSurface(100, 200);
  const auto design = test_map::SquareSurface(130, 200);
  CPreviewMapCtrl map;
  Show(map);
  map.SetSurface(ground.get());
  map.ZoomToPreviewExtents(false);
  EXPECT_NEAR(map.GetView().GetWindow().Width(), 13, 1e-9) << "10, and 15 per cent either side";
  // The square runs from 100 to 110 east, and 15 per cent of 10 is 1.5, so the west edge is 100 -
  // 1.5.
  EXPECT_NEAR(map.GetView().GetWindow().west, 98.5, 1e-9);

  map.SetCompareSurface(design.get());
  map.ZoomToPreviewExtents(false);
  EXPECT_NEAR(map.GetView().GetWindow().Width(), 52, 1e-9) << "both surfaces: 40 and 15 per cent either side";
  PlanExtents extents;
  map.GetDataExtents(extents);
  EXPECT_DOUBLE_EQ(extents.maxEasting, 140);
  EXPECT_DOUBLE_EQ(extents.minNorthing, 200);
  test_map::WaitUntilDrawn(map);
  const QImage picture = test_map::PictureOf(map, "map-two-surfaces");
  const QPoint diagonal = map.GetView().WorldToDevice(105, 205);
  EXPECT_TRUE(test_map::HasInk(picture, QRect(diagonal - QPoint(2, 2), QSize(5, 5)))) << "the first surface's diagonal";
  // This point lies on the square's other diagonal, from (100, 210) to (110, 200). Blank here,
  // with ink at the centre, shows that the edge drawn runs from (100, 200) to (110, 210).
  const QPoint inside = map.GetView().WorldToDevice(108, 202);
  EXPECT_FALSE(test_map::HasInk(picture, QRect(inside - QPoint(2, 2), QSize(5, 5))));

  map.AddPreviewLocation({0, 0}, {});
  map.ZoomToPreviewExtents(false);
  EXPECT_NEAR(map.GetView().GetWindow().Width(), 2.6, 1e-9) << "previews come before the surfaces";
}

TEST_F(MapPreviews, AddGradeRaysFromTheEndOfATemplate) {
  CMapCtrl map;
  map.AddPreviewSetWithGrades(nullptr, 0, 1, /*toTheLeft=*/true, kUnset, 0.0, 2.0);
  ASSERT_EQ(map.GetPreviewItems().infiniteLines.size(), 1U) << "grade B unset: only grade A";
  const CPreviewInfiniteLine& ray = *map.GetPreviewItems().infiniteLines.front();
  EXPECT_THAT(ray.m_origin, IsAt({0, 0, 0}));
  // Pi and -pi are one direction, so the sign is dropped.
  EXPECT_NEAR(std::abs(ray.m_dDirection), std::numbers::pi, 1e-12) << "a level grade to the left points back";
  EXPECT_FALSE(ray.m_bBothWays);

  CMapCtrl other;
  // A null template starts the set at the origin. The last argument is the length of a level run,
  // so 3 ends it at (3, 0), where the second ray begins. Its -50 per cent falls 0.5 for each 1
  // across, hence atan2(-0.5, 1).
  other.AddPreviewSetWithGrades(nullptr, 0, 1, false, -50.0, 2.0, 3.0);
  ASSERT_EQ(other.GetPreviewItems().lines.size(), 1U);
  EXPECT_THAT(other.GetPreviewItems().lines.front()->m_pSegment->GetEndLocation(), IsAt({3, 0, 0}));
  ASSERT_EQ(other.GetPreviewItems().infiniteLines.size(), 2U);
  EXPECT_THAT(other.GetPreviewItems().infiniteLines.back()->m_origin, IsAt({3, 0, 0}));
  EXPECT_NEAR(other.GetPreviewItems().infiniteLines.back()->m_dDirection, std::atan2(-0.5, 1), 1e-12);

  CMapCtrl noRun;
  noRun.AddPreviewSetWithGrades(nullptr, 0, 1, false, 1.0, 2.0, 0.0);
  EXPECT_TRUE(noRun.GetPreviewItems().lines.empty());
}

TEST_F(MapPreviews, ProfileMapsHoldTheirExaggerationWithinLimitsAndHandItOn) {
  {
    CPreviewMapCtrl fixed;
    // The limits are 1 and 25: 0.5 is lifted to 1, 40 is cut to 25, and a raise at the top changes
    // nothing.
    fixed.SetFixedScale(0.5);
    EXPECT_EQ(fixed.GetExaggeration(), 1.0);
    fixed.SetFixedScale(40);
    EXPECT_EQ(fixed.GetExaggeration(), 25.0);
    EXPECT_EQ(fixed.GetView().GetExaggeration(), 25.0);
    fixed.RaiseExaggeration();
    EXPECT_EQ(fixed.GetExaggeration(), 25.0);
  }
  EXPECT_EQ(GetMapViewState().profileExaggeration, 1.0) << "a fixed exaggeration is not handed on";
  {
    CPreviewMapCtrl linked;
    linked.LinkToDocumentScale(true);
    EXPECT_TRUE(linked.IsProfileView());
    // Steps are of one: up twice from 1 gives 3, and of the three steps down the last finds the
    // limit of 1. The four raises below then leave 5, which the next map takes up after this one
    // is gone.
    linked.RaiseExaggeration();
    linked.RaiseExaggeration();
    EXPECT_EQ(linked.GetExaggeration(), 3.0);
    linked.LowerExaggeration();
    linked.LowerExaggeration();
    linked.LowerExaggeration();
    EXPECT_EQ(linked.GetExaggeration(), 1.0);
    for (int step = 0; step < 4; ++step) linked.RaiseExaggeration();
  }
  CPreviewMapCtrl next;
  next.LinkToDocumentScale(false);
  EXPECT_EQ(next.GetExaggeration(), 5.0);
  EXPECT_EQ(next.GetView().GetExaggeration(), 5.0);
}

TEST_F(MapPreviews, LeaveOutTheJobsOwnDrawingOfAPointThatTheyShow) {
  CPointRecord& shown = m_job.AddPoint("1", {0, 0, 0});
  CPointRecord& other = m_job.AddPoint("2", {5, 5, 0});
  CPreviewMapCtrl map;
  map.AddPreviewPoint(shown);
  // The record still passes the filter; it is left out only because a preview stands for it, so
  // that the point is not drawn twice.
  EXPECT_FALSE(map.IsRecordShown(shown));
  EXPECT_TRUE(map.IsRecordInFilter(shown));
  EXPECT_TRUE(map.IsRecordShown(other));
}

/// The row that holds a small map, which allows the larger one.
class MiniMapHost : public QWidget, public platform::Window {
 public:
  MiniMapHost() : Window(this) {
    Attach();
    // The answer is read from the member at each message, so a test can change it after the host
    // is built.
    OnMessage(platform::MessageId{42792}, [this] { return m_allow ? 1 : 0; });
    m_map.setParent(this);
    m_map.Attach(*this, platform::ControlId{100});
    resize(200, 150);
    m_map.resize(200, 150);
    show();
    test_map::WaitUntilDrawn(m_map);
  }
  // The map is both a member and a Qt child of the host. Members are destroyed before the base
  // class, so the map leaves its parent's list before QWidget deletes the children that remain.
  CMiniPreviewMapCtrl m_map;
  bool m_allow = true;
};

TEST_F(MapPreviews, ShowInALargerDialogThatSharesThem) {
  MiniMapHost host;
  auto segment = std::make_unique<CLineSegment>(CLocation(0, 0), CLocation(10, 10));
  const CSegment* line = segment.get();
  host.m_map.AddPreviewLine(std::move(segment), 0, 1, true);
  host.m_map.AddPreviewLocationWithLabel({5, 0}, "A", {});
  test::Surveyor surveyor;
  surveyor.Expect(DialogId{1865}, [&] {
    EXPECT_TRUE(surveyor.Title().endsWith(" - Test")) << "the job's name";
    auto& large = dynamic_cast<CPreviewMapCtrl&>(surveyor.Find(ControlId{469})->Widget());
    // The line spans 0 to 10 and the location at (5, 0) adds nothing to that, so the width is 10
    // with 15 per cent on both sides.
    EXPECT_NEAR(large.GetView().GetWindow().Width(), 10 * 1.3, 1e-9);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return large.IsUpToDate(); }));
    const QImage picture = test_map::PictureOf(large, "map_preview_dialog");
    const QPoint middle = large.GetView().WorldToDevice(5, 5);
    EXPECT_TRUE(test_map::HasInk(picture, QRect(middle - QPoint(1, 1), QSize(3, 3)))) << "the shared line";
    // Clearing the large map must drop only its share: the small map's segment is compared by
    // address after the dialog closes.
    large.ClearPreviewAndRedraw(true);
    surveyor.Click(platform::kIdCancel);
  });
  QTest::mouseClick(&host.m_map, Qt::LeftButton, {}, {100, 75});
  test::Surveyor::Settle();
  ASSERT_EQ(host.m_map.GetPreviewItems().lines.size(), 1U) << "the small map keeps its objects";
  EXPECT_EQ(host.m_map.GetPreviewItems().lines.front()->m_pSegment, line);
}

TEST_F(MapPreviews, OpenTheSmallMapsObjectsLargeOnATap) {
  MiniMapHost host;
  host.m_map.AddPreviewLocationWithLabel({10, 10}, "A", {});
  test::Surveyor surveyor;
  surveyor.Expect(DialogId{1865}, [&] {
    auto* large = dynamic_cast<CPreviewMapCtrl*>(&surveyor.Find(ControlId{469})->Widget());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->GetPreviewItems().locations.size(), 1U);
    surveyor.Click(platform::kIdCancel);
  });
  QTest::mouseClick(&host.m_map, Qt::LeftButton, {}, {100, 75});
  test::Surveyor::Settle();
  EXPECT_EQ(host.m_map.GetPreviewItems().locations.size(), 1U) << "the small map keeps its own";

  host.m_allow = false;
  QTest::mouseClick(&host.m_map, Qt::LeftButton, {}, {100, 75});
  test::Surveyor::Settle();
  EXPECT_FALSE(surveyor.IsOpen(DialogId{1865})) << "the row refused";
}

TEST_F(MapPreviews, OpenTheSmallMapsSurfaceLargeWithIt) {
  // As the surface prompter shows the surface chosen, with no preview objects.
  const std::unique_ptr<CDtm> surface = test_map::SquareSurface(500, 700);
  MiniMapHost host;
  host.m_map.SetSurface(surface.get());
  test::Surveyor surveyor;
  surveyor.Expect(DialogId{1865}, [&] {
    auto* large = dynamic_cast<CPreviewMapCtrl*>(&surveyor.Find(ControlId{469})->Widget());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->GetSurface(), surface.get());
    const WorldWindow& shown = large->GetViewExtents();
    // Only containment is asked, as the margin and the window's shape may widen the view beyond
    // the 10 by 10 square.
    EXPECT_TRUE(shown.west <= 500 && shown.east >= 510 && shown.south <= 700 && shown.north >= 710)
        << "the large map opens on the surface";
    surveyor.Click(platform::kIdCancel);
  });
  QTest::mouseClick(&host.m_map, Qt::LeftButton, {}, {100, 75});
  test::Surveyor::Settle();
}

}  // namespace
}  // namespace corvane
