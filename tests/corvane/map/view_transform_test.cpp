/*
 * Checks the conversion between grid coordinates and device pixels. SetView fits a window, given
 * as west, east, north, south, into the device rectangle with one scale for both axes. The other
 * calls, from WorldToDevice to the clipping, then work from that scale, so SetView has to come
 * first.
 */
#include "corvane/map/view_transform.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

const platform::CRect kDevice{0, 0, 200, 100};

TEST(ViewTransform, FitsTheWholeWindowAndShowsMoreOfTheOtherAxis) {
  CViewTransform view;
  EXPECT_FALSE(view.IsSet());
  view.SetView(kDevice, 1000, 1100, 2100, 2000);  // 100 by 100 into 200 by 100 pixels
  ASSERT_TRUE(view.IsSet());
  // Height allows one pixel per unit and width two, and the smaller scale wins. The 200 pixels
  // then show 200 units, which puts 50 extra on either side: 950 to 1150.
  EXPECT_DOUBLE_EQ(view.GetScaleX(), 1.0);
  EXPECT_DOUBLE_EQ(view.GetScaleY(), -1.0);
  EXPECT_DOUBLE_EQ(view.GetMinEast(), 1000) << "the window asked for";
  EXPECT_DOUBLE_EQ(view.GetVisibleWindow().west, 950);
  EXPECT_DOUBLE_EQ(view.GetVisibleWindow().east, 1150);
  EXPECT_DOUBLE_EQ(view.GetVisibleWindow().north, 2100);
  EXPECT_EQ(view.WorldToDevice(1050, 2050), QPoint(100, 50));
  EXPECT_EQ(view.WorldToDevice(950, 2100), QPoint(0, 0)) << "north is up";
  const auto [east, north] = view.DeviceToWorld(QPoint(200, 100));
  EXPECT_DOUBLE_EQ(east, 1150);
  EXPECT_DOUBLE_EQ(north, 2000);
}

TEST(ViewTransform, RoundsExactHalvesDownwards) {
  CViewTransform view;
  view.SetView(kDevice, 0, 200, 100, 0);
  EXPECT_EQ(view.WorldToDevice(100.5, 50), QPoint(100, 50));
  EXPECT_EQ(view.WorldToDevice(100.51, 50), QPoint(101, 50));
  EXPECT_EQ(view.WorldToDevice(99.5, 50), QPoint(99, 50));
  // 49.5 north is 50.5 pixels down from the top edge at 100, and that half goes down to 50.
  EXPECT_EQ(view.WorldToDevice(100, 49.5), QPoint(100, 50)) << "y grows downwards, so half a unit north is -0.5";
}

TEST(ViewTransform, KeepsExtentsWithinTheirLimits) {
  CViewTransform view;
  // Only 0.02 high, which is below the smallest extent. The middle in east must remain (10 +
  // 10.045) / 2 = 10.0225.
  view.SetView(kDevice, 10, 10.045, 5.02, 5);
  EXPECT_NEAR(view.GetMaxNorth() - view.GetMinNorth(), CViewTransform::kSmallestExtent, 1e-12);
  EXPECT_NEAR((view.GetMinEast() + view.GetMaxEast()) / 2, 10.0225, 1e-12) << "widened about its middle";
  view.SetView(kDevice, -1e10, 1e10, 1e10, -1e10);
  EXPECT_NEAR(view.GetMaxNorth() - view.GetMinNorth(), CViewTransform::kLargestExtent, 1e-3);
}

TEST(ViewTransform, ClipsSegmentsToTheDeviceAndItsMargin) {
  CViewTransform view;
  view.SetView(kDevice, 0, 200, 100, 0);
  const auto across = view.ClipSegmentToDevice(-1000, 50, 1000, 50);
  ASSERT_TRUE(across.has_value());
  // The device is 200 wide and the margin 10 pixels, so the line is cut at -10 and 210.
  EXPECT_EQ(across->first, QPoint(-10, 50));
  EXPECT_EQ(across->second, QPoint(210, 50));
  EXPECT_FALSE(view.ClipSegmentToDevice(-1000, 500, 1000, 500).has_value()) << "beside the view";
  // This segment lies between 130 and 150 pixels down, beyond the lower edge at 100 and its
  // margin.
  EXPECT_FALSE(view.ClipSegmentToDevice(-50, -50, 300, -30).has_value());
  const auto inside = view.ClipSegmentToDevice(10, 10, 20, 20);
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(inside->first, QPoint(10, 90));
}

TEST(ViewTransform, StretchesProfilesByTheExaggeration) {
  CViewTransform view;
  // Set before the view, because the fit takes it into account. Here 100 units across and 10 * 5 =
  // 50 up both allow 2 pixels per unit, so the scales are 2 and -10.
  view.SetExaggeration(5);
  view.SetView(kDevice, 0, 100, 10, 0);
  EXPECT_DOUBLE_EQ(view.GetScaleY(), 5 * -view.GetScaleX());
  EXPECT_LE(view.GetVisibleWindow().south, 0.0);
  EXPECT_GE(view.GetVisibleWindow().north, 10.0) << "the whole height still fits";
}

}  // namespace
}  // namespace corvane
