#include "corvane/roads/road_station_iterator.h"

#include "corvane/roads/road_edges.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kIntervalTooSmall{7589};
constexpr auto kStart = static_cast<StationKinds>(StationKind::RoadStart);
constexpr auto kEnd = static_cast<StationKinds>(StationKind::RoadEnd);
constexpr auto kInterval = static_cast<StationKinds>(StationKind::Interval);
constexpr auto kVerticalPoint = static_cast<StationKinds>(StationKind::VerticalIntersection);
constexpr auto kTemplate = static_cast<StationKinds>(StationKind::Template);
/// What the sample road lists at its start, at 100 where its grade changes, and at its end.
constexpr StationKinds kAtStart = kStart | kInterval | kTemplate | kVerticalPoint;
constexpr StationKinds kAt100 = kInterval | kVerticalPoint;
constexpr StationKinds kAtEnd = kEnd | kInterval | kVerticalPoint;

class StationIterator : public testing::Test {
 protected:
  StationIterator() {
    QStringList messages;
    EXPECT_TRUE(road.BuildFromLnxRecord(m_record, messages));
  }

  [[nodiscard]] std::vector<double> Listed() const {
    std::vector<double> stations;
    for (const StationIteratorData& each : stations_.Stations()) stations.push_back(each.station);
    return stations;
  }

  CSurveyFileRecordLnxRoad m_record = sample::StraightRoad("Main");
  CRoadRecord road;
  CRoadStationIterator stations_;
};

TEST_F(StationIterator, ListsTheRoadAtTheIntervalAndItsGeometryPointsWhenTheSettingsAskForThem) {
  GetSettings().m_stake.junctions = false;
  stations_.BuildStations(&road, -40);  // the interval's sign is not looked at
  EXPECT_THAT(Listed(), testing::ElementsAre(0, 40, 80, 120, 160, 200));
  EXPECT_EQ(stations_.Stations().front().kinds & kStart, kStart);
  EXPECT_EQ(stations_.Stations().back().kinds & kEnd, kEnd);

  // The grade changes at 100, between two interval stations.
  GetSettings().m_stake.junctions = true;
  stations_.BuildStations(&road, 40);
  EXPECT_THAT(Listed(), testing::ElementsAre(0, 40, 80, 100, 120, 160, 200));
  EXPECT_EQ(stations_.Stations()[3].kinds, kVerticalPoint);
}

TEST_F(StationIterator, RefusesAnIntervalThatListsMoreThanTenThousandStations) {
  stations_.BuildStations(&road, 0.02);  // 200 m / 10,000
  EXPECT_FALSE(stations_.IsEmpty());

  test::Surveyor surveyor;
  for (const double interval : {0.019, 0.0005, 0.0}) {
    surveyor.ExpectMessage(kIntervalTooSmall);
    stations_.BuildStations(&road, interval);
    EXPECT_TRUE(stations_.IsEmpty()) << interval;
  }
  // Without its road-XML record a road lists nothing, and the list stays as it was.
  stations_.BuildStations(&road, 50);
  CRoadRecord bare;
  stations_.BuildStations(&bare, 50);
  EXPECT_THAT(Listed(), testing::ElementsAre(0, 50, 100, 150, 200));
}

TEST_F(StationIterator, StepsToTheNextListedStationOrTheTarget) {
  GetSettings().m_stake.junctions = false;
  stations_.BuildStations(&road, 10);
  struct Case {
    double current, target;
    CRoadStationIterator::Step expected;
  };
  const Case cases[] = {
      {120, 140, {130, true, kInterval}},  // stops at the listed station between
      {130, 140, {140, true, kInterval}},  // lands on a listed target with its kinds
      {100, 105, {105, true, 0}},          // a target between two listed stations
      {110, 95, {100, true, kAt100}},      // back: the listed station between
      {100, 95, {90, true, kInterval}},    // back: the first listed station beyond the target
      {190, 230, {200, true, kAtEnd}},    {200, 230, {230, false, 0}},  // ahead past the end
      {-30, -20, {0, false, kAtStart}},                                 // a target before the road's first station
      {10, -20, {0, true, kAtStart}},     {0, -20, {-20, false, 0}},    // back from the first station
      {230, 210, {200, false, kAtEnd}},                                 // a target after the road's last station
  };
  for (const Case& each : cases) {
    const CRoadStationIterator::Step step = stations_.FindNextStation(each.current, each.target);
    EXPECT_DOUBLE_EQ(step.station, each.expected.station) << each.current << " to " << each.target;
    EXPECT_EQ(step.found, each.expected.found) << each.current << " to " << each.target;
    EXPECT_EQ(step.kinds, each.expected.kinds) << each.current << " to " << each.target;
  }
  stations_.RemoveAll();
  const CRoadStationIterator::Step unchanged = stations_.FindNextStation(120, 140);
  EXPECT_EQ(unchanged.station, 120);
  EXPECT_FALSE(unchanged.found);
}

TEST(CompareStations, CountsAMillimetreAsTheSameStation) {
  EXPECT_EQ(CompareStations(100, 100.0009), 0);
  EXPECT_EQ(CompareStations(100.001, 100), 1);
  EXPECT_EQ(CompareStations(99.998, 100), -1);
}

TEST(RoadEdges, RunTheTemplatesWidthFromTheCentreLineOnEachSide) {
  CSurveyFileRecordLnxRoad record = sample::StraightRoad("Main");
  // From 100 the right side has no template: its edge stops there.
  record.m_templateApplications.push_back(
      {.m_Station = 100, .m_LeftSideName = "Lane", .m_RightSideType = LnxSideType::None});
  CRoadRecord road;
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  const std::vector<std::unique_ptr<CPolyRecord>> edges = BuildRoadEdgeLines(road);
  ASSERT_EQ(edges.size(), 2u);
  const auto expectAt = [](const CLocation& location, double east, double north) {
    EXPECT_NEAR(location.x, east, 1e-6);
    EXPECT_NEAR(location.y, north, 1e-6);
  };
  expectAt(edges[0]->GetStartLocation(), 1000 - 4.5, 5000);
  expectAt(edges[0]->GetEndLocation(), 1000 - 4.5, 5200);
  expectAt(edges[1]->GetStartLocation(), 1000 + 4.5, 5000);
  expectAt(edges[1]->GetEndLocation(), 1000 + 4.5, 5075);  // the last listed station before the gap
}

// A road whose record names at 140 a template that it does not hold, as no job keeps one, has nothing applied there;
// the lane applied again at 145 is still the next template station, where the staking page's next-station button
// went past it.
TEST(TemplateStations, AnApplicationOfATemplateTheRoadLacksHidesNoTemplateStationAfterIt) {
  CSurveyFileRecordLnxRoad record = sample::StraightRoad("Kerbed");
  record.m_templateApplications.push_back({.m_Station = 140, .m_LeftSideName = "Kerb", .m_RightSideName = "Kerb"});
  record.m_templateApplications.push_back({.m_Station = 145, .m_LeftSideName = "Lane", .m_RightSideName = "Lane"});
  CRoadRecord road;
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  const CRoadTemplate* left = nullptr;
  const CRoadTemplate* right = nullptr;
  EXPECT_DOUBLE_EQ(road.NextTemplateStation(120, left, right), 145);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->GetName(), "Lane");
  EXPECT_EQ(right->GetName(), "Lane");
}

}  // namespace
}  // namespace corvane
