/*
 * Checks the conversion of a road held as alignment, templates, widenings and superelevations into
 * a road-XML record, and the way back through BuildFromLnxRecord. BuildAlignment and Lanes supply
 * the parts, LegacyRoadToLnx joins them into a road with a widening, and Convert runs the
 * conversion calls in the order in which they depend on each other. The tests then compare the
 * record with one converted from the rebuilt road, check figures worked out from the geometry, or
 * compare surface heights of both roads. Two of them build banked roads of their own to see at
 * which stations templates are generated.
 */
#include "corvane/roads/road_to_lnx.h"

#include <algorithm>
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
using platform::kUnset;

// Directions are in radians, anticlockwise from east, so north is a quarter turn and a turn to the
// right lowers the value.
constexpr double kNorth = std::numbers::pi / 2;

// Vertical segments live in a plane of station and elevation: the station goes in x, the elevation
// in z, and y stays 0.
CLocation ProfileAt(double station, double elevation) {
  return CLocation(station, 0, elevation);
}

/// Tangent, entry spiral, arc, exit spiral and tangent, turning right; a grade, a crest and a grade.
void BuildAlignment(CPolyRecord& alignment) {
  // The lengths add up to 100 + 60 + 100 + 60 + 50 = 370, and the profile below has to end at that
  // same station. Expected stations, azimuths and elevations in the tests rest on these numbers,
  // so a change here must be carried through to them.
  alignment.SetStartLocation(CLocation(1000, 5000, 100));
  alignment.SetStartStation(0);
  alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(1000, 5000), kNorth, 100.0));
  // Reads the end of the alignment as built so far and hands it to the maker, so each piece starts
  // where the one before it ends, in the same direction. The pieces must therefore be appended in
  // order of station.
  const auto appendTangent = [&](auto make) {
    alignment.AppendAlignmentSegment(make(alignment.GetEndLocation(), alignment.GetEndDirection()));
  };
  appendTangent([](const CLocation& at, double direction) {
    return std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, at, direction, 60.0, 200.0, SpiralSense::Entry,
                                              Turn::Right, true);
  });
  // The arc is given by radius and angle: 200 x 0.5 rad makes it 100 m long. Its radius equals
  // that of both spirals, so the curvature runs on without a jump.
  appendTangent([](const CLocation& at, double direction) {
    return std::make_unique<CArcSegment>(at, direction, 200.0, 0.5, Turn::Right, true);
  });
  appendTangent([](const CLocation& at, double direction) {
    return std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, at, direction, 60.0, 200.0, SpiralSense::Exit,
                                              Turn::Right, true);
  });
  appendTangent(
      [](const CLocation& at, double direction) { return std::make_unique<CLineSegment>(at, direction, 50.0, true); });
  // Grades are ratios here: 2 m over 100 m is 0.02. The crest starts with that grade and leaves
  // with -0.02, and the last line falls 70 x 0.02 = 1.4 m to 100.6, so the profile has no kink.
  alignment.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(ProfileAt(0, 100), ProfileAt(100, 102)));
  alignment.AppendAlignmentSegment(
      std::make_unique<CVerticalArcSegment>(ProfileAt(100, 102), ProfileAt(300, 102), 0.02, -0.02));
  alignment.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(ProfileAt(300, 102), ProfileAt(370, 100.6)));
  // Comes after the last horizontal and vertical segment has been appended.
  alignment.SetDeferRecompute(false);
}

// A lane falling 2 % over the given width, then a kerb 0.15 m wide that rises 0.15 m. One element
// is given by slope and the other by rise, so a conversion has to carry both kinds of value. The
// first side slope, 50, is the one for cut.
std::unique_ptr<CRoadTemplate> Lanes(const QString& name, double station, double width) {
  auto lanes = std::make_unique<CRoadTemplate>(name);
  lanes->AddSegment("EOP", width, -0.02, SegmentValue::Slope);
  lanes->AddSegment("KERB", 0.15, 0.15, SegmentValue::Rise);
  lanes->SetSideSlopes(50, 25);
  lanes->SetStartStation(station);
  return lanes;
}

/// What the road manager does: alignment first, then templates, as one road-XML record.
std::unique_ptr<CSurveyFileRecordLnxRoad> Convert(CLegacyRoadRecord& road) {
  // The name, interval and interpolation method are set by hand; the conversion calls fill in the
  // rest of what the tests read. A failed alignment conversion is reported but does not stop the
  // function, whereas a failed template conversion gives a null record, which callers must test
  // before use.
  auto record = std::make_unique<CSurveyFileRecordLnxRoad>();
  record->m_Name = road.GetName();
  record->m_StationInterval = 10.0;
  record->m_crosssectionInterpolationMethod = LnxInterpolation::CrossSlope;
  EXPECT_TRUE(ConvertHorizontalAlignmentToLnx(
      &road.GetAlignment(), record->m_horizontalElements, record->m_horizAlignSpiralType, record->m_HAL_StartStation,
      record->m_HAL_EndStation, record->m_HAL_StartPoint_KeyinMethod, record->m_HAL_StartPoint));
  // Has to run before the templates are applied, because the start station it finds is handed on
  // to that step.
  EXPECT_TRUE(ConvertVerticalAlignmentToLnx(&road.GetAlignment(), record->m_verticalElements,
                                            record->m_VAL_StartStation, record->m_VAL_EndStation));
  CTemplteNameList names;
  SampleStationList samples;
  // The first call collects the template names and the sampled stations, and the second writes
  // templates from those two lists. The || keeps this order and skips the second call when the
  // first one fails.
  if (!ConvertApplyTemplatesToLnx(&road, record->m_VAL_StartStation, names, samples, record->m_templateApplications) ||
      !ConvertTemplatesToLnx(&road, names, samples, record->m_templates)) {
    return nullptr;
  }
  return record;
}

// A road with the same template on both sides from 0, a wider one on the right from 200, and a
// widening on the right. Each test gets a fresh copy, so one may add to the road without touching
// the others.
class LegacyRoadToLnx : public testing::Test {
 protected:
  LegacyRoadToLnx() {
    road.SetName("Bypass");
    BuildAlignment(road.GetAlignment());
    road.AddTemplate(RoadSide::Left, Lanes("Crown", 0, 3.6));
    road.AddTemplate(RoadSide::Right, Lanes("Crown", 0, 3.6));
    road.AddTemplate(RoadSide::Right, Lanes("Wide", 200, 4.6));
    // The right lane gains 0.5 m over 2.5 m, which is 0.2 m for each metre. The end at 52.5 is off
    // the whole metres on purpose of the sampling checks: it must be listed although no metre step
    // lands on it.
    auto widening = std::make_unique<CRoadWidening>();
    widening->SetStartStation(50);
    widening->SetEndStation(52.5);
    widening->SetWidths(3.6, 4.1);
    road.AddWidening(RoadSide::Right, std::move(widening));
  }
  CRoadRecord road;
};

// Lengths, stations and coordinates may differ by 1e-6 and angles by 1e-9, as the second record
// comes from geometry that was computed anew. For the start and end radii of spirals it checks
// whether they are set, not their values.
void ExpectSameHorizontal(const CSurveyFileLnxHorzAlignSeg& a, const CSurveyFileLnxHorzAlignSeg& b) {
  EXPECT_EQ(a.m_Type, b.m_Type);
  EXPECT_NEAR(a.m_StartStation, b.m_StartStation, 1e-6);
  EXPECT_NEAR(a.m_EndStation, b.m_EndStation, 1e-6);
  EXPECT_NEAR(a.m_Length, b.m_Length, 1e-6);
  EXPECT_NEAR(a.m_StartAzimuth, b.m_StartAzimuth, 1e-9);
  EXPECT_NEAR(a.m_EndAzimuth, b.m_EndAzimuth, 1e-9);
  EXPECT_NEAR(a.m_StartCoordinate.north, b.m_StartCoordinate.north, 1e-6);
  EXPECT_NEAR(a.m_StartCoordinate.east, b.m_StartCoordinate.east, 1e-6);
  EXPECT_NEAR(a.m_EndCoordinate.north, b.m_EndCoordinate.north, 1e-6);
  EXPECT_NEAR(a.m_EndCoordinate.east, b.m_EndCoordinate.east, 1e-6);
  EXPECT_EQ(a.m_TangentialToPrevious, b.m_TangentialToPrevious);
  EXPECT_EQ(a.m_Direction, b.m_Direction);
  EXPECT_EQ(IsSet(a.m_Radius), IsSet(b.m_Radius));
  // An unset radius, as on a straight, is not a number to compare, so the values are looked at
  // just where there is one.
  if (IsSet(a.m_Radius)) EXPECT_NEAR(a.m_Radius, b.m_Radius, 1e-9);
  EXPECT_EQ(IsSet(a.m_StartRadius), IsSet(b.m_StartRadius));
  EXPECT_EQ(IsSet(a.m_EndRadius), IsSet(b.m_EndRadius));
}

// The first point of a profile has no grade in and the last has no grade out, so whether a grade
// is set is compared before its value.
void ExpectSameVertical(const CSurveyFileLnxVertAlignSeg& a, const CSurveyFileLnxVertAlignSeg& b) {
  EXPECT_EQ(a.m_Type, b.m_Type);
  EXPECT_NEAR(a.m_IntersectionPoint.station, b.m_IntersectionPoint.station, 1e-6);
  EXPECT_NEAR(a.m_IntersectionPoint.elevation, b.m_IntersectionPoint.elevation, 1e-6);
  EXPECT_EQ(IsSet(a.m_GradeIn), IsSet(b.m_GradeIn));
  if (IsSet(a.m_GradeIn)) EXPECT_NEAR(a.m_GradeIn, b.m_GradeIn, 1e-6);
  EXPECT_EQ(IsSet(a.m_GradeOut), IsSet(b.m_GradeOut));
  if (IsSet(a.m_GradeOut)) EXPECT_NEAR(a.m_GradeOut, b.m_GradeOut, 1e-6);
}

// Converts the road, builds a new road from the record and converts that one too; the two records
// must agree. A loss in either direction shows up as a difference between them.
TEST_F(LegacyRoadToLnx, RoadXmlRecordBuildsARoadThatConvertsBackTheSame) {
  const std::unique_ptr<CSurveyFileRecordLnxRoad> first = Convert(road);
  ASSERT_TRUE(first);
  CRoadRecord rebuilt;
  QStringList messages;
  ASSERT_TRUE(rebuilt.BuildFromLnxRecord(*first, messages)) << messages.join('\n').toStdString();
  rebuilt.SetName("Bypass");
  const std::unique_ptr<CSurveyFileRecordLnxRoad> second = Convert(rebuilt);
  ASSERT_TRUE(second);

  EXPECT_NEAR(second->m_HAL_StartStation, first->m_HAL_StartStation, 1e-9);
  EXPECT_NEAR(second->m_HAL_EndStation, first->m_HAL_EndStation, 1e-6);
  // The loop indexes both lists by the length of the first, so a difference in size has to end the
  // test here.
  ASSERT_EQ(second->m_horizontalElements.size(), first->m_horizontalElements.size());
  for (std::size_t index = 0; index < first->m_horizontalElements.size(); ++index) {
    SCOPED_TRACE(index);
    ExpectSameHorizontal(second->m_horizontalElements[index], first->m_horizontalElements[index]);
  }
  ASSERT_EQ(second->m_verticalElements.size(), first->m_verticalElements.size());
  for (std::size_t index = 0; index < first->m_verticalElements.size(); ++index) {
    SCOPED_TRACE(index);
    ExpectSameVertical(second->m_verticalElements[index], first->m_verticalElements[index]);
  }
  ASSERT_EQ(second->m_templateApplications.size(), first->m_templateApplications.size());
  for (std::size_t index = 0; index < first->m_templateApplications.size(); ++index) {
    const CSurveyFileLnxApplyTemplate& a = first->m_templateApplications[index];
    const CSurveyFileLnxApplyTemplate& b = second->m_templateApplications[index];
    EXPECT_EQ(b.m_Station, a.m_Station);
    EXPECT_EQ(b.m_LeftSideType, a.m_LeftSideType) << a.m_Station;
    // Names are compared without regard to case, here and for the templates below, so a change of
    // case on the way through the rebuilt road is accepted.
    EXPECT_EQ(b.m_RightSideName.toUpper(), a.m_RightSideName.toUpper()) << a.m_Station;
    EXPECT_EQ(b.m_LeftSideName.toUpper(), a.m_LeftSideName.toUpper()) << a.m_Station;
  }
  // The order of the templates in the record is not part of what must be kept. Taking the list by
  // value sorts a copy, and both lists are sorted by the same upper-case key before they are
  // paired by index.
  const auto byName = [](std::vector<CSurveyFileLnxTemplate> templates) {
    std::ranges::sort(templates, {}, [](const auto& each) { return each.m_TemplateName.toUpper(); });
    return templates;
  };
  const std::vector<CSurveyFileLnxTemplate> before = byName(first->m_templates);
  const std::vector<CSurveyFileLnxTemplate> after = byName(second->m_templates);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t index = 0; index < before.size(); ++index) {
    EXPECT_EQ(after[index].m_TemplateName.toUpper(), before[index].m_TemplateName.toUpper());
    EXPECT_EQ(after[index].m_SideSlopeCutGrade, before[index].m_SideSlopeCutGrade);
    EXPECT_EQ(after[index].m_SideSlopeFillGrade, before[index].m_SideSlopeFillGrade);
    ASSERT_EQ(after[index].m_segments.size(), before[index].m_segments.size());
    for (std::size_t segment = 0; segment < before[index].m_segments.size(); ++segment) {
      EXPECT_EQ(after[index].m_segments[segment].m_Code, before[index].m_segments[segment].m_Code);
      EXPECT_NEAR(after[index].m_segments[segment].m_HorizontalDistance,
                  before[index].m_segments[segment].m_HorizontalDistance, 1e-12);
      // The value means something different for a slope and for a rise, so it is compared together
      // with the flag that tells them apart.
      EXPECT_NEAR(after[index].m_segments[segment].m_SourceA, before[index].m_segments[segment].m_SourceA, 1e-12);
      EXPECT_EQ(after[index].m_segments[segment].m_IsGradeNotDistance,
                before[index].m_segments[segment].m_IsGradeNotDistance);
    }
  }
}

// Checks the converted record against figures worked out by hand, which a comparison of two
// converted records could not do: an error made the same way twice would pass there.
TEST_F(LegacyRoadToLnx, GroupsCarryTheAlignmentAndTheWideningAsGeneratedTemplates) {
  const std::unique_ptr<CSurveyFileRecordLnxRoad> record = Convert(road);
  ASSERT_TRUE(record);
  const std::vector<CSurveyFileLnxHorzAlignSeg>& horizontal = record->m_horizontalElements;
  ASSERT_EQ(horizontal.size(), 5u);
  EXPECT_EQ(horizontal[1].m_Type, LnxHorizontalType::EntrySpiral);
  // A spiral has no radius where it meets a straight; at its other end it has the radius of the
  // arc, 200.
  EXPECT_FALSE(IsSet(horizontal[1].m_StartRadius));
  EXPECT_EQ(horizontal[1].m_EndRadius, 200);
  EXPECT_NEAR(horizontal[1].m_StartAzimuth, kNorth, 1e-9);  // the spiral leaves the first tangent along it
  EXPECT_EQ(horizontal[2].m_Type, LnxHorizontalType::Arc);
  EXPECT_EQ(horizontal[2].m_Direction, LnxTurn::Right);
  EXPECT_NEAR(horizontal[2].m_Angle, 0.5, 1e-9);
  EXPECT_EQ(horizontal[3].m_Type, LnxHorizontalType::ExitSpiral);
  EXPECT_EQ(horizontal[3].m_StartRadius, 200);
  // 100 + 60 + 200 x 0.5 + 60 = 320, where the last tangent begins.
  EXPECT_NEAR(horizontal[4].m_StartStation, 320, 1e-6);
  // Each spiral turns by length / (2 x radius) = 60 / 400 = 0.15 rad, so the pair takes 0.3 off
  // the direction and the arc takes 0.5.
  EXPECT_NEAR(horizontal[3].m_EndAzimuth, kNorth - 0.5 - 0.3, 1e-9);

  // A grade, a crest, a grade: a point at each end of the first grade, the parabola, and a point at the end.
  const std::vector<CSurveyFileLnxVertAlignSeg>& vertical = record->m_verticalElements;
  ASSERT_EQ(vertical.size(), 4u);
  EXPECT_EQ(vertical[0].m_Type, LnxVerticalType::Point);
  EXPECT_FALSE(IsSet(vertical[0].m_GradeIn));
  // The record holds grades in per cent, so the profile's 0.02 becomes 2.
  EXPECT_NEAR(vertical[0].m_GradeOut, 2, 1e-9);
  EXPECT_NEAR(vertical[1].m_IntersectionPoint.station, 100, 1e-9);
  EXPECT_NEAR(vertical[1].m_GradeOut, 2, 1e-9);  // towards the parabola's PVI at (200, 104)
  EXPECT_EQ(vertical[2].m_Type, LnxVerticalType::Parabola);
  EXPECT_NEAR(vertical[2].m_IntersectionPoint.station, 200, 1e-9);
  EXPECT_NEAR(vertical[2].m_IntersectionPoint.elevation, 104, 1e-9);
  // The grade drops from 2 % to -2 % evenly over 200 m and is level halfway, at 200. The height
  // there is 102 + 0.02 x 100 - 0.0001 x 100 x 100 = 103, one metre below the intersection point.
  EXPECT_NEAR(vertical[2].m_SagSummitPoint.station, 200, 1e-9);
  EXPECT_NEAR(vertical[2].m_SagSummitPoint.elevation, 103, 1e-9);
  // The curve's length over its change of grade in per cent: 200 / 4 = 50.
  EXPECT_NEAR(vertical[2].m_KFactor, 50, 1e-9);
  EXPECT_NEAR(vertical[3].m_IntersectionPoint.station, 370, 1e-9);
  EXPECT_NEAR(vertical[3].m_IntersectionPoint.elevation, 100.6, 1e-9);
  EXPECT_NEAR(vertical[3].m_GradeIn, -2, 1e-9);
  EXPECT_FALSE(IsSet(vertical[3].m_GradeOut));

  QStringList applied;
  for (const CSurveyFileLnxApplyTemplate& each : record->m_templateApplications) {
    // Both names go in with one call, so text in the first is not searched for a place marker. An
    // empty left name leaves two spaces in a row, as in the expected lines below.
    applied << QString("%1 %2 %3").arg(each.m_Station).arg(each.m_LeftSideName, each.m_RightSideName);
  }
  // The widening is sampled at its start, at each whole metre and at its end, and these entries
  // name a template on the right alone. At 200 the left name is empty too, since the wider
  // template is applied on the right side only.
  const QStringList expected{"0 Crown Crown",   "50  0+50.0000RW",   "51  0+51.0000RW",
                             "52  0+52.0000RW", "52.5  0+52.5000RW", "200  Wide"};
  EXPECT_EQ(applied, expected);
  // Two named templates and four generated for the widening; the generated ones start at index 2.
  ASSERT_EQ(record->m_templates.size(), 6u);
  EXPECT_EQ(record->m_templates[0].m_TemplateName, "Crown");
  EXPECT_EQ(record->m_templates[0].m_SideSlopeCutGrade, 50);
  EXPECT_EQ(record->m_templates[2].m_TemplateName, "0+50.0000RW");
  // Index 3 is the template at 51, one metre into the widening: 3.6 + 0.2 = 3.8.
  EXPECT_NEAR(record->m_templates[3].m_segments[0].m_HorizontalDistance, 3.8, 1e-12);
}

TEST_F(LegacyRoadToLnx, ConversionNeedsATemplateOnEachSideAtTheStart) {
  CRoadRecord oneSided;
  // The alignment is complete because Convert expects both alignment conversions to succeed; what
  // makes it fail is the right side without a template.
  BuildAlignment(oneSided.GetAlignment());
  oneSided.AddTemplate(RoadSide::Left, Lanes("Crown", 0, 3.6));
  EXPECT_FALSE(Convert(oneSided));
  CTemplteNameList names;
  SampleStationList samples;
  std::vector<CSurveyFileLnxApplyTemplate> applications;
  // The road itself converts, so the refusal comes from the unset start station; the next call has
  // a valid station but no road.
  EXPECT_FALSE(ConvertApplyTemplatesToLnx(&road, kUnset, names, samples, applications));
  EXPECT_FALSE(ConvertApplyTemplatesToLnx(nullptr, 0, names, samples, applications));
}

TEST(RoadToLnx, GradesBetweenProfilePointsAndNames) {
  // Two points at one station have no finite grade, so a real difference in height gives this
  // fixed figure. A difference of 0.00003 counts as none: the grade is then unset at one station
  // and exactly 0 over a distance. Otherwise the result is a ratio, 2 / 100 = 0.02, not per cent.
  EXPECT_EQ(GradeBetweenProfilePoints(100, 5.5, 100, 7.5), 99999999.99);
  EXPECT_FALSE(IsSet(GradeBetweenProfilePoints(100, 5.5, 100, 5.50003)));
  EXPECT_EQ(GradeBetweenProfilePoints(100, 5.5, 250, 5.50003), 0.0);
  EXPECT_DOUBLE_EQ(GradeBetweenProfilePoints(100, 5.5, 200, 7.5), 0.02);
  EXPECT_FALSE(IsSet(GradeBetweenProfilePoints(kUnset, 5.5, 200, 7.5)));
  // The station is split into hundreds and the remainder with four decimals: 1534.5 gives 15 and
  // 34.5. Then come the side's letter and S or W for the flags.
  EXPECT_EQ(GeneratedTemplateName(1534.5, u'L', true, false), "15+34.5000LS");
  // The hundreds are cut towards zero and the remainder keeps the sign, so -25.5 gives 0 and -25.5
  // rather than -1 and 74.5.
  EXPECT_EQ(GeneratedTemplateName(-25.5, u'L', false, false), "0+-25.5000L");
  EXPECT_TRUE(IsSingleCharacter("L", u'L'));
  EXPECT_FALSE(IsSingleCharacter("LL", u'L'));
  EXPECT_FALSE(IsSingleCharacter("l", u'L'));
}

TEST_F(LegacyRoadToLnx, ASuperelevationAboutTheOuterEdgeKeepsTheRoadSurfaceWhereTheLegacyRoadHasIt) {
  auto banking = std::make_unique<CRoadSuperelevation>();
  banking->SetStartStation(100);
  banking->SetEndStation(140);
  // The slope changes by 6 % over the 3.6 m lane. With the outer edge held, the centreline's
  // height moves by up to 3.6 x 0.06 = 0.216 m at 140.
  banking->SetSlopes(-0.02, 0.04);
  banking->SetCentrelinePivot(false);
  road.AddSuperelevation(RoadSide::Left, std::move(banking));
  // Turning the left lane about its outer edge lifts the centreline, and with it the right side; the road-XML road
  // carries the lift as an element of no width at the start of each side's generated template.
  const std::unique_ptr<CSurveyFileRecordLnxRoad> record = Convert(road);
  ASSERT_TRUE(record);
  CRoadRecord rebuilt;
  QStringList messages;
  ASSERT_TRUE(rebuilt.BuildFromLnxRecord(*record, messages)) << messages.join('\n').toStdString();
  // 115.5 lies off the whole metres, so the height between two neighbouring templates is compared
  // there as well.
  for (const double station : {100.0, 110.0, 115.5, 130.0, 140.0}) {
    // Offsets on both sides are needed: the left lane alone is banked, yet the right side has to
    // follow the centreline.
    for (const double offset : {-3.6, -2.0, -0.5, 0.5, 2.0, 3.6, 3.7}) {
      SCOPED_TRACE(QString("%1 %2").arg(station).arg(offset).toStdString());
      const std::optional<StationPoint> legacy = road.GetLocationOnCrossSection(station, offset);
      const std::optional<StationPoint> lnx = rebuilt.GetLocationOnCrossSection(station, offset);
      ASSERT_TRUE(legacy);
      ASSERT_TRUE(lnx);
      EXPECT_NEAR(lnx->location.z, legacy->location.z, 1e-6);
    }
  }
}

// A superelevation about the centreline is sampled on its own side only: every metre without transitions, every
// tenth of a metre from half the transition before it to half the transition after it with them.
TEST_F(LegacyRoadToLnx, ASuperelevationIsSampledOnItsOwnSideAtItsSteps) {
  struct Case {
    double transition;
    std::vector<double> stations;
  };
  std::vector<double> fine;
  // Counting in whole tenths and dividing keeps rounding errors from adding up. Half of the 1 m
  // transition on each side of 100 to 103.5 gives 99.5 to 104.
  for (int tenth = 995; tenth <= 1040; ++tenth) fine.push_back(tenth / 10.0);
  const Case cases[] = {{0, {100, 101, 102, 103, 103.5}}, {1, fine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transition);
    CRoadRecord banked;
    BuildAlignment(banked.GetAlignment());
    banked.AddTemplate(RoadSide::Left, Lanes("Crown", 0, 3.6));
    banked.AddTemplate(RoadSide::Right, Lanes("Crown", 0, 3.6));
    auto superelevation = std::make_unique<CRoadSuperelevation>();
    superelevation->SetStartStation(100);
    superelevation->SetEndStation(103.5);
    superelevation->SetSlopes(-0.02, 0.03);
    superelevation->SetCentrelinePivot(true);
    superelevation->SetTransitionLengths(c.transition, c.transition);
    banked.AddSuperelevation(RoadSide::Left, std::move(superelevation));
    const std::unique_ptr<CSurveyFileRecordLnxRoad> record = Convert(banked);
    ASSERT_TRUE(record);
    std::vector<double> sampled;
    for (const CSurveyFileLnxApplyTemplate& each : record->m_templateApplications) {
      // The templates applied at the road's start are no samples of the superelevation.
      if (each.m_Station == 0) continue;
      sampled.push_back(each.m_Station);
      EXPECT_EQ(each.m_LeftSideType, LnxSideType::UserDefined);
      // The right side gets no template of its own at a sampled station and is left to be
      // interpolated.
      EXPECT_EQ(each.m_RightSideType, LnxSideType::Interpolate) << each.m_Station;
    }
    ASSERT_EQ(sampled.size(), c.stations.size());
    for (std::size_t i = 0; i < sampled.size(); ++i) EXPECT_NEAR(sampled[i], c.stations[i], 1e-9) << i;
    // Each sampled station's template is written once, under the name its application gives.
    for (const CSurveyFileLnxApplyTemplate& each : record->m_templateApplications) {
      EXPECT_EQ(std::ranges::count(record->m_templates, each.m_LeftSideName, &CSurveyFileLnxTemplate::m_TemplateName),
                1)
          << each.m_LeftSideName.toStdString();
    }
  }
}

// Stations below zero are sampled at the same whole multiples as those above it: every metre from the start, across
// zero, to the end, and every tenth of a metre across zero with transitions.
TEST(RoadToLnx, ASuperelevationBelowZeroIsSampledAtEveryWholeStep) {
  struct Case {
    double start;
    double end;
    double transition;
    std::vector<double> stations;
  };
  // Half of the 0.1 m transition puts the ends at -1.05 and 1.05. Neither is a multiple of a
  // tenth, so they are added around the steps from -1 to 1.
  std::vector<double> fine{-1.05};
  for (int tenth = -10; tenth <= 10; ++tenth) fine.push_back(tenth / 10.0);
  fine.push_back(1.05);
  // The steps are multiples of the step length, not counted from the start: -5.5 is followed by
  // -5, not by -4.5. A start or end that is itself a whole metre is listed once.
  const Case cases[] = {{-5.5, -2.5, 0, {-5.5, -5, -4, -3, -2.5}},
                        {-3.5, 0.5, 0, {-3.5, -3, -2, -1, 0, 0.5}},
                        {-2, 1.5, 0, {-2, -1, 0, 1, 1.5}},
                        {0, 2.5, 0, {0, 1, 2, 2.5}},
                        {-1, 1, 0.1, fine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    CRoadRecord banked;
    CPolyRecord& alignment = banked.GetAlignment();
    alignment.SetStartLocation(CLocation(1000, 5000, 100));
    // The road runs from -100 to 100, so each case lies well inside it, on both the alignment and
    // the profile.
    alignment.SetStartStation(-100);
    alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(1000, 5000), kNorth, 200.0));
    alignment.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(ProfileAt(-100, 100), ProfileAt(100, 102)));
    alignment.SetDeferRecompute(false);
    // The templates begin at the road's own start, as the conversion needs one on each side there.
    banked.AddTemplate(RoadSide::Left, Lanes("Crown", -100, 3.6));
    banked.AddTemplate(RoadSide::Right, Lanes("Crown", -100, 3.6));
    auto superelevation = std::make_unique<CRoadSuperelevation>();
    superelevation->SetStartStation(c.start);
    superelevation->SetEndStation(c.end);
    superelevation->SetSlopes(-0.02, 0.03);
    superelevation->SetCentrelinePivot(true);
    superelevation->SetTransitionLengths(c.transition, c.transition);
    banked.AddSuperelevation(RoadSide::Left, std::move(superelevation));
    const std::unique_ptr<CSurveyFileRecordLnxRoad> record = Convert(banked);
    ASSERT_TRUE(record);
    std::vector<double> sampled;
    for (const CSurveyFileLnxApplyTemplate& each : record->m_templateApplications) {
      // Leaves out the entry for the road's start, where the plain templates are applied.
      if (each.m_Station != -100) sampled.push_back(each.m_Station);
    }
    ASSERT_EQ(sampled.size(), c.stations.size());
    for (std::size_t i = 0; i < sampled.size(); ++i) EXPECT_NEAR(sampled[i], c.stations[i], 1e-9) << i;
  }
}

}  // namespace
}  // namespace corvane
