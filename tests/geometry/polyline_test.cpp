/*
 * Checks clipping, boxes, line constructions, polylines and the search tree against results that
 * can be worked out by hand, mostly on a square of side 10. The tree is instead compared with a
 * plain map that receives the same random insertions and deletions.
 */
#include <numbers>
#include <random>

#include "geometry/bounding_box.h"
#include "geometry/line_equation.h"
#include "geometry/point_matchers.h"
#include "geometry/search_tree.h"

namespace geometry {
namespace {

using std::numbers::pi;

const CPolyline kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

TEST(Rect, ClipsASegmentOrSaysThatItMisses) {
  const CRect2D rect(0, 10, 0, 10);
  CPoint2D start(-5, -5);
  CPoint2D end(15, 15);
  ASSERT_TRUE(rect.ClipSegment(start, end));
  EXPECT_THAT(start, IsAt(0, 0));
  EXPECT_THAT(end, IsAt(10, 10));

  // The bounding box of this segment overlaps the rectangle, but the segment passes the corner (0,
  // 10): at x = 0 it is already at y = 13.
  start = {-5, 8};
  end = {2, 15};
  EXPECT_FALSE(rect.ClipSegment(start, end));
}

TEST(BoundingBox, TestsAllowTheSharedTolerance) {
  const CBoundingBox box(10, 0, 0, 10);
  EXPECT_TRUE(box.Intersects({10.5, 20, 0, 10}) && box.Encloses(10.9, 5) && box.Inside(box));
  CBoundingBox::SetEpsilon(0);
  EXPECT_FALSE(box.Intersects({10.5, 20, 0, 10}) || box.Encloses(10.9, 5) || box.Inside(box));
  // The tolerance is shared by all boxes, so it is set back to the 1 that the first expectation
  // relies on.
  CBoundingBox::SetEpsilon(1);
}

TEST(Lines, GridSweepsBackAndForthAndEnvelopeFollowsTheLine) {
  // Lines follow at 10 - 4 = 6 and 10 - 8 = 2, the second reversed so that the path continues from
  // the nearer end. A spacing of 0 yields no points.
  ExpectVertices(BuildLinearGrid({0, 10}, {10, 10}, kSquare, 4), {{0, 6}, {10, 6}, {10, 2}, {0, 2}});
  ExpectVertices(BuildLinearGrid({0, 5}, {10, 5}, kSquare, 0), {});
  EXPECT_THAT(LineEquationEnvelop(LineEquationTwoPoints({0, 0}, {1, 1}), kSquare).value(),
              testing::ElementsAre(IsAt(15, 5), IsAt(5, -5), IsAt(-5, 5), IsAt(5, 15)));
}

TEST(Polyline, MeasuresAConcavePolygonAtGridCoordinates) {
  CPolyline ell{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  EXPECT_TRUE(ell.PointInPolygon({2, 8}) && ell.PointInPolygon({10, 2}));
  EXPECT_FALSE(ell.PointInPolygon({8, 8}) || ell.PointInPolygon({0, 2}));
  // Segment 3 runs from vertex 3 at (4, 4) to (4, 10), one unit from the point.
  EXPECT_EQ(ell.DistanceToClosestSegment({5, 8}).index, 3);
  EXPECT_DOUBLE_EQ(ell.DistanceTo({13, -4}), 5);
  EXPECT_EQ(ell.GetExtents().maxX, 10);

  ell.Move(500'000.123, 5'400'000.456, 0);
  // Products of these coordinates are near 2.7e12, where neighbouring doubles are about 0.0005
  // apart, so an area summed from them directly would miss the tolerance.
  EXPECT_NEAR(ell.GetArea(), 64, 1e-7);
  // The length 30 leaves out the closing side of 10, while the area treats the outline as closed.
  EXPECT_NEAR(ell.GetLength(), 30, 1e-7);
  EXPECT_DOUBLE_EQ(ell.GetExtents().maxX, 500'010.123);
}

TEST(Polyline, ExtentsFollowBulgesHoweverWild) {
  // The sagitta is the bulge times half the chord.
  for (const auto& [bulge, bottom, top] :
       {std::tuple{1.0, -5.0, 0.0}, {-1.0, 0.0, 5.0}, {0.5, -2.5, 0.0}, {std::nan(""), 0.0, 0.0}}) {
    CPolyline arc;
    arc.AddPoint({0, 0}, bulge);
    // No segment follows the last vertex, so its bulge of 3 must not affect the extents.
    arc.AddPoint({10, 0}, 3);
    EXPECT_NEAR(arc.GetExtents().minY, bottom, 1e-9);
    EXPECT_NEAR(arc.GetExtents().maxY, top, 1e-9);
    arc.SetBulgeFactorAt(0, 1e15);
    EXPECT_LT(arc.Flattened().GetNumPoints(), 1000);
  }
}

TEST(Polyline, DuplicatesCollapseButTwoVerticesStay) {
  CPolyline line{{0, 0}, {0.005, 0}, {0.009, 0}, {0.012, 0}, {5, 0}};
  // Vertices are measured from the last one kept: 0.005 and 0.009 are within 0.01 of 0, but 0.012
  // is not, although it is close to 0.009.
  EXPECT_TRUE(line.RemoveDuplicate(0.01));
  ExpectVertices(line, {{0, 0}, {0.012, 0}, {5, 0}});
  EXPECT_TRUE(line.RemoveDuplicate(100));
  ExpectVertices(line, {{0, 0}, {5, 0}});
}

TEST(Polyline, OffsetIsMitredInsideAndRoundedOutside) {
  const CPolyline corner{{0, 0}, {10, 0}, {10, 10}};
  const double diagonal = std::sqrt(0.5);
  ExpectVertices(corner.LineOffset(-1, pi / 4).value(), {{0, 1}, {9, 1}, {9, 10}});
  // The second argument limits the angle per step of the rounding: a turn of pi / 2 in steps of pi
  // / 4 adds one point between the arc's ends, and 0 adds none.
  ExpectVertices(corner.LineOffset(1, pi / 4).value(),
                 {{0, -1}, {10, -1}, {10 + diagonal, -diagonal}, {11, 0}, {11, 10}});
  ExpectVertices(corner.LineOffset(1, 0).value(), {{0, -1}, {10, -1}, {11, 0}, {11, 10}});
  ExpectVertices(kSquare.LineOffset(-1, pi / 4).value(), {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}});
  // Four strips of 10 by 1 add 40, and four quarter circles of radius 1 add pi.
  EXPECT_NEAR(kSquare.LineOffset(1, 0.001)->GetArea(), 100 + 40 + pi, 1e-5);
}

TEST(Polyline, ClippingJoinsAlongTheEdge) {
  const CRect2D rect(0, 10, 0, 10);
  ExpectVertices(CPolyline{{5, 5}, {15, 5}, {15, 8}, {5, 8}}.Clip(rect), {{5, 5}, {10, 5}, {10, 8}, {5, 8}});
  ExpectVertices(kSquare.Clip({20, 30, 0, 10}), {});
  EXPECT_DOUBLE_EQ(kSquare.Clip({5, 15, -5, 5}).GetArea(), 25);
}

TEST(SearchTree, MissesNothingThatBruteForceFindsWhileItGrowsAndShrinks) {
  std::mt19937 random(1);
  CSearchTree tree;
  std::map<ElementId, CRect2D> all;
  for (int round = 0; round < 2000; ++round) {
    std::uniform_real_distribution<double> place(-round - 1, round + 1);
    const auto someRect = [&] { return CRect2D::Around({place(random), place(random)}, random() % 40); };
    const ElementId id = random() % 500;
    if (round % 5 == 4) {
      EXPECT_EQ(tree.Delete(id), all.erase(id) == 1);
    } else {
      tree.AddElement(id, all[id] = someRect());
    }

    const CRect2D query = someRect();
    std::vector<ElementId> found;
    tree.Find(query, found);
    // The tree may return rectangles that merely lie near the query, but no deleted id and, as the
    // next line checks, without missing an overlap.
    for (const ElementId candidate : found) ASSERT_TRUE(all.contains(candidate));
    for (const auto& [wanted, rect] : all) ASSERT_TRUE(!rect.IsOverlap(query) || std::ranges::count(found, wanted) > 0);
  }

  std::vector<ElementId> nearby;
  tree.Find(CRect2D::Around({500, 500}, 1), nearby);
  EXPECT_LT(nearby.size(), all.size() / 10) << "the tree does not prune";
}

}  // namespace
}  // namespace geometry
