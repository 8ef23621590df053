/*
 * Holds the spatial indexes for points, segments and surface edges to what a plain search through
 * everything finds. Points reach the map index when the job adds them, when Build takes the whole
 * job, and through UpdatePoint after their coordinates were changed in the reduction record;
 * removal from the job takes them out. The random tests mix these paths and compare sets, while
 * the small ones fix the order of results, far-off points and the behaviour under a hold.
 * Rectangles are given by their top-left and bottom-right corners, with y growing to the north.
 */
#include <algorithm>
#include <numbers>
#include <random>
#include <ranges>
#include <set>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/jobdata/spatial/spatial_dtm_line_list.h"
#include "corvane/jobdata/spatial/spatial_polyline_list.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Whole metres, so that many locations fall on the edges of cells and of rectangles.
class RandomLocations {
 public:
  // The factor 1.0 turns the integers into doubles, which braces would refuse to do implicitly.
  // Within braces x is drawn before y.
  CLocation Next() { return {m_metres(m_random) * 1.0, m_metres(m_random) * 1.0}; }

  /// The top-left and the bottom-right corner.
  std::pair<CLocation, CLocation> NextRect() {
    const CLocation a = Next();
    const CLocation b = Next();
    return {{std::min(a.x, b.x), std::max(a.y, b.y)}, {std::max(a.x, b.x), std::min(a.y, b.y)}};
  }

 private:
  // The fixed seed makes each run draw the same numbers, so a failure can be repeated.
  std::mt19937 m_random{7};
  std::uniform_int_distribution<int> m_metres{-300, 300};
};

/// Asks the index for the points in random rectangles, and looks through all the points for each.
void ExpectWhatAFullSearchFinds(const CMappingDatabase& map, RandomLocations& random,
                                const std::vector<CPointRecord*>& points) {
  for (int query = 0; query < 5; ++query) {
    const auto [topLeft, bottomRight] = random.NextRect();
    // A multiset ignores the order of the results but still shows a point returned twice.
    std::multiset<CPointRecord*> expected;
    for (CPointRecord* each : points) {
      if (each->IsInsideRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, false)) expected.insert(each);
    }
    const auto found = map.QueryPoints(topLeft, bottomRight);
    // A fatal assertion leaves just this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(std::multiset(found.begin(), found.end()), expected);
  }
}

TEST(MapIndex, FindsWhatAFullSearchFinds) {
  MemoryJob job;
  CMappingDatabase& map = job.GetMappingDatabase();
  RandomLocations random;
  for (int number = 1; number <= 1000; ++number) {
    // Every fiftieth point has no position, 20 in all. They must appear in no result, which leaves
    // the 980 counted below.
    job.AddPoint(QString::number(number), number % 50 == 0 ? CLocation::InitNull() : random.Next());
    // The first half is taken in by the build and the second is added to an index already built,
    // so both ways are covered.
    if (number == 500) map.Build();
  }

  for (int query = 0; query < 50; ++query) {
    const auto [topLeft, bottomRight] = random.NextRect();
    std::multiset<CPointRecord*> expected;
    for (CPointRecord* point : job.GetPointDatabase().Points()) {
      if (point->IsInsideRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, false)) expected.insert(point);
    }
    const auto found = map.QueryPoints(topLeft, bottomRight);
    EXPECT_EQ(std::multiset(found.begin(), found.end()), expected);
  }
  // The corners lie far beyond any cell, so a conversion of coordinates to cell numbers has to
  // cope with them.
  EXPECT_EQ(map.QueryPoints({-1e300, 1e300}, {1e300, -1e300}).size(), 980U);
  EXPECT_TRUE(map.QueryPoints({300, -300}, {-300, 300}).empty()) << "the corners are the wrong way round";
}

TEST(MapIndex, StaysTrueToAFullSearchThroughAddingMovingAndDeleting) {
  MemoryJob job;
  CMappingDatabase& map = job.GetMappingDatabase();
  map.Build();
  RandomLocations random;
  // A separate generator picks the actions, so the choices do not use up numbers from the
  // locations.
  std::mt19937 choices{11};
  std::vector<CPointRecord*> points;
  std::vector<std::unique_ptr<CPointRecord>> deleted;  // kept alive, as a job keeps its deleted points
  int nextName = 1;
  for (int step = 0; step < 2000; ++step) {
    // The four values mean add, move, take the position away and delete. With no points left, the
    // step adds one whatever was drawn.
    const int choice = static_cast<int>(choices() % 4);
    if (points.empty() || choice == 0) {
      // Names come back, so that a deleted point and a new one share theirs.
      points.push_back(&job.AddPoint(QString::number(nextName++ % 300), random.Next()));
      continue;
    }
    const std::size_t index = choices() % points.size();
    CPointRecord& point = *points[index];
    if (choice == 3) {
      // The database hands over ownership, and the vector keeps the object alive, so an entry left
      // behind in the index would show up as an unexpected point.
      deleted.push_back(job.GetPointDatabase().RemovePoint(point));
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
      continue;
    }
    const CLocation to = choice == 1 ? random.Next() : CLocation::InitNull();
    // Writing to the record does not tell the index, so UpdatePoint has to follow. An unset
    // position must take the point out of the index.
    point.GetReductionRecord()->m_currentEast = to.x;
    point.GetReductionRecord()->m_currentNorth = to.y;
    std::ignore = map.UpdatePoint(point);
    // Additions and deletions have already moved on to the next step, so the full comparison runs
    // after a move or a lost position, at multiples of 100.
    if (step % 100 != 0) continue;
    SCOPED_TRACE(testing::Message() << "after step " << step);
    ASSERT_NO_FATAL_FAILURE(ExpectWhatAFullSearchFinds(map, random, points));
  }
  std::multiset<CPointRecord*> placed;
  for (CPointRecord* each : points) {
    if (each->GetGridLocation().HasPosition()) placed.insert(each);
  }
  const auto all = map.QueryPoints({-1e300, 1e300}, {1e300, -1e300});
  EXPECT_EQ(std::multiset(all.begin(), all.end()), placed) << "none left behind by a move or a deletion";
}

TEST(MapIndex, StaysTrueToAFullSearchAndItsOrderWithACrowdedColumn) {
  MemoryJob job;
  CMappingDatabase& map = job.GetMappingDatabase();
  map.Build();
  RandomLocations random;
  std::vector<CPointRecord*> points;
  for (int number = 1; number <= 6000; ++number) {
    // A sixth of them on one north-south line, which crowds its column however narrow.
    const CLocation location = number % 6 == 0 ? CLocation(17, number * 0.1) : random.Next();
    points.push_back(&job.AddPoint(QString::number(number), location));
    // Building again halfway lets the index lay itself out with the crowded line already present,
    // and the other 3000 points then go into that layout.
    if (number == 3000) map.Build();
    if (number % 1000 != 0) continue;
    SCOPED_TRACE(testing::Message() << "with " << number << " points");
    ASSERT_NO_FATAL_FAILURE(ExpectWhatAFullSearchFinds(map, random, points));
  }
  const auto all = map.QueryPoints({-1e300, 1e300}, {1e300, -1e300});
  ASSERT_EQ(all.size(), points.size());
  // Random points that happen to fall on easting 17 pass the filter as well, and the order must
  // hold for them too.
  auto onTheLine = all | std::views::filter([](const CPointRecord* point) { return point->GetGridLocation().x == 17; });
  EXPECT_TRUE(std::ranges::is_sorted(onTheLine, {}, [](const CPointRecord* point) {
    return point->GetGridLocation().y;
  })) << "the points of one easting from the south";
}

TEST(MapIndex, KeepsAColumnFromTheSouthWithPointsOfOneNorthingInTheOrderTheyCame) {
  MemoryJob job;
  CMappingDatabase& map = job.GetMappingDatabase();
  // All points here share easting 0.5, so they fall into one column, and the order of the result
  // is the order inside it.
  CPointRecord& a = job.AddPoint("A", {0.5, 10});
  CPointRecord& b = job.AddPoint("B", {0.5, 20});
  map.Build();
  // South of them all, at the southmost and northmost northings, between, and north of them all.
  CPointRecord& c = job.AddPoint("C", {0.5, 5});
  CPointRecord& d = job.AddPoint("D", {0.5, 5});
  CPointRecord& e = job.AddPoint("E", {0.5, 1});
  CPointRecord& f = job.AddPoint("F", {0.5, 20});
  CPointRecord& g = job.AddPoint("G", {0.5, 15});
  CPointRecord& h = job.AddPoint("H", {0.5, 30});
  CPointRecord& i = job.AddPoint("I", {0.5, 1});
  // By northing this reads 1, 1, 5, 5, 10, 15, 20, 20, 30. Where two are equal, the one added
  // first leads: E before I, C before D, B before F.
  EXPECT_THAT(map.QueryPoints({0, 100}, {1, -100}), ElementsAre(&e, &i, &c, &d, &a, &g, &b, &f, &h));

  // With the northmost gone, a point north of those left and one of their northmost northing.
  job.GetPointDatabase().RemovePoint(h);
  // The northmost is now 20. J at 25 has to go behind everything, and K, at 20 like B and F,
  // behind these two but before J, although J came first.
  CPointRecord& j = job.AddPoint("J", {0.5, 25});
  CPointRecord& k = job.AddPoint("K", {0.5, 20});
  EXPECT_THAT(map.QueryPoints({0, 100}, {1, -100}), ElementsAre(&e, &i, &c, &d, &a, &g, &b, &f, &k, &j));
}

TEST(MapIndex, FindsPointsFarFromTheRestAndInColumnsEmptiedAndFilledAgain) {
  MemoryJob job;
  CMappingDatabase& map = job.GetMappingDatabase();
  std::vector<CPointRecord*> points;
  int nextName = 1;
  const auto add = [&](const CLocation& location) {
    points.push_back(&job.AddPoint(QString::number(nextName++), location));
  };
  // Columns a metre wide over a hundred metres.
  for (int east = 0; east < 100; ++east) add({east + 0.5, 0});
  map.Build();
  // The assertion needs a lambda that returns nothing, and its failure ends just the lambda, so
  // the calls are wrapped.
  const auto move = [&](CPointRecord& point, const CLocation& to) {
    point.GetReductionRecord()->m_currentEast = to.x;
    point.GetReductionRecord()->m_currentNorth = to.y;
    ASSERT_TRUE(map.UpdatePoint(point));
  };
  // West of every column, east by a few thousand columns, and so far east that no directory spans the gap.
  for (const double east : {-40.5, -3000.5, 150.5, 2500.5, 1e7, 1e7 + 1, -5e7}) add({east, 5});
  // A column emptied by a move and one by a deletion, then filled again.
  ASSERT_NO_FATAL_FAILURE(move(*points[10], {-40.5, 6}));
  // The returned owner is dropped at once, which destroys the point. Its pointer is therefore
  // erased from the list before the list is used again.
  job.GetPointDatabase().RemovePoint(*points[20]);
  points.erase(points.begin() + 20);
  add({20.5, 7});
  // Point 11 moves into the column that point 10 left. Its place in the list is below 20, so the
  // erasure has not shifted it.
  ASSERT_NO_FATAL_FAILURE(move(*points[11], {10.5, 8}));

  for (const CPointRecord* point : points) {
    const CLocation at = point->GetGridLocation();
    // The window reaches 0.1 to each side, and no two points are that close, so exactly one must
    // be found.
    const auto found = map.QueryPoints({at.x - 0.1, at.y + 0.1}, {at.x + 0.1, at.y - 0.1});
    EXPECT_THAT(found, ElementsAre(point)) << point->GetName().toStdString() << " at " << at.x << ", " << at.y;
  }
  const auto all = map.QueryPoints({-1e300, 1e300}, {1e300, -1e300});
  EXPECT_EQ(std::multiset<const CPointRecord*>(all.begin(), all.end()),
            std::multiset<const CPointRecord*>(points.begin(), points.end()));
}

TEST(MapIndex, UnderAHoldKeepsWhereThePointsWereAndIsBuiltWhenItEnds) {
  MemoryJob job;
  CMappingDatabase& map = job.GetMappingDatabase();
  // Both corners are the same location, so the query asks for that one spot.
  const auto at = [&map](const CLocation& location) { return map.QueryPoints(location, location); };
  CPointRecord& moved = job.AddPoint("1", {10, 10});
  CPointRecord& removed = job.AddPoint("2", {40, 40});
  std::unique_ptr<CPointRecord> taken;
  CPointRecord* added = nullptr;
  {
    // The hold lasts until the end of this block. Meanwhile additions and moves wait, but a
    // removal takes effect at once.
    const CMappingDatabase::UpdateHold hold(map);
    added = &job.AddPoint("3", {20, 20});
    moved.GetReductionRecord()->m_currentEast = 30;
    std::ignore = map.UpdatePoint(moved);
    taken = job.GetPointDatabase().RemovePoint(removed);
    EXPECT_THAT(at({10, 10}), ElementsAre(&moved)) << "where it was indexed";
    EXPECT_THAT(at({20, 20}), IsEmpty());
    EXPECT_THAT(at({40, 40}), IsEmpty()) << "a point that has left the job";
  }
  EXPECT_THAT(at({10, 10}), IsEmpty());
  // Nothing but the end of the hold lies between these answers and the ones above, so its release
  // must have brought the index up to date.
  EXPECT_THAT(at({30, 10}), ElementsAre(&moved));
  EXPECT_THAT(at({20, 20}), ElementsAre(added));

  const CMappingDatabase::UpdateHold hold(map);
  CPointRecord& late = job.AddPoint("4", {50, 50});
  QString name = "5";
  // Getting the existing point back, not a new one named "5", shows that the search saw a point
  // added under the hold that is still active.
  EXPECT_EQ(job.FindOrCreatePointAt(name, {50, 50}, "", {}), &late) << "a search on this thread brings it up to date";
}

TEST(MapIndex, LetsGoOfAPointThatHasMovedSinceItWasIndexed) {
  MemoryJob job;
  CPointRecord& point = job.AddPoint("1", {0, 0});
  // The index is not told of this move. The removal has to look where the point was indexed, at
  // the origin, not at its present easting of 5000; the point is destroyed with the unused return
  // value.
  point.GetReductionRecord()->m_currentEast = 5000;
  job.GetPointDatabase().RemovePoint(point);
  EXPECT_TRUE(job.GetMappingDatabase().QueryPoints({-1e4, 1e4}, {1e4, -1e4}).empty());
}

TEST(MapIndex, ForgetsEveryPointWhenItIsEmptiedAndTakesThemAgain) {
  MemoryJob job;
  CPointRecord& kept = job.AddPoint("1", {0, 0});
  CPointRecord& removed = job.AddPoint("2", {10, 0});
  CMappingDatabase& map = job.GetMappingDatabase();
  map.Clear();
  // The points are not told that the index was emptied, yet it must not look for them where they were.
  job.GetPointDatabase().RemovePoint(removed);
  EXPECT_TRUE(map.QueryPoints({-1e4, 1e4}, {1e4, -1e4}).empty());
  ASSERT_TRUE(map.UpdatePoint(kept));
  ASSERT_TRUE(map.UpdatePoint(kept)) << "a point taken again is moved, not held twice";
  EXPECT_THAT(map.QueryPoints({-1e4, 1e4}, {1e4, -1e4}), ElementsAre(&kept));
}

TEST(MapIndex, FindsAnArcByItsBulgeAndWhereItCrossesTheView) {
  // A half circle of radius 10 over the origin, from east to west.
  const CArcSegment arc({10, 0}, {0, 0}, {-10, 0}, Turn::Left);
  MemoryJob job;
  auto line = std::make_unique<CPolyRecord>(PolyKind::Alignment);
  line->AppendSegment(arc.Clone());
  ASSERT_TRUE(job.GetRecordDatabase().AddRecord(std::move(line)));

  // The ends of the arc lie at y = 0, far below this rectangle, so a box drawn around the ends
  // alone would miss the top at (0, 10). The second query makes sure that the lower half of the
  // circle is not counted.
  EXPECT_EQ(job.GetMappingDatabase().QuerySegments({-1, 11}, {1, 9}).size(), 1U);
  EXPECT_TRUE(job.GetMappingDatabase().QuerySegments({-1, -9}, {1, -11}).empty());

  // In through the south edge at 30 degrees, out through the west edge at 120.
  const auto isAt = [](double degrees) { return testing::DoubleNear(10 * degrees * std::numbers::pi / 180, 1e-9); };
  EXPECT_THAT(SegmentRectCrossings(arc, {-5, 20}, {20, 5}), testing::ElementsAre(isAt(30), isAt(120)));
}

TEST(SurfaceEdgeIndex, MissesNoEdgeAndGivesEachOnce) {
  RandomLocations random;
  std::vector<CLocation> vertices;
  PlanExtents bounds;
  for (int edge = 0; edge < 600; ++edge) {
    vertices.push_back(random.Next());
    // The second vertex lies at most 30 m from the first in each direction, which keeps the edges
    // short.
    vertices.push_back(vertices.back().Add(random.Next().Scale(0.1)));
  }
  for (const CLocation& vertex : vertices) ExtendExtentsByLocation(bounds, vertex);
  // The edges hold pointers into the vertices, so they are made after the last vertex was added; a
  // growing vector would move them.
  std::vector<DTM_LINE> lines;
  for (std::size_t vertex = 0; vertex < vertices.size(); vertex += 2)
    lines.push_back({&vertices[vertex], &vertices[vertex + 1]});

  CSpatialDtmLineList index;
  index.Init(300, bounds);
  for (const DTM_LINE& line : lines) ASSERT_TRUE(index.AddLine(line));

  for (int query = 0; query < 20; ++query) {
    const auto [topLeft, bottomRight] = random.NextRect();
    const auto found = index.QueryRect(topLeft, bottomRight);
    for (const DTM_LINE& line : lines) {
      const CLocation middle = line.first->Add(*line.second).Scale(0.5);
      const bool isInside = middle.IsInsideRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
      // An edge whose middle is inside must be found exactly once. Any other may be found or not,
      // since the index can return nearby edges, but never twice.
      EXPECT_THAT(std::ranges::count(found, &line), testing::AnyOf(1, isInside ? 1 : 0));
    }
  }
  // This guards against an index that returns everything: a rectangle of one metre must yield
  // fewer than 60 of the 600 edges.
  EXPECT_LT(index.QueryRect({0, 1}, {1, 0}).size(), lines.size() / 10);
  // No vertex lies beyond 300 + 30 m, so nothing can be found from 400 m on.
  EXPECT_TRUE(index.QueryRect({400, 1}, {500, 0}).empty());
}

}  // namespace
}  // namespace corvane
