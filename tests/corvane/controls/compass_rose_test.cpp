/*
 * Checks the geometry that LayOutCompassRose gives for a size and a heading, first as plain
 * numbers and then as painted by CCompassCtrl. The drawing test lays out a rose at the control's
 * own size and heading and samples the grabbed picture at places taken from it, so it passes only
 * while painting and layout agree.
 */
#include "corvane/controls/compass/compass_rose.h"

#include <numbers>

#include <QImage>

#include "gtest/gtest.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;

QPoint Centroid(const QPolygon& polygon) {
  QPoint sum;
  // The sum is divided by the number of corners, so the polygon must not be empty.
  for (const QPoint& point : polygon) sum += point;
  return sum / polygon.size();
}

TEST(CompassRose, TheNorthMarkPointsWhereTheHeadingSays) {
  struct Case {
    double heading;
    QPoint towardsNorth;  // the direction from the centre to the north mark, in screen pixels
  };
  // Headings are radians counterclockwise from east, and screen y grows downwards. At 0 the user
  // faces east, so north lies to the left, {-1, 0}; at pi / 2 it lies straight up, {0, -1}.
  for (const Case& test : {Case{kPi / 2, {0, -1}}, Case{0, {-1, 0}}, Case{kPi, {1, 0}}, Case{3 * kPi / 2, {0, 1}}}) {
    const CompassRoseLayout rose = LayOutCompassRose({200, 200}, test.heading);
    const QPoint north = Centroid(rose.marks[CompassRoseLayout::North]) - rose.centre;
    const QPoint south = Centroid(rose.marks[CompassRoseLayout::South]) - rose.centre;
    // The direction is a unit vector, so the product is the mark's distance from the centre along
    // it, in pixels.
    EXPECT_GT(QPoint::dotProduct(north, test.towardsNorth), 50) << test.heading;
    EXPECT_EQ(north, -south) << test.heading;
    // The needle stands up whatever the heading.
    EXPECT_EQ(rose.needle.front().x(), rose.centre.x());
    EXPECT_LT(rose.needle.front().y(), rose.centre.y());
  }
}

TEST(CompassRose, TheRoseIsASquareInTheMiddleOfTheShorterSide) {
  const CompassRoseLayout wide = LayOutCompassRose({300, 100}, kPi / 2);
  EXPECT_NEAR(wide.centre.x(), 150, 1);
  EXPECT_NEAR(wide.centre.y(), 50, 1);
  EXPECT_NEAR(wide.outerRing.width(), 100, 2);
  EXPECT_EQ(wide.outerRing.width(), wide.outerRing.height());
  EXPECT_TRUE(QRect(0, 0, 300, 100).contains(wide.outerRing));

  // Too small for its own proportions, the needle keeps a length that can be seen.
  const CompassRoseLayout tiny = LayOutCompassRose({12, 12}, kPi / 2);
  // Half of the side is only 6 pixels, so a needle of 10 reaches beyond the square.
  EXPECT_EQ(tiny.centre.y() - tiny.needle.front().y(), 10);
}

TEST(CompassRose, IsDrawnWithAYellowNorthMarkUnderARedNeedle) {
  CCompassCtrl compass;
  compass.resize(200, 200);
  EXPECT_TRUE(compass.SetHeading(0));
  const QImage picture = compass.grab().toImage();
  const CompassRoseLayout rose = LayOutCompassRose(compass.size(), 0);
  // At heading 0 the north mark lies left of the centre, clear of the upright needle.
  EXPECT_EQ(picture.pixelColor(Centroid(rose.marks[CompassRoseLayout::North])), QColor(255, 255, 0));
  EXPECT_EQ(picture.pixelColor(Centroid(rose.marks[CompassRoseLayout::East])), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(rose.centre + QPoint(0, -rose.needle.boundingRect().height() / 2)), QColor(255, 0, 0));
}

}  // namespace
}  // namespace corvane
