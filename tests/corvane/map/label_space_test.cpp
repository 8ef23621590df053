#include "corvane/map/label_space.h"

#include <climits>
#include <random>
#include <vector>

#include <QRegion>

#include "support/test_kit.h"

namespace corvane {
namespace {

/// Whether two rectangles share a pixel, worked out pixel range by pixel range.
bool SharePixel(const QRect& first, const QRect& second) {
  if (!first.isValid() || !second.isValid()) return false;
  return std::max(first.left(), second.left()) <= std::min(first.right(), second.right()) &&
         std::max(first.top(), second.top()) <= std::min(first.bottom(), second.bottom());
}

bool AnyHeldShares(const std::vector<QRect>& held, const QRect& rect) {
  return std::ranges::any_of(held, [&](const QRect& box) { return SharePixel(box, rect); });
}

TEST(LabelSpace, FindsEveryBoxThatSharesAPixelWhereverItLies) {
  // Boxes and probes over a picture and well past its edges, some far enough away to lie outside the bits, in groups
  // that each start afresh.
  std::mt19937 random(20270103);
  std::uniform_int_distribution<int> near(-400, 1300);
  std::uniform_int_distribution<int> far(-20000, 20000);
  std::uniform_int_distribution<int> side(1, 70);
  std::uniform_int_distribution<int> chance(0, 19);
  const auto someRect = [&] {
    const bool isFar = chance(random) == 0;
    return QRect(isFar ? far(random) : near(random), isFar ? far(random) : near(random), side(random),
                 side(random) / 3 + 1);
  };
  LabelSpace space;
  for (int group = 0; group < 4; ++group) {
    space.Clear();
    std::vector<QRect> held;
    int agreedTaken = 0;
    for (int step = 0; step < 3000; ++step) {
      const QRect probe = someRect();
      const bool expected = AnyHeldShares(held, probe);
      ASSERT_EQ(space.Intersects(probe), expected) << "group " << group << " step " << step;
      agreedTaken += expected ? 1 : 0;
      if (!expected) {
        space.Add(QRegion(probe));
        held.push_back(probe);
      }
    }
    EXPECT_GT(agreedTaken, 100) << "the probes must meet held boxes often enough to test the bits";
  }
}

TEST(LabelSpace, BoxesThatOnlyTouchOrHoldNoPixelDoNotIntersect) {
  LabelSpace space;
  EXPECT_FALSE(space.Intersects(QRect(0, 0, 10, 10))) << "nothing held";
  space.Add(QRegion(QRect(100, 100, 10, 10)));  // pixels 100 to 109
  const struct {
    QRect probe;
    bool intersects;
  } cases[] = {
      {QRect(110, 100, 5, 5), false},          // beside the right edge
      {QRect(109, 109, 1, 1), true},           // the last pixel
      {QRect(90, 90, 10, 10), false},          // touching the top left corner from outside
      {QRect(90, 90, 11, 11), true},           // overlapping it by one pixel
      {QRect(105, 105, 0, 0), false},          // no size
      {QRect(105, 105, -3, 4), false},         // turned inside out
      {QRect(-100000, 105, 200200, 1), true},  // a strip across everything
      {QRect(INT_MAX - 10, INT_MAX - 10, 5, 5), false},
  };
  for (const auto& [probe, intersects] : cases)
    EXPECT_EQ(space.Intersects(probe), intersects) << probe.x() << "," << probe.y();

  space.Add(QRegion(QRect(INT_MAX - 10, INT_MAX - 10, 5, 5)));
  EXPECT_TRUE(space.Intersects(QRect(INT_MAX - 8, INT_MAX - 8, 1, 1))) << "a box at the end of the integers";
  EXPECT_TRUE(space.Intersects(QRect(100, 100, 1, 1))) << "and those near the picture kept";
  space.Clear();
  EXPECT_FALSE(space.Intersects(QRect(100, 100, 1, 1)));
  EXPECT_FALSE(space.Intersects(QRect(INT_MAX - 8, INT_MAX - 8, 1, 1)));
}

TEST(LabelSpace, TheFirstBoxMayLieAtEitherEndOfTheIntegers) {
  // The area grows round the first box by a margin, which must stop at the ends of the integers.
  for (const QRect& box : {QRect(INT_MAX - 10, INT_MAX - 10, 5, 5), QRect(INT_MIN + 10, INT_MIN + 10, 5, 5),
                           QRect(INT_MIN + 10, INT_MAX - 10, 5, 5)}) {
    LabelSpace space;
    space.Add(QRegion(box));
    EXPECT_TRUE(space.Intersects(QRect(box.center(), QSize(1, 1)))) << box.x() << "," << box.y();
    EXPECT_FALSE(space.Intersects(box.translated(box.width(), 0))) << box.x() << "," << box.y();
    space.Add(QRegion(QRect(100, 100, 10, 10)));
    EXPECT_TRUE(space.Intersects(QRect(105, 105, 1, 1))) << box.x() << "," << box.y();
  }
}

}  // namespace
}  // namespace corvane
