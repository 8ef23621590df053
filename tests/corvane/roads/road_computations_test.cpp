#include <cmath>
#include <numbers>

#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/roads/road_record.h"
#include "jobfile/records/road_records.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using platform::IsSet;

constexpr double kNorth = std::numbers::pi / 2;
constexpr double kTenthOfAMillimetre = 1e-4;

std::unique_ptr<CRoadTemplate> Lanes(double station, double laneWidth, double laneSlope) {
  auto lanes = std::make_unique<CRoadTemplate>("LANES");
  lanes->AddSegment("EOP", laneWidth, laneSlope, SegmentValue::Slope);
  lanes->AddSegment("SHD", 2.0, -0.04, SegmentValue::Slope);
  lanes->SetStartStation(station);
  return lanes;
}

/// North 100 m from (1000, 5000), a right-hand arc of radius 200 for 100 m, then a 60 m exit spiral. The profile
/// climbs at 2 % to station 100, then crests on a 200 m parabola from +2 % to -2 %. Profile locations
/// hold the station, 0 and the elevation.
void BuildAlignment(CPolyRecord& alignment) {
  alignment.SetStartLocation(CLocation(1000, 5000, 100));
  alignment.SetStartStation(0);
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(1000, 5000), kNorth, 100.0));
  alignment.AppendAlignmentSegment(
      std::make_unique<CArcSegment>(CLocation(1000, 5100), kNorth, 200.0, 0.5, Turn::Right, true));
  alignment.AppendAlignmentSegment(std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, alignment.GetEndLocation(),
                                                                      kNorth - 0.5, 60.0, 200.0, SpiralSense::Exit,
                                                                      Turn::Right, true));
  alignment.AppendAlignmentSegment(
      std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 100), CLocation(100, 0, 102)));
  alignment.AppendAlignmentSegment(
      std::make_unique<CVerticalArcSegment>(CLocation(100, 0, 102), CLocation(300, 0, 102), 0.02, -0.02));
  alignment.SetDeferRecompute(false);
}

/// Lanes of 3.6 m at -2 % on both sides from 0; the right lane grows to 4.6 m at -3 % by station 200.
class RoadAtStation : public testing::Test {
 protected:
  RoadAtStation() {
    BuildAlignment(road.GetAlignment());
    road.AddTemplate(RoadSide::Left, Lanes(0, 3.6, -0.02));
    road.AddTemplate(RoadSide::Right, Lanes(0, 3.6, -0.02));
    road.AddTemplate(RoadSide::Right, Lanes(200, 4.6, -0.03));
  }

  /// The right lane turned about its outer edge from -2 % to +4 % over stations 0 to 100.
  void BankRightLaneAboutItsOuterEdge() {
    auto banking = std::make_unique<CRoadSuperelevation>();
    banking->SetStartStation(0);
    banking->SetEndStation(100);
    banking->SetSlopes(-0.02, 0.04);
    banking->SetCentrelinePivot(false);
    ASSERT_TRUE(road.AddSuperelevation(RoadSide::Right, std::move(banking)));
  }

  CRoadRecord road;
};

TEST_F(RoadAtStation, DesignPointsOnTangentArcAndSpiral) {
  struct Case {
    double station;
    double offset;
    double easting;
    double northing;
    double elevation;
  };
  // Hand-worked: the right lane interpolates by station between its two templates; the centreline elevation is the
  // grade or the parabola 102 + 0.02x - 0.0001x² for x past station 100.
  const Case cases[] = {
      {50, 0.0, 1000, 5050, 101},
      {50, 3.85, 1003.85, 5050, 101 - 3.85 * 0.0225},
      {50, 5.85, 1005.85, 5050, 101 - 3.85 * 0.0225 - 0.08},
      {50, -3.6, 996.4, 5050, 101 - 0.072},
      {50, -4.6, 995.4, 5050, 101 - 0.072 - 0.04},
      {150, 4.35, 1010.43228469, 5148.40458463, 102.75 - 4.35 * 0.0275},
      {150, -5.6, 1006.21751566 - 3.6 * 0.96891242 - 2 * 0.96891242, 5149.48079185 + 5.6 * 0.24740396,
       102.75 - 0.072 - 0.08},
  };
  for (const Case& at : cases) {
    const std::optional<StationPoint> point = road.GetLocationOnCrossSection(at.station, at.offset);
    ASSERT_TRUE(point) << at.station << " " << at.offset;
    EXPECT_NEAR(point->location.x, at.easting, kTenthOfAMillimetre) << at.station << " " << at.offset;
    EXPECT_NEAR(point->location.y, at.northing, kTenthOfAMillimetre) << at.station << " " << at.offset;
    EXPECT_NEAR(point->location.z, at.elevation, 1e-9) << at.station << " " << at.offset;
  }

  // On the spiral the lane edge lies square to the centreline, 4.6 m out, with the last template's fall.
  const std::optional<StationPoint> centre = road.GetAlignment().LocationAtStation(230);
  const std::optional<StationPoint> edge = road.GetLocationOnCrossSection(230, 4.6);
  ASSERT_TRUE(centre && edge);
  EXPECT_NEAR(edge->location.x, centre->location.x + 4.6 * centre->normal.x, 1e-9);
  EXPECT_NEAR(edge->location.y, centre->location.y + 4.6 * centre->normal.y, 1e-9);
  EXPECT_NEAR(edge->location.z, 102 + 0.02 * 130 - 0.0001 * 130 * 130 - 4.6 * 0.03, 1e-9);
}

TEST_F(RoadAtStation, OutsideTheTemplatesOrTheAlignmentThereIsNoPoint) {
  EXPECT_FALSE(road.GetLocationOnCrossSection(50, 5.9));
  EXPECT_FALSE(road.GetLocationOnCrossSection(50, -5.61));
  EXPECT_FALSE(road.GetLocationOnCrossSection(261, 0));
  EXPECT_FALSE(road.GetStationOffsetLocation(50, 6, false));
  const std::optional<CLocation> edge = road.GetStationOffsetLocation(50, 5.6, true);
  ASSERT_TRUE(edge);
  EXPECT_NEAR(edge->x, 994.4, 1e-9);
  EXPECT_NEAR(edge->z, 101 - 0.152, 1e-9);
}

TEST_F(RoadAtStation, TemplatesCountAsDefinedWithinATenthOfAMillimetre) {
  CRoadTemplate result;
  ASSERT_TRUE(road.GetTemplateAtStation(199.9995, result, RoadSide::Right));
  EXPECT_DOUBLE_EQ(result.GetSegment(0)->GetWidth(), 4.6);
  ASSERT_TRUE(road.GetTemplateAtStation(0.0005, result, RoadSide::Right));
  EXPECT_NEAR(result.GetSegment(0)->GetWidth(), 3.6 + 0.0005 / 200, 1e-12);
  EXPECT_NEAR(result.GetSegment(0)->GetSlope(), -0.02 - 0.01 * 0.0005 / 200, 1e-12);

  const CRoadTemplate* defining = nullptr;
  double station = 0;
  ASSERT_TRUE(road.GetDefiningTemplate(100, defining, RoadSide::Right, station));
  EXPECT_EQ(defining, nullptr);
  ASSERT_TRUE(road.GetDefiningTemplate(250, defining, RoadSide::Right, station));
  EXPECT_EQ(defining, road.Side(RoadSide::Right).templates[1].get());
  EXPECT_EQ(station, 200);
  EXPECT_FALSE(road.GetDefiningTemplate(-1, defining, RoadSide::Right, station));
}

TEST(RoadTemplates, InterpolationGrowsMissingSegmentsAndFollowsTheRecordsMode) {
  CRoadRecord road;
  auto two = std::make_unique<CRoadTemplate>("TWO");
  two->AddSegment("A", 2.0, 0.2, SegmentValue::Rise);
  two->AddSegment("B", 2.0, -0.1, SegmentValue::Slope);
  auto three = std::make_unique<CRoadTemplate>("THREE");
  three->AddSegment("A", 4.0, 0.2, SegmentValue::Rise);
  three->AddSegment("B", 2.0, -0.3, SegmentValue::Slope);
  three->AddSegment("C", 1.0, 0.5, SegmentValue::Rise);
  three->SetStartStation(100);
  road.AddTemplate(RoadSide::Left, std::move(two));
  road.AddTemplate(RoadSide::Left, std::move(three));

  CRoadTemplate half;
  ASSERT_TRUE(road.GetTemplateAtStation(50, half, RoadSide::Left));
  ASSERT_EQ(half.GetSegmentCount(), 3);
  EXPECT_EQ(half.GetName(), "TWO");
  EXPECT_DOUBLE_EQ(half.GetSegment(0)->GetWidth(), 3.0);
  // Cross slopes are interpolated: 0.1 and 0.05 give 0.075 over 3 m.
  EXPECT_DOUBLE_EQ(half.GetSegment(0)->GetSlope(), 0.075);
  EXPECT_NEAR(half.GetSegment(0)->GetRise(), 0.225, 1e-12);
  EXPECT_DOUBLE_EQ(half.GetSegment(1)->GetSlope(), -0.2);
  EXPECT_EQ(half.GetSegment(2)->GetName(), "");
  EXPECT_DOUBLE_EQ(half.GetSegment(2)->GetWidth(), 0.5);
  EXPECT_DOUBLE_EQ(half.GetSegment(2)->GetSlope(), 0.25);  // from nothing to 50 %, half way
  EXPECT_DOUBLE_EQ(half.GetSegment(2)->GetRise(), 0.125);

  CSurveyFileRecordLnxRoad byElevation;
  byElevation.m_crosssectionInterpolationMethod = LnxInterpolation::Elevation;
  road.SetLnxRecord(&byElevation);
  ASSERT_TRUE(road.GetTemplateAtStation(50, half, RoadSide::Left));
  EXPECT_DOUBLE_EQ(half.GetSegment(0)->GetRise(), 0.2);
  EXPECT_FALSE(half.GetSegment(0)->IsSlopeDefined());
  EXPECT_FALSE(road.GetTemplateAtStation(-0.01, half, RoadSide::Left));
}

TEST(RoadTemplates, DitchSegmentOnlyWhileSlopeStakingAsksForIt) {
  CRoadRecord road;
  auto lanes = Lanes(0, 3.6, -0.02);
  lanes->SetCutDitchWidth(1.5);
  road.AddTemplate(RoadSide::Right, std::move(lanes));
  CRoadTemplate result;
  ASSERT_TRUE(road.GetTemplateAtStation(500, result, RoadSide::Right));
  EXPECT_EQ(result.GetSegmentCount(), 2);
  road.SetIncludeDitch(true);
  ASSERT_TRUE(road.GetTemplateAtStation(500, result, RoadSide::Right));
  ASSERT_EQ(result.GetSegmentCount(), 3);
  EXPECT_EQ(result.GetSegment(2)->GetWidth(), 1.5);
  EXPECT_EQ(result.GetSegment(2)->GetRise(), 0.0);
  EXPECT_EQ(result.GetStartStation(), 500);
}

TEST_F(RoadAtStation, WideningHoldsItsEndWidthUntilTheNextTemplate) {
  auto widening = std::make_unique<CRoadWidening>();
  widening->SetStartStation(20);
  widening->SetEndStation(40);
  widening->SetWidths(3.6, 4.0);
  ASSERT_TRUE(road.AddWidening(RoadSide::Left, std::move(widening)));
  road.AddTemplate(RoadSide::Left, Lanes(100, 3.6, -0.02));
  CRoadTemplate left;
  CRoadTemplate right;
  for (const auto& [station, width] : {std::pair{10.0, 3.6}, std::pair{30.0, 3.8}, std::pair{60.0, 4.0}}) {
    ASSERT_TRUE(road.GetTemplatesAtStation(station, left, right)) << station;
    EXPECT_NEAR(left.GetSegment(0)->GetWidth(), width, 1e-12) << station;
    EXPECT_NEAR(left.GetSegment(0)->GetRise(), -0.02 * width, 1e-12) << station;
  }
  ASSERT_TRUE(road.GetTemplatesAtStation(30, left, right));
  EXPECT_TRUE(left.IsWideningApplied());
  EXPECT_FALSE(right.IsWideningApplied());
}

TEST_F(RoadAtStation, AWidenedLaneMovesTheOuterEdgeOut) {
  auto widening = std::make_unique<CRoadWidening>();
  widening->SetStartStation(20);
  widening->SetEndStation(40);
  widening->SetWidths(3.6, 4.0);
  ASSERT_TRUE(road.AddWidening(RoadSide::Left, std::move(widening)));
  // At 30 the left lane is 3.8 m wide and the shoulder 2 m: 5.7 m out lies on the shoulder, 0.1 short of its edge.
  // The profile is at 100.6; the lane falls 3.8 x 2 % and the shoulder 1.9 x 4 %.
  const std::optional<StationPoint> onShoulder = road.GetLocationOnCrossSection(30, -5.7);
  ASSERT_TRUE(onShoulder);
  EXPECT_NEAR(onShoulder->location.x, 1000 - 5.7, 1e-9);
  EXPECT_NEAR(onShoulder->location.y, 5030, 1e-9);
  EXPECT_NEAR(onShoulder->location.z, 100.6 - 0.076 - 0.076, 1e-9);
  EXPECT_FALSE(road.GetLocationOnCrossSection(30, -5.81)) << "beyond the widened edge";
  CRoadTemplate left;
  CRoadTemplate right;
  ASSERT_TRUE(road.GetTemplatesAtStation(30, left, right));
  EXPECT_NEAR(left.GetTotalWidth(), 5.8, 1e-12);
}

TEST_F(RoadAtStation, PastAnOuterEdgeSuperelevationTheCentrelineStaysWhereTheHeldSlopeLeavesIt) {
  BankRightLaneAboutItsOuterEdge();

  // At 150 the right lane is 4.35 m wide and still slopes +4 %; the lane's outer edge stays where the -2 % lane
  // would put it, so the centreline lies 4.35 x 0.06 below the profile. The profile crests on a 200 m parabola
  // from 100: 102 + 0.02 x 50 - 0.04 / 400 x 50^2 = 102.75.
  const std::optional<StationPoint> centre = road.GetTemplatePointLocation(150, 0);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->location.z, 102.75 - 4.35 * 0.06, 1e-9);
  const std::optional<StationPoint> laneEdge = road.GetTemplatePointLocation(150, 1);
  ASSERT_TRUE(laneEdge);
  EXPECT_NEAR(laneEdge->location.z, 102.75 - 4.35 * 0.02, 1e-9);

  // No step where the superelevation ends and its slope is only held.
  const auto centreAt = [&](double station) { return road.GetTemplatePointLocation(station, 0)->location.z; };
  EXPECT_NEAR(centreAt(100.001), centreAt(99.999), 1e-4);
}

TEST_F(RoadAtStation, OuterEdgeSuperelevationMovesTheCentreline) {
  BankRightLaneAboutItsOuterEdge();

  // At 50 the 3.85 m lane slopes +1 %: the centreline drops 3.85 × (-0.02) - 3.85 × 0.01 = -0.1155 from 101.
  const std::optional<StationPoint> base = road.GetTemplatePointLocation(50, 0);
  ASSERT_TRUE(base);
  EXPECT_NEAR(base->location.z, 100.8845, 1e-9);
  const std::optional<StationPoint> laneEdge = road.GetTemplatePointLocation(50, 1);
  ASSERT_TRUE(laneEdge);
  EXPECT_NEAR(laneEdge->location.x, 1000 + 3.85, 1e-9);
  EXPECT_NEAR(laneEdge->location.z, 100.8845 + 3.85 * 0.01, 1e-9);
  const std::optional<StationPoint> leftEdge = road.GetTemplatePointLocation(50, -2);
  ASSERT_TRUE(leftEdge);
  EXPECT_NEAR(leftEdge->location.x, 994.4, 1e-9);
  EXPECT_NEAR(leftEdge->location.z, 100.8845 - 0.072 - 0.08, 1e-9);
  EXPECT_DOUBLE_EQ(road.Side(RoadSide::Right).superelevations[0]->GetReferenceSlope(), -0.02);
  // The template alone knows nothing of the superelevation.
  const std::optional<CLocation> plain = road.GetStationOffsetLocation(50, 0, false, true);
  ASSERT_TRUE(plain);
  EXPECT_NEAR(plain->z, 101, 1e-9);
}

}  // namespace
}  // namespace corvane
