#include "corvane/stakeout/road/road_stake_target.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

/// The sample road due north from (1000, 5000), level at 100 to station 100: each side a 3.5 m lane falling 2 % and
/// a 1 m shoulder falling 4 %, so the edge of pavement lies 0.07 and the shoulder's edge 0.11 below the centreline.
class RoadStakeTarget : public testing::Test {
 protected:
  RoadStakeTarget() {
    QStringList messages;
    EXPECT_TRUE(road.BuildFromLnxRecord(record, messages)) << messages.join('\n').toStdString();
  }

  CSurveyFileRecordLnxRoad record = sample::StraightRoad("Main");
  CRoadRecord road;
};

TEST_F(RoadStakeTarget, TheTargetIsTheChosenTemplatePointMovedByTheOffsets) {
  struct Case {
    const char* what;
    RoadStakeChoice choice;
    bool cutFillToOffsetNode;
    CLocation expected;
    int clampedIndex;
  };
  const Case cases[] = {
      {"the centreline", {}, false, {1000, 5050, 100}, 0},
      {"the edge of pavement on the right", {.pointIndex = 1}, false, {1003.5, 5050, 99.93}, 1},
      {"the shoulder's edge on the left", {.pointIndex = -2}, false, {995.5, 5050, 99.89}, -2},
      {"half a metre out from the edge takes the shoulder's surface",
       {.pointIndex = 1, .horizontalOffsetOn = true, .horizontalOffset = 0.5},
       false,
       {1004, 5050, 99.91},
       1},
      {"with the setting the offset keeps the edge's elevation",
       {.pointIndex = 1, .horizontalOffsetOn = true, .horizontalOffset = 0.5},
       true,
       {1004, 5050, 99.93},
       1},
      {"beyond the template the offset keeps the point's elevation",
       {.pointIndex = 2, .horizontalOffsetOn = true, .horizontalOffset = 1},
       false,
       {1005.5, 5050, 99.89},
       2},
      {"an offset left of the centreline follows the left lane",
       {.offsetLeft = true, .horizontalOffsetOn = true, .horizontalOffset = 2},
       false,
       {998, 5050, 99.96},
       0},
      {"with the setting an offset of the centreline keeps its elevation",
       {.offsetLeft = true, .horizontalOffsetOn = true, .horizontalOffset = 2},
       true,
       {998, 5050, 100},
       0},
      {"a vertical offset of +0.5 lowers the design",
       {.verticalOffsetOn = true, .verticalOffset = 0.5},
       false,
       {1000, 5050, 99.5},
       0},
      {"an index beyond the template is its outermost point", {.pointIndex = 5}, false, {1004.5, 5050, 99.89}, 2},
  };
  for (const Case& c : cases) {
    RoadStakeChoice choice = c.choice;
    const std::optional<RoadStakeSection> section = ComputeRoadStakeTarget(road, 50, choice, c.cutFillToOffsetNode);
    ASSERT_TRUE(section) << c.what;
    EXPECT_THAT(section->design, IsAt(c.expected, 1e-9)) << c.what;
    EXPECT_EQ(choice.pointIndex, c.clampedIndex) << c.what;
    EXPECT_NEAR(section->sectionPoint.y, c.expected.z - 100, 1e-9) << c.what;
  }
}

TEST_F(RoadStakeTarget, WithoutAProfileTheTargetHasNoDesignElevation) {
  CSurveyFileRecordLnxRoad flat = sample::StraightRoad("Flat");
  flat.m_verticalElements.clear();
  CRoadRecord withoutProfile;
  QStringList messages;
  ASSERT_TRUE(withoutProfile.BuildFromLnxRecord(flat, messages)) << messages.join('\n').toStdString();
  RoadStakeChoice choice{.pointIndex = 1};
  const std::optional<RoadStakeSection> section = ComputeRoadStakeTarget(withoutProfile, 50, choice, false);
  ASSERT_TRUE(section);
  EXPECT_NEAR(section->design.x, 1003.5, 1e-9);
  EXPECT_FALSE(section->design.HasElevation());
}

TEST_F(RoadStakeTarget, TheOffsetLimitKeepsTheTargetOnItsSide) {
  RoadStakeChoice choice{.pointIndex = -2};
  const std::optional<RoadStakeSection> section = ComputeRoadStakeTarget(road, 50, choice, false);
  ASSERT_TRUE(section);
  EXPECT_NEAR(RoadStakeOffsetLimit(*section, -2), -4.5, 1e-12);
  EXPECT_NEAR(RoadStakeOffsetLimit(*section, 1), -3.5, 1e-12);
  EXPECT_EQ(RoadStakeOffsetLimit(*section, 0), 0);
}

/// Where the ring leads from each point, two points a side.
TEST(RoadStakeRing, ThePointsFormARingWithTheCentrelineTwiceUnderAHorizontalOffset) {
  struct Step {
    int index;
    bool offsetLeft;
    RingMove move;
  };
  const auto walk = [](bool offsetOn, auto move, int steps) {
    RoadStakeChoice choice{.pointIndex = -2, .offsetLeft = true, .horizontalOffsetOn = offsetOn};
    std::vector<Step> visited;
    for (int i = 0; i < steps; ++i) {
      const RingMove result = move(choice, 2, 2);
      visited.push_back({choice.pointIndex, choice.offsetLeft, result});
    }
    return visited;
  };
  const auto indices = [](const std::vector<Step>& steps) {
    std::vector<std::pair<int, bool>> result;
    for (const Step& step : steps) result.emplace_back(step.index, step.offsetLeft);
    return result;
  };
  using Visit = std::vector<std::pair<int, bool>>;
  EXPECT_EQ(indices(walk(false, MoveRoadStakePointRight, 5)),
            (Visit{{-1, true}, {0, false}, {1, false}, {2, false}, {-2, true}}));
  EXPECT_EQ(indices(walk(true, MoveRoadStakePointRight, 6)),
            (Visit{{-1, true}, {0, true}, {0, false}, {1, false}, {2, false}, {-2, true}}));
  EXPECT_EQ(walk(true, MoveRoadStakePointRight, 6).back().move, RingMove::Wrapped);
  // Leftward from -2 the ring wraps at once to the outermost right point.
  EXPECT_EQ(indices(walk(true, MoveRoadStakePointLeft, 4)), (Visit{{2, false}, {1, false}, {0, false}, {0, true}}));

  RoadStakeChoice centreOnly;
  EXPECT_EQ(MoveRoadStakePointRight(centreOnly, 0, 0), RingMove::None);
  EXPECT_EQ(centreOnly.pointIndex, 0);
}

/// A road whose stations run from 0 to `last` in steps of 20, as the page's station stepping would.
struct StationRange {
  double station = 0;
  double last = 20;
  bool Step(double delta) {
    const double next = station + delta;
    if (next < -1e-9 || next > last + 1e-9) return false;
    station = next;
    return true;
  }
};

using Visits = std::vector<std::pair<double, int>>;
constexpr RoadStakeWalkRing::Counts kTwoASide{.left = 2, .right = 2};
constexpr RoadStakeWalkRing::Counts kOneASide{.left = 1, .right = 1};

/// The stations and points that the automatic advance visits from `start`, with the templates' point counts at
/// each station as `counts` gives them, until the pattern is done.
template <class CountsAt>
Visits Walk(StationRange& range, AutoAdvancePattern pattern, int start, const CountsAt& counts) {
  AutoAdvanceWalk advance(pattern);
  RoadStakeChoice choice{.pointIndex = start};
  RoadStakeWalkRing ring(choice, [&] { return counts(range.station); });
  Visits visited{{range.station, choice.pointIndex}};
  const auto step = [&](double delta) {
    if (!range.Step(delta)) return false;
    // As the page does: the point is clamped to the templates at the new station, then the ring puts it at its end.
    const RoadStakeWalkRing::Counts here = counts(range.station);
    choice.pointIndex = std::clamp(choice.pointIndex, -here.left, here.right);
    ring.StationStepped();
    return true;
  };
  while (advance.Advance(ring.Moves(), 20, step) == AutoAdvanceWalk::Outcome::Moved) {
    visited.emplace_back(range.station,
                         std::clamp(choice.pointIndex, -counts(range.station).left, counts(range.station).right));
  }
  return visited;
}

TEST(RoadAutoAdvancing, AcrossTheSectionItZigZagsAndStakesTheOutermostPointAgainAtEachNewStation) {
  StationRange range;
  EXPECT_EQ(Walk(range, AutoAdvancePattern::AcrossFromLeft, -2, [](double) { return kTwoASide; }),
            (Visits{{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {20, 2}, {20, 1}, {20, 0}, {20, -1}, {20, -2}}));
}

// Where the templates change, the walk turns round at the outermost point of the next station's templates: the
// side's outermost point is staked again whether the templates there have fewer points or more.
TEST(RoadAutoAdvancing, AcrossTheSectionItTurnsRoundAtTheOutermostPointOfTheNextStationsTemplates) {
  const auto narrowing = [](double station) { return station < 10 ? kTwoASide : kOneASide; };
  const auto widening = [](double station) { return station < 10 ? kOneASide : kTwoASide; };
  StationRange range;
  EXPECT_EQ(Walk(range, AutoAdvancePattern::AcrossFromLeft, -2, narrowing),
            (Visits{{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {20, 1}, {20, 0}, {20, -1}}));
  range = {};
  EXPECT_EQ(Walk(range, AutoAdvancePattern::AcrossFromLeft, -1, widening),
            (Visits{{0, -1}, {0, 0}, {0, 1}, {20, 2}, {20, 1}, {20, 0}, {20, -1}, {20, -2}}));
  range = {};
  EXPECT_EQ(Walk(range, AutoAdvancePattern::AcrossFromRight, 2, narrowing),
            (Visits{{0, 2}, {0, 1}, {0, 0}, {0, -1}, {0, -2}, {20, -1}, {20, 0}, {20, 1}}));
}

TEST(RoadAutoAdvancing, AlongTheRoadItMovesOnePointOverAtEachEnd) {
  StationRange range{.station = 0, .last = 40};
  EXPECT_EQ(Walk(range, AutoAdvancePattern::AlongFromRight, 1, [](double) { return kOneASide; }),
            (Visits{{0, 1}, {20, 1}, {40, 1}, {40, 0}, {20, 0}, {0, 0}, {0, -1}, {20, -1}, {40, -1}}));
}

}  // namespace
}  // namespace corvane
