#include "corvane/roads/road_station_offset.h"

#include <numbers>

#include "corvane/format/distance_format.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "framework/text/resource_strings.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kOnLine = 0.001;

QString Text(unsigned id) {
  return framework::LoadResourceString(TextId{id});
}

/// The sample road: due north from (1000, 5000), level at 100 m to station 100 and then rising 2 %; on each side a
/// 3.5 m lane falling 2 % and a 1 m shoulder falling 4 %.
class StationOffset : public testing::Test {
 protected:
  StationOffset() {
    QStringList messages;
    EXPECT_TRUE(road.BuildFromLnxRecord(record, messages));
  }

  StationOffsetResult Compute(const CLocation& measured) {
    StationOffsetResult result;
    EXPECT_TRUE(ComputeStationOffsetWithDitch(road, measured, kOnLine, result));
    return result;
  }

  CSurveyFileRecordLnxRoad record = sample::StraightRoad("Main");
  CRoadRecord road;
};

TEST_F(StationOffset, APointOnTheLaneGetsItsTemplateElementAndTheThreeVerticalDifferences) {
  const StationOffsetResult result = Compute({1002, 5050, 100.5});
  EXPECT_NEAR(result.station, 50, 1e-9);
  EXPECT_NEAR(result.offset, 2, 1e-9);
  EXPECT_EQ(result.side, PointSide::Right);
  EXPECT_FALSE(result.beyondEnds);
  const StationOffsetTexts& texts = result.texts;
  EXPECT_EQ(texts.station, FormatStation(50));
  EXPECT_EQ(texts.offset, FormatDistance(2));
  EXPECT_EQ(texts.sideLabel, Text(1728));
  EXPECT_EQ(texts.roadTemplate, "Lane");
  EXPECT_EQ(texts.element, "EP");
  EXPECT_EQ(texts.elementLabel, Text(7586) + "(#1):");
  EXPECT_EQ(texts.elementPosition, FormatDistance(2) + "/" + FormatDistance(3.5));
  // The lane falls 2 % to 99.96 at 2 m, and the shoulder's edge lies at 100 - 0.07 - 0.04.
  EXPECT_EQ(texts.designDifference, FormatVerticalDistance(0.5));
  EXPECT_EQ(texts.designLabel, Text(2094));
  EXPECT_EQ(texts.templateDifference, FormatVerticalDistance(0.54));
  EXPECT_EQ(texts.templateLabel, Text(1729));
  EXPECT_EQ(texts.edgeDifference, FormatVerticalDistance(0.61));
  EXPECT_EQ(texts.edgeLabel, Text(1246));
  EXPECT_EQ(texts.grade, "-25.00");
  EXPECT_NEAR(result.sectionDesign.y, 99.96 - 100, 1e-9);
  EXPECT_NEAR(result.templateEdge.x, 1004.5, 1e-9);
  ASSERT_TRUE(result.rightSection);
  EXPECT_FALSE(result.viewBox.IsEmpty());
}

TEST_F(StationOffset, TheEdgeBesideAPointIsTheSuperelevatedWidenedOne) {
  // The right lane rotates about its outer edge from -2 % to +4 % over stations 0 to 100, the left lane about the
  // centreline from -2 % to -6 %, and the left lane widens from 3.5 to 4.5 m.
  auto rightBanking = std::make_unique<CRoadSuperelevation>();
  rightBanking->SetStartStation(0);
  rightBanking->SetEndStation(100);
  rightBanking->SetSlopes(-0.02, 0.04);
  rightBanking->SetCentrelinePivot(false);
  ASSERT_TRUE(road.AddSuperelevation(RoadSide::Right, std::move(rightBanking)));
  auto leftBanking = std::make_unique<CRoadSuperelevation>();
  leftBanking->SetStartStation(0);
  leftBanking->SetEndStation(100);
  leftBanking->SetSlopes(-0.02, -0.06);
  ASSERT_TRUE(road.AddSuperelevation(RoadSide::Left, std::move(leftBanking)));
  auto widening = std::make_unique<CRoadWidening>();
  widening->SetStartStation(0);
  widening->SetEndStation(100);
  widening->SetWidths(3.5, 4.5);
  ASSERT_TRUE(road.AddWidening(RoadSide::Left, std::move(widening)));

  // At 50 the right lane slopes +1 %, so the centreline lies 3.5 x 3 % below 100. The left lane is 4 m at -4 %, then
  // the 1 m shoulder at -4 %: its edge is 5 m out at 100 - 0.105 - 0.16 - 0.04. The right edge keeps 100 - 0.07 - 0.04.
  const StationOffsetResult left = Compute({998, 5050, 100.5});
  EXPECT_NEAR(left.templateEdge.x, 995, 1e-9);
  EXPECT_NEAR(left.templateEdge.z, 99.695, 1e-9);
  EXPECT_EQ(left.texts.edgeDifference, FormatVerticalDistance(0.805));
  const StationOffsetResult right = Compute({1002, 5050, 100.5});
  EXPECT_NEAR(right.templateEdge.x, 1004.5, 1e-9);
  EXPECT_NEAR(right.templateEdge.z, 99.89, 1e-9);
  EXPECT_EQ(right.texts.edgeDifference, FormatVerticalDistance(0.61));
}

TEST_F(StationOffset, SidesAndPlacesOffTheTemplates) {
  struct Case {
    CLocation measured;
    PointSide side;
    unsigned sideLabel;
    QString roadTemplate, element, templateDifference, grade;
  };
  const QString none = "---";
  const QString crownAbove = "-" + Text(7066);
  const Case cases[] = {
      // Left on the shoulder, 0.5 m into it, below the design.
      {{996, 5150, 100.5}, PointSide::Left, 1407, "Lane", "SH", FormatVerticalDistance(0.41), "12.50"},
      // On the centreline, where the grade is the crown's.
      {{1000.0004, 5050, 100.2}, PointSide::Centre, 2832, none, none, none, crownAbove},
      // Exactly on the left edge, at 100 - 0.07 - 0.04: on the template, though no element reaches past its start.
      {{995.5, 5050, 99.5}, PointSide::Left, 1407, "Lane", none, FormatVerticalDistance(0.39), "11.11"},
      // Beyond the right edge: the template is named, no element, no template difference.
      {{1010, 5050, 100}, PointSide::Centre, 1728, "Lane", none, none, "0.00"},
  };
  for (const Case& each : cases) {
    const StationOffsetResult result = Compute(each.measured);
    EXPECT_EQ(result.side, each.side) << each.measured.x;
    EXPECT_EQ(result.texts.sideLabel, Text(each.sideLabel)) << each.measured.x;
    EXPECT_EQ(result.texts.roadTemplate, each.roadTemplate) << each.measured.x;
    EXPECT_EQ(result.texts.element, each.element) << each.measured.x;
    EXPECT_EQ(result.texts.templateDifference, each.templateDifference) << each.measured.x;
    EXPECT_EQ(result.texts.grade, each.grade) << each.measured.x;
  }
  EXPECT_EQ(Compute({1000.0004, 5050, 100.2}).texts.offset, FormatDistance(0));
  // Level with the design within a millimetre: the label keeps its first text.
  EXPECT_EQ(Compute({1000.0004, 5050, 100.0005}).texts.designLabel, Text(2369));
}

// With no on-line tolerance nothing counts as on the centreline, so a point exactly on it lies on the right; the
// grade to the centreline from the centreline itself is none, and the crown's sign says which way it lies.
TEST_F(StationOffset, WithNoToleranceAPointExactlyOnTheCentrelineIsOnTheRightWithTheCrownForItsGrade) {
  constexpr double kNoTolerance = 0.0;
  for (const auto& [elevation, grade] : {std::pair{99.5, "+"}, std::pair{100.5, "-"}}) {
    StationOffsetResult result;
    ASSERT_TRUE(ComputeStationOffsetWithDitch(road, {1000, 5050, elevation}, kNoTolerance, result));
    EXPECT_EQ(result.side, PointSide::Right) << elevation;
    EXPECT_EQ(result.texts.sideLabel, Text(1728)) << elevation;
    EXPECT_EQ(result.texts.grade, grade + Text(7066)) << elevation;
    EXPECT_EQ(result.texts.designDifference, FormatVerticalDistance(0.5)) << elevation;
  }
}

TEST_F(StationOffset, BeyondTheEndOrWithoutElevationOnlyTheStationAndOffsetAreShown) {
  const StationOffsetResult beyond = Compute({1003, 5230, 101});
  EXPECT_TRUE(beyond.beyondEnds);
  EXPECT_NEAR(beyond.station, 230, 1e-9);
  EXPECT_EQ(beyond.texts.alignmentElement, Text(1796));
  EXPECT_EQ(beyond.texts.sideLabel, Text(1728));
  EXPECT_EQ(beyond.texts.designDifference, "---");
  EXPECT_EQ(beyond.texts.roadTemplate, "---");

  const StationOffsetResult flat = Compute({998, 5020, kUnset});
  EXPECT_EQ(flat.texts.roadTemplate, "Lane");
  EXPECT_EQ(flat.texts.elevation, "---");
  for (const QString* text :
       {&flat.texts.designDifference, &flat.texts.templateDifference, &flat.texts.grade, &flat.texts.edgeDifference}) {
    EXPECT_EQ(*text, "---");
  }
  StationOffsetResult none;
  EXPECT_FALSE(ComputeStationOffset(road, CLocation::InitNull(), kOnLine, none));
}

// The sample road bent to the right after station 100 on an arc of radius 100 about (1100, 5100) for a quarter
// turn, then due east; its profile crests on a 100 m parabola from +2 % to -1 % about station 150 at 103 m, so that
// the centreline lies at 102 + 0.02 x - 0.00015 x² for x = station - 100, and at 102.5 - 0.01 (station - 200) beyond.
TEST_F(StationOffset, BesideTheArcAndOverTheCrestTheStationOffsetAndHeightsComeFromTheCurves) {
  constexpr double kArcLength = 50 * std::numbers::pi;
  const auto element = [](LnxHorizontalType type, double station, double length, double azimuth, double east,
                          double north) {
    CSurveyFileLnxHorzAlignSeg each;
    each.m_Type = type;
    each.m_StartStation = station;
    each.m_Length = length;
    each.m_EndStation = station + length;
    each.m_StartAzimuth = azimuth;
    each.m_StartCoordinate = {.north = north, .east = east};
    each.m_TangentialToPrevious = station > 0;
    return each;
  };
  CSurveyFileLnxHorzAlignSeg arc = element(LnxHorizontalType::Arc, 100, kArcLength, std::numbers::pi / 2, 1000, 5100);
  arc.m_Radius = 100;
  arc.m_Direction = LnxTurn::Right;
  record.m_HAL_EndStation = 200 + kArcLength;
  record.m_horizontalElements = {element(LnxHorizontalType::Straight, 0, 100, std::numbers::pi / 2, 1000, 5000), arc,
                                 element(LnxHorizontalType::Straight, 100 + kArcLength, 100, 0, 1100, 5200)};
  CSurveyFileLnxVertAlignSeg crest;
  crest.m_Type = LnxVerticalType::Parabola;
  crest.m_IntersectionPoint = {150, 103};
  crest.m_GradeIn = 2;
  crest.m_GradeOut = -1;
  crest.m_Length = 100;
  crest.m_StartPoint = {100, 102};
  crest.m_EndPoint = {200, 102.5};
  CSurveyFileLnxVertAlignSeg start = record.m_verticalElements.front();
  start.m_IntersectionPoint = {0, 100};
  CSurveyFileLnxVertAlignSeg end = record.m_verticalElements.back();
  end.m_IntersectionPoint = {350, 101};
  record.m_verticalElements = {start, crest, end};
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages)) << messages.join("\n").toStdString();

  struct Case {
    CLocation measured;
    double station, offset, centreline, template_;
  };
  // Halfway round the arc, 103 and 97 m from its centre: 3 m left and right at station 100 + 25π, where the
  // centreline lies at 102 + 0.02 x - 0.00015 x² with x = 25π. On the last straight, 2 m right at station 300.
  const double halfway = 100 + kArcLength / 2;
  const double x = halfway - 100;
  const double crown = 102 + 0.02 * x - 0.00015 * x * x;
  const double diagonal = std::numbers::sqrt2 / 2;
  const Case cases[] = {
      {{1100 - 103 * diagonal, 5100 + 103 * diagonal, 103}, halfway, -3, crown, crown - 0.06},
      {{1100 - 97 * diagonal, 5100 + 97 * diagonal, 102}, halfway, 3, crown, crown - 0.06},
      {{1100 + 200 - kArcLength, 5198, 101}, 300, 2, 101.5, 101.46},
  };
  for (const Case& each : cases) {
    const StationOffsetResult result = Compute(each.measured);
    EXPECT_NEAR(result.station, each.station, 1e-6) << each.station << " " << each.offset;
    EXPECT_NEAR(result.offset, each.offset, 1e-6) << each.station << " " << each.offset;
    EXPECT_NEAR(result.foot.z, each.centreline, 1e-6) << each.station << " " << each.offset;
    EXPECT_EQ(result.texts.templateDifference, FormatVerticalDistance(std::abs(each.measured.z - each.template_)))
        << each.station << " " << each.offset;
    EXPECT_EQ(result.texts.templateLabel, Text(each.measured.z > each.template_ ? 1729 : 1408))
        << each.station << " " << each.offset;
  }

  // Past the end, 110 m right of the last straight carried on, and 210 m beside the first straight.
  const StationOffsetResult beyond = Compute({1210, 5090, 100});
  EXPECT_NEAR(beyond.station, 200 + kArcLength + 10, 1e-6);
  EXPECT_NEAR(beyond.offset, 110, 1e-6);
  EXPECT_TRUE(beyond.beyondEnds);
  EXPECT_EQ(beyond.texts.alignmentElement, Text(1796));
}

TEST_F(StationOffset, InCutBeyondATemplateWithADitchTheDitchIsPartOfTheTemplate) {
  record.m_templates.front().m_SideSlopeCutDitchWidth = 2;
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  // 5.5 m right lies in the ditch, which the plain template does not reach.
  const StationOffsetResult result = Compute({1005.5, 5050, 101});
  EXPECT_EQ(result.texts.element, Text(7561));
  EXPECT_EQ(result.side, PointSide::Right);
  EXPECT_FALSE(road.IncludesDitch());
  // The sections drawn end at the template's edge, 4.5 m out; the ditch runs on level for its 2 m.
  for (const auto& [section, ditch, side] :
       {std::tuple{result.leftSection.get(), result.leftDitchSection.get(), -1.0},
        std::tuple{result.rightSection.get(), result.rightDitchSection.get(), 1.0}}) {
    ASSERT_TRUE(section);
    ASSERT_TRUE(ditch);
    EXPECT_NEAR(section->GetLastVerticalSegment()->GetEndLocation().x, side * 4.5, 1e-9);
    const CSegment* inDitch = ditch->GetLastVerticalSegment();
    EXPECT_NEAR(inDitch->GetStartLocation().x, side * 4.5, 1e-9);
    EXPECT_NEAR(inDitch->GetEndLocation().x, side * 6.5, 1e-9);
    EXPECT_NEAR(inDitch->GetEndLocation().z, inDitch->GetStartLocation().z, 1e-9);
  }
}

TEST_F(StationOffset, TheNearestAdditionalPointIsDescribedByClockHourDistanceAndHeight) {
  record.m_additionalPoints = {{.m_Station = 60, .m_Offset = -3, .m_Elevation = 99.5, .m_Code = "MH"},
                               {.m_Station = 60, .m_Offset = 3, .m_Elevation = kUnset, .m_Code = "LP"},
                               {.m_Station = 190, .m_Offset = 0, .m_Elevation = 103, .m_Code = "FAR"}};
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  EXPECT_EQ(PlaceAdditionalPoints(road).size(), 3u);

  std::vector<AdditionalPoint> candidates;
  // From the centreline at 50, facing north: the manhole lies ahead and a little to the left, 10.44 m away.
  const double north = std::numbers::pi / 2;
  const QString text =
      DescribeNearestAdditionalPoint(road, {1000, 5050, 100}, {.referenceDirection = north}, candidates);
  EXPECT_EQ(text, QString("'MH' 11%1 %2:%3 %4:%5")
                      .arg(Text(7587), Text(3606), FormatDistance(std::hypot(3.0, 10.0)), Text(2276),
                           FormatVerticalDistance(0.5)));
  ASSERT_EQ(candidates.size(), 1u);  // the light pole is as near, and comes second
  EXPECT_EQ(candidates.back().code, "MH");
  // Nearer the light pole, which has no elevation; a point 50 m away is never described.
  EXPECT_EQ(DescribeNearestAdditionalPoint(road, {1004, 5060, 100}, {.referenceDirection = north}, candidates),
            QString("'LP' 9%1 %2:%3").arg(Text(7587), Text(3606), FormatDistance(1)));
  EXPECT_TRUE(DescribeNearestAdditionalPoint(road, {1000, 5120, 100}, {}, candidates).isEmpty());
  // On the cross section at 50 only points within a metre of its line count, also from a point on the centreline,
  // where the line from the point to the centreline has no length.
  for (const CLocation& measured : {CLocation(1002, 5050, 100), CLocation(1000, 5050, 100)}) {
    EXPECT_TRUE(DescribeNearestAdditionalPoint(road, measured, {.crossSectionStation = 50}, candidates).isEmpty());
  }
  EXPECT_FALSE(
      DescribeNearestAdditionalPoint(road, {1000, 5059.5, 100}, {.crossSectionStation = 59.5}, candidates).isEmpty());
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_NEAR(std::abs(candidates.back().sectionDistance), 0.5, 1e-9);
}

}  // namespace
}  // namespace corvane
