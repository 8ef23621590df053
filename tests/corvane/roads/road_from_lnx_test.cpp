/*
 * Builds road records in memory, converts them with BuildFromLnxRecord and checks the resulting
 * alignment, side templates and key stations. Most tests start from the MainStreet record and
 * replace just the elements they are about, so its numbers underlie many of the expected values.
 * Key stations are read only after a successful build, and they carry the station along the road,
 * the kinds met there and the templates of both sides. The station equation tests cover the
 * conversion between that internal station and the displayed one, first through the free functions
 * and then through a built road.
 */
#include <numbers>

#include "corvane/format/distance_format.h"
#include "corvane/roads/road_record.h"
#include "jobfile/records/road_records.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

// The straights use this angle while only their northing grows, so angles count from the east
// axis.
constexpr double kNorth = std::numbers::pi / 2;

// The northing advances by the difference of the stations and the easting stays at 1000. Equal
// stations give an element of no length, which MainStreet uses on purpose.
CSurveyFileLnxHorzAlignSeg Straight(double from, double to, double northing) {
  CSurveyFileLnxHorzAlignSeg straight;
  straight.m_Type = LnxHorizontalType::Straight;
  straight.m_StartStation = from;
  straight.m_EndStation = to;
  straight.m_Length = to - from;
  straight.m_StartAzimuth = kNorth;
  straight.m_StartCoordinate = {.north = northing, .east = 1000};
  straight.m_EndCoordinate = {.north = northing + to - from, .east = 1000};
  return straight;
}

CSurveyFileLnxVertAlignSeg ProfilePoint(double station, double elevation) {
  CSurveyFileLnxVertAlignSeg point;
  point.m_Type = LnxVerticalType::Point;
  point.m_IntersectionPoint = {station, elevation};
  return point;
}

// Cut grade is negative and fill grade positive here; the built template holds both with the
// opposite sign, 2 and -3.
CSurveyFileLnxTemplate Crown(const QString& name, double width) {
  CSurveyFileLnxTemplate crown;
  crown.m_TemplateName = name;
  crown.m_SideSlopeCutGrade = -2;
  crown.m_SideSlopeFillGrade = 3;
  crown.m_segments.push_back(
      {.m_Code = "EOP", .m_HorizontalDistance = width, .m_IsGradeNotDistance = true, .m_SourceA = -0.02});
  return crown;
}

// Only the right side's type can be chosen; the left keeps the record's default.
CSurveyFileLnxApplyTemplate Apply(double station, const QString& left, const QString& right,
                                  LnxSideType rightType = LnxSideType::UserDefined) {
  return {.m_Station = station, .m_LeftSideName = left, .m_RightSideType = rightType, .m_RightSideName = right};
}

/// 105 to 345 due north from (1000, 5000), two straights meeting at 200, climbing 1 % then level from 250; a
/// parabola from 250 to 330 crests at 290.
CSurveyFileRecordLnxRoad MainStreet() {
  CSurveyFileRecordLnxRoad road;
  road.m_Name = "Main Street";
  road.m_StationInterval = 20;
  road.m_HAL_StartStation = 105;
  road.m_HAL_EndStation = 345;
  road.m_VAL_StartStation = 105;
  road.m_HAL_StartPoint = {.north = 5000, .east = 1000};
  road.m_horizontalElements = {Straight(105, 200, 5000), Straight(200, 200, 5095), Straight(200, 345, 5095)};
  road.m_horizontalElements[1].m_Length = 0;
  // The grades fix the heights: 102.45 + 40 × 0.02 = 103.25 at the intersection, and back to
  // 102.45 at 330. The curve itself peaks halfway between chord and intersection, at 102.85.
  CSurveyFileLnxVertAlignSeg crest;
  crest.m_Type = LnxVerticalType::Parabola;
  crest.m_Length = 80;
  crest.m_GradeIn = 2;
  crest.m_GradeOut = -2;
  crest.m_StartPoint = {250, 102.45};
  crest.m_IntersectionPoint = {290, 103.25};
  crest.m_EndPoint = {330, 102.45};
  crest.m_SagSummitPoint = {290, 102.85};
  road.m_verticalElements = {ProfilePoint(105, 101), crest, ProfilePoint(345, 102.15)};
  road.m_templates = {Crown("Narrow", 3.5), Crown("Wide", 4.5)};
  // Names differ from the templates in case to show that the lookup ignores it. "Missing" matches
  // no template, and the right side gets there a type that needs no name.
  road.m_templateApplications = {Apply(105, "narrow", "NARROW"), Apply(200, "Wide", "", LnxSideType::Interpolate),
                                 Apply(300, "Missing", "", LnxSideType::None)};
  return road;
}

TEST(RoadFromLnx, BuildsTheAlignmentAndPlacesTheTemplates) {
  const CSurveyFileRecordLnxRoad record = MainStreet();
  CRoadRecord road;
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages)) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(road.GetName(), "Main Street");
  EXPECT_EQ(road.GetAlignment().GetHorizontalSegmentCount(), 2);  // the empty element is passed over
  // A grade line joins the first point to the parabola; the parabola ends where its grades say.
  ASSERT_EQ(road.GetAlignment().GetVerticalSegmentCount(), 3);
  // Halfway up the first grade: 45 along the road at 1 % lifts 101 to 101.45.
  const std::optional<StationPoint> onGrade = road.GetAlignment().LocationAtStation(150);
  ASSERT_TRUE(onGrade);
  EXPECT_NEAR(onGrade->location.y, 5045, 1e-9);
  EXPECT_NEAR(onGrade->location.z, 101 + 45 * 1.45 / 145, 1e-9);
  const std::optional<StationPoint> onCrest = road.GetAlignment().LocationAtStation(290);
  ASSERT_TRUE(onCrest);
  EXPECT_NEAR(onCrest->location.z, 102.85, 1e-9);

  // Only 105 and 200 count on the left, since the application at 300 names a template the record
  // does not have.
  ASSERT_EQ(road.Side(RoadSide::Left).templates.size(), 2u);
  const CRoadTemplate& narrow = *road.Side(RoadSide::Left).templates[0];
  EXPECT_EQ(narrow.GetName(), "Narrow");
  EXPECT_EQ(narrow.GetCutSlope(), 2);
  EXPECT_EQ(narrow.GetFillSlope(), -3);
  EXPECT_EQ(narrow.GetStartStation(), 105);
  // The right side interpolates across 200 and takes an empty template at 300.
  ASSERT_EQ(road.Side(RoadSide::Right).templates.size(), 2u);
  EXPECT_EQ(road.Side(RoadSide::Right).templates[1]->GetSegmentCount(), 0);
  EXPECT_EQ(road.Side(RoadSide::Right).templates[1]->GetStartStation(), 300);
  // The road runs north, so its right side lies east of the centreline: 1000 + 3.5.
  const std::optional<CLocation> edge = road.GetStationOffsetLocation(150, 3.5, false);
  ASSERT_TRUE(edge);
  EXPECT_NEAR(edge->x, 1003.5, 1e-9);
}

TEST(RoadFromLnx, ListsItsKeyStations) {
  const CSurveyFileRecordLnxRoad record = MainStreet();
  CRoadRecord road;
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  QStringList listed;
  for (const CStationListItem& item : road.KeyStations()) {
    listed << QString("%1 %2").arg(item.station).arg(FormatStationKinds(item.kinds));
  }
  // Interval stations are multiples of 20, not steps from the start, so 105 is followed by 120. A
  // station met for several reasons appears once with its kinds joined. The empty template on the
  // right at 300 adds no T.
  const QStringList expected{"105 RS,T,VPI", "120 XS", "140 XS",  "160 XS", "180 XS",    "200 PI,XS,T",
                             "220 XS",       "240 XS", "250 VCS", "260 XS", "280 XS",    "290 VPI,Hi",
                             "300 XS",       "320 XS", "330 VCE", "340 XS", "345 RE,VPI"};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(road.KeyStations()[0].left, road.Side(RoadSide::Left).templates[0].get());
  // Entry 5 is station 200, where the right side interpolates and so has no template of its own.
  EXPECT_EQ(road.KeyStations()[5].right, nullptr);
  // The lookup allows a small distance from the listed station; 291 is too far from 290.
  EXPECT_EQ(road.GetStationTypeText(290.0005), "VPI,Hi");
  EXPECT_EQ(road.GetStationTypeText(291), "");
}

// Applications whose templates the file lacks, one side or both, several in a row and one at the road's end, mark no
// station and hide none after them, also past a station equation.
TEST(RoadFromLnx, ApplicationsOfTemplatesTheFileLacksHideNoTemplateStationAfterThem) {
  CSurveyFileRecordLnxRoad record = MainStreet();
  // At 142 and 150 just one side is found, and neither station is marked as a template station.
  // Only 145, with both sides found, must still appear after the run of failed lookups.
  record.m_templateApplications = {Apply(105, "Narrow", "Narrow"), Apply(140, "Gone", "Gone"),
                                   Apply(141, "Gone", "Gone"),     Apply(142, "Wide", "Gone"),
                                   Apply(145, "Wide", "Wide"),     Apply(150, "Gone", "Narrow"),
                                   Apply(345, "Gone", "Gone")};
  struct Case {
    std::vector<CSurveyFileLnxStationEquation> equations;
    QStringList listed;
  };
  // With an equation, the station that opens a zone is listed as an interval station too, hence XS
  // at 105. Past 130 the intervals follow the displayed values: 150 shows as 1000 + 20 = 1020, a
  // multiple of 20, while 140 shows as 1010 and drops out.
  for (const Case& each : {Case{{}, {"105 RS,T", "120 XS", "140 XS", "145 T Wide/Wide", "160 XS"}},
                           Case{{{.m_BackStation = 130, .m_AheadStation = 1000, .m_InternalStation = 130}},
                                {"105 XS,RS,T", "120 XS", "130 XS,STEQ", "145 T Wide/Wide", "150 XS"}}}) {
    record.m_stationEquations = each.equations;
    CRoadRecord road;
    QStringList messages;
    ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
    QStringList listed;
    for (const CStationListItem& item : road.KeyStations()) {
      // Stations come in ascending order, so the rest can be skipped.
      if (item.station > 160) break;
      // Profile points add their own kind at 105; removing it keeps the comparison to templates,
      // intervals and equations.
      const StationKinds kinds = item.kinds & ~static_cast<StationKinds>(StationKind::VerticalIntersection);
      listed << QString("%1 %2%3")
                    .arg(item.station)
                    .arg(FormatStationKinds(kinds))
                    .arg(item.left && item.right && item.station == 145
                             ? " " + item.left->GetName() + "/" + item.right->GetName()
                             : "");
    }
    EXPECT_EQ(listed, each.listed);
    // The application at the road's end names no known template, so the last station shows no T.
    EXPECT_EQ(FormatStationKinds(road.KeyStations().back().kinds), "RE,VPI");
  }
}

TEST(RoadFromLnx, AnArcWithoutRadiusLeavesAnEmptyRoadAndSaysWhich) {
  CSurveyFileRecordLnxRoad record = MainStreet();
  CSurveyFileLnxHorzAlignSeg arc = record.m_horizontalElements[2];
  arc.m_Type = LnxHorizontalType::Arc;
  // Small enough to count as no radius. The message counts one good element, because the empty one
  // between the straights is not included.
  arc.m_Radius = 0.0005;
  record.m_horizontalElements[2] = arc;
  CRoadRecord road;
  QStringList messages;
  EXPECT_FALSE(road.BuildFromLnxRecord(record, messages));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("After 1 good horizontal")) << messages[0].toStdString();
  // A failure discards even the straight that had already been accepted, so no half-built road
  // remains.
  EXPECT_EQ(road.GetAlignment().GetHorizontalSegmentCount(), 0);
  EXPECT_TRUE(road.Side(RoadSide::Left).templates.empty());
  EXPECT_FALSE(road.IsLoaded());
}

TEST(RoadFromLnx, SymmetricAndAsymmetricParabolasEndWhereTheirGradesSay) {
  CSurveyFileRecordLnxRoad record = MainStreet();
  CSurveyFileLnxVertAlignSeg parabola;
  parabola.m_Type = LnxVerticalType::Parabola;
  parabola.m_Length = 200;
  parabola.m_GradeIn = 2;
  parabola.m_GradeOut = -1;
  parabola.m_StartPoint = {105, 50};
  parabola.m_EndPoint = {305, 51};
  record.m_verticalElements = {parabola};
  CRoadRecord road;
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  // Half the length on each grade: 100 × 0.02 up, then 100 × 0.01 down, ending at 51.
  EXPECT_NEAR(road.GetAlignment().GetLastVerticalSegment()->GetEndLocation().z, 50 + 2 - 1, 1e-9);

  CSurveyFileLnxVertAlignSeg asymmetric = parabola;
  asymmetric.m_Type = LnxVerticalType::AsymmetricParabola;
  asymmetric.m_LengthIn = 60;
  asymmetric.m_LengthOut = 140;
  asymmetric.m_EndPoint = {305, 50 + 1.2 - 1.4};
  record.m_verticalElements = {asymmetric};
  // Reuses the same road; the count of two below shows that a build replaces the earlier
  // alignment. An asymmetric parabola becomes two segments, split where the incoming length ends.
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  ASSERT_EQ(road.GetAlignment().GetVerticalSegmentCount(), 2);
  // The join is at 165 with grade (140 × -1 + 60 × 2) / 200 = -0.1 %: 50 + 60 × (0.02 - 0.001) / 2.
  const CSegment* first = road.GetAlignment().GetVerticalSegment(0);
  EXPECT_NEAR(first->GetEndStation(), 165, 1e-9);
  EXPECT_NEAR(first->GetEndLocation().z, 50.57, 1e-9);
}

TEST(StationEquations, DisplayedStationsAndZones) {
  const std::vector<CSurveyFileLnxStationEquation> ahead{
      {.m_BackStation = 500, .m_AheadStation = 1000, .m_InternalStation = 500}};
  // Same equation with only the direction changed, so displayed stations fall after 500: internal
  // 600 shows as 1000 - 100 = 900.
  std::vector<CSurveyFileLnxStationEquation> back = ahead;
  back[0].m_Direction = LnxStationDirection::Decreasing;
  struct Case {
    const std::vector<CSurveyFileLnxStationEquation>* equations;
    double internal;
    double displayed;
    int zone;
  };
  // A station a hair before the equation already belongs to the new zone, and its display is
  // extended backwards to 999.99995.
  for (const Case& at : {Case{&ahead, 400, 400, 1}, Case{&ahead, 499.99995, 1000 - 0.00005, 2},
                         Case{&ahead, 600, 1100, 2}, Case{&back, 600, 900, 2}, Case{&back, 450, 450, 1}}) {
    const DisplayStation shown = ToDisplayStation(*at.equations, at.internal);
    EXPECT_NEAR(shown.station, at.displayed, 1e-9) << at.internal;
    EXPECT_EQ(shown.zone, at.zone) << at.internal;
  }
  EXPECT_NEAR(ToInternalStation(ahead, 1050, 2), 550, 1e-9);
  // The zone must fit the station: zone 1 ends at 500, so 1050 cannot lie in it.
  EXPECT_FALSE(IsSet(ToInternalStation(ahead, 1050, 1)));
  EXPECT_FALSE(IsSet(ToInternalStation(ahead, 999, 2)));  // before the zone opens
  EXPECT_FALSE(IsSet(ToInternalStation(ahead, 1050, 3)));
  // Zone 0 means unknown, and the zones are searched for one that holds the station. 700 fails,
  // lying between the end of zone 1 at 500 and the opening of zone 2 at 1000.
  EXPECT_NEAR(ToInternalStation(ahead, 1050, 0), 550, 1e-9);
  EXPECT_NEAR(ToInternalStation(ahead, 300, 0), 300, 1e-9);
  EXPECT_FALSE(IsSet(ToInternalStation(ahead, 700, 0)));  // lies in no zone
  EXPECT_NEAR(ToInternalStation(back, 900, 2), 600, 1e-9);
  EXPECT_FALSE(IsSet(ToInternalStation(back, 1001, 2)));
  // Without equations the station passes through unchanged, whatever the zone number.
  EXPECT_EQ(ToInternalStation({}, 1234.5, 3), 1234.5);
  EXPECT_FALSE(IsSet(ToInternalStation(ahead, kUnset, 1)));
}

TEST(StationEquations, IntervalStationsFollowTheDisplayedStations) {
  CSurveyFileRecordLnxRoad record = MainStreet();
  record.m_HAL_StartStation = 300;
  record.m_HAL_EndStation = 800;
  record.m_VAL_StartStation = 300;
  record.m_horizontalElements = {Straight(300, 800, 5000)};
  record.m_verticalElements = {ProfilePoint(300, 100), ProfilePoint(800, 100)};
  // No template stations, so the list shows only intervals, the equation and the ends.
  record.m_templateApplications.clear();
  record.m_StationInterval = 100;
  record.m_stationEquations = {{.m_BackStation = 550, .m_AheadStation = 1030, .m_InternalStation = 550}};
  CRoadRecord road;
  QStringList messages;
  ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
  QStringList listed;
  for (const CStationListItem& item : road.KeyStations()) {
    const DisplayStation shown = road.ToDisplayStation(item.station);
    listed << QString("%1 %2:%3 %4")
                  .arg(item.station)
                  .arg(shown.station)
                  .arg(shown.zone)
                  .arg(FormatStationKinds(item.kinds));
  }
  // The equation opens zone 2 at 1030, so the next multiple of 100 is 1100, reached 70 further on
  // at internal 620. Internal 600 and 700 are therefore not listed.
  const QStringList expected{"300 300:1 XS,RS,VPI", "400 400:1 XS",  "500 500:1 XS",     "550 1030:2 XS,STEQ",
                             "620 1100:2 XS",       "720 1200:2 XS", "800 1280:2 RE,VPI"};
  EXPECT_EQ(listed, expected);

  // Stations show with their zone on the road, and plain without one.
  EXPECT_EQ(FormatStationWithZone(&road, 620), FormatStation(1100) + ":2");
  EXPECT_EQ(FormatStationWithZone(&road, 400), FormatStation(400) + ":1");
  EXPECT_EQ(FormatStationWithZone(nullptr, 620), FormatStation(620));

  // Past an equation to stations below nothing, the first of the zone at the interval is the one at 0 going up,
  // and at -100 going down.
  struct NegativeZone {
    LnxStationDirection direction;
    QStringList listed;
  };
  // From -30 upwards the next multiple of 100 is 0, at 550 + 30 = 580. Downwards it is -100, at
  // 550 + 70 = 620, and 0 is never reached. The road's end is listed in both cases although it is
  // no multiple.
  for (const NegativeZone& zone :
       {NegativeZone{LnxStationDirection::Increasing, {"550 -30", "580 0", "680 100", "780 200", "800 220"}},
        NegativeZone{LnxStationDirection::Decreasing, {"550 -30", "620 -100", "720 -200", "800 -280"}}}) {
    record.m_stationEquations = {
        {.m_BackStation = 550, .m_AheadStation = -30, .m_Direction = zone.direction, .m_InternalStation = 550}};
    ASSERT_TRUE(road.BuildFromLnxRecord(record, messages));
    QStringList pastEquation;
    for (const CStationListItem& item : road.KeyStations()) {
      // Starts at the equation itself; stations before it are the same for both directions.
      if (item.station >= 550) {
        pastEquation << QString("%1 %2").arg(item.station).arg(road.ToDisplayStation(item.station).station);
      }
    }
    EXPECT_EQ(pastEquation, zone.listed);
  }
}

}  // namespace
}  // namespace corvane
