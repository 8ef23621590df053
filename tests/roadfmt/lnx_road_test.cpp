/*
 * Runs LNX road files through the writer, the reader and the importer and checks what comes out:
 * fields, bytes on disk, message lists and stored segments. Roads start either as a record built
 * in code, which is written and read back, or as XML text that the tests alter by replacing
 * substrings and then read. Both routes pass through real files under the test directory, and
 * tests often reuse one path, so each write must come before the read that depends on it. The
 * reader reports through a list of messages and the importer through a single error string, so the
 * two are checked differently. In memory, directions are radians counter-clockwise from east and
 * grades of lanes and vertical elements are ratios, while the file holds degrees clockwise from
 * north or south and percentages; many expected values are that conversion worked out.
 */
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <sstream>

#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>

#include "framework/angles.h"
#include "jobfile/records/line_records.h"
#include "platform/text/numbers.h"
#include "roadfmt/lnx_importer.h"
#include "roadfmt/lnx_road_reader.h"
#include "roadfmt/lnx_road_writer.h"
#include "support/test_kit.h"

namespace roadfmt {
namespace {

using std::numbers::pi;

/// Every text as "#id", but for the two that the element readers fill in.
QString TestText(LnxText id) {
  // These two texts stay readable because the reader completes them: the first is followed by an
  // element's name, and the %s of the second is replaced by one, which gives "Offset element is
  // null" in the damaged-file test.
  if (id == LnxText::ErrorGettingElement) return "Error getting element: ";
  if (id == LnxText::ElementIsNull) return "%s element is null";
  // Any other text becomes its number, so a message such as "#15087" can be compared exactly
  // without depending on wording or language.
  return QString("#%1").arg(static_cast<unsigned>(id));
}

// The host most tests share: the texts above and no progress object. The cancellation test builds
// its own host, because it needs the second member to be set.
const LnxHost kHost{TestText, nullptr};

// Fills the fields that the four kinds of horizontal element share. Azimuths are radians
// counter-clockwise from east, and each coordinate is given north first, then east. Radii, turn,
// key-in method and flags keep their defaults until the caller sets them.
CSurveyFileLnxHorzAlignSeg Horizontal(LnxHorizontalType type, double start, double length, double azimuth,
                                      double endAzimuth, LnxCoordinate from, LnxCoordinate to) {
  CSurveyFileLnxHorzAlignSeg element;
  element.m_Type = type;
  element.m_StartStation = start;
  element.m_Length = length;
  // The end station is derived, so chained elements must be given matching starts: 1000 + 100
  // gives the spiral's 1100, 1100 + 60 the arc's 1160, and 1160 + 120.5 the exit spiral's 1280.5.
  element.m_EndStation = start + length;
  element.m_StartAzimuth = azimuth;
  element.m_EndAzimuth = endAzimuth;
  element.m_StartCoordinate = from;
  element.m_EndCoordinate = to;
  return element;
}

/// A road with one of every kind of element, written by hand.
CSurveyFileRecordLnxRoad HandMadeRoad() {
  // Values are chosen to differ from one another and from the defaults, so that a field lost or
  // swapped on the way through a file shows up. ExpectSameRoad also relies on this road having at
  // least two template applications and one entry in each of the later lists.
  CSurveyFileRecordLnxRoad road;
  // The ampersand and angle brackets have to be escaped in XML, so this name checks escaping on
  // the way out and unescaping on the way in.
  road.m_Name = "Main & <North> Road";
  road.m_StationInterval = 20;
  road.m_RoadScaleFactor = 0.99987;
  road.m_horizAlignSpiralType = LnxSpiralType::NswCubicParabola;
  road.m_HAL_StartStation = 1000;
  road.m_HAL_EndStation = 1400;
  road.m_HAL_StartPoint = {5000, 2000};
  road.m_HAL_StartPoint_KeyinMethod = LnxStartKeyin::ExistingPoint;

  // The end point follows from the direction: 100 long at 0.3 radians from east moves north by 100
  // sin 0.3 = 29.552 and east by about 95.53. The same pair starts the next element, so the chain
  // has no gap.
  auto straight = Horizontal(LnxHorizontalType::Straight, 1000, 100, 0.3, 0.3, {5000, 2000}, {5029.552, 2095.533});
  straight.m_KeyinMethod = LnxHorizontalKeyin::StraightEndCoordinates;
  straight.m_EndPointName = "PC1";
  auto entry = Horizontal(LnxHorizontalType::EntrySpiral, 1100, 60, 0.3, 0.45, {5029.552, 2095.533}, {5050.1, 2152.7});
  entry.m_KeyinMethod = LnxHorizontalKeyin::SpiralRadiusAndLength;
  entry.m_Direction = LnxTurn::Left;
  // An entry spiral runs from a straight onto its arc, so the end radius is set to the arc's 200
  // and the start radius stays unset. The exit spiral below mirrors this with its start radius.
  entry.m_EndRadius = 200;
  entry.m_TransitionXc = 59.9;
  entry.m_TangentialToPrevious = true;
  entry.m_MatchingRadiiToPrevious = true;
  auto arc = Horizontal(LnxHorizontalType::Arc, 1160, 120.5, 0.45, 1.05, {5050.1, 2152.7}, {5120.3, 2240.9});
  arc.m_KeyinMethod = LnxHorizontalKeyin::ArcDeflectionAndLength;
  arc.m_Direction = LnxTurn::Left;
  arc.m_Radius = 200;
  // The deflection in radians is length over radius: 120.5 / 200 = 0.6025. The writer turns it
  // into degrees, and the test of the written forms expects 34.520707156632.
  arc.m_Angle = 120.5 / 200;
  arc.m_LargeArc = true;
  auto exit = Horizontal(LnxHorizontalType::ExitSpiral, 1280.5, 60, 1.05, 1.2, {5120.3, 2240.9}, {5160.2, 2285.4});
  exit.m_KeyinMethod = LnxHorizontalKeyin::SpiralRadiusAndEndStation;
  exit.m_StartRadius = 200;
  road.m_horizontalElements = {straight, entry, arc, exit};

  road.m_VAL_StartStation = 1000;
  road.m_VAL_EndStation = 1400;
  CSurveyFileLnxVertAlignSeg point;
  point.m_Type = LnxVerticalType::Point;
  point.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
  // A vertical position is a station followed by an elevation. The point carries a grade out but
  // no grade in, since nothing comes before it.
  point.m_IntersectionPoint = {1000, 50};
  point.m_GradeOut = 1.5;
  CSurveyFileLnxVertAlignSeg parabola;
  parabola.m_Type = LnxVerticalType::Parabola;
  parabola.m_KeyinMethod = LnxVerticalKeyin::StartAndEndPoints;
  parabola.m_IntersectionPoint = {1100, 51.5};
  parabola.m_Length = 80;
  parabola.m_StartPoint = {1060, 50.9};
  parabola.m_EndPoint = {1140, 51.3};
  parabola.m_SagSummitPoint = {1092, 51.14};
  parabola.m_GradeIn = 1.5;
  parabola.m_GradeOut = -0.5;
  // The digits far behind the decimal point are deliberate: rounding to ten decimals, as the
  // grades are written, would give 40.0000000000, and the test of the written forms looks for the
  // whole value.
  parabola.m_KFactor = 40.00000000000123;
  // The arc and the asymmetric curve begin as copies of the parabola, so they share its stations,
  // grades and K factor. The elements therefore overlap along the road, which does not matter here
  // because they are compared one by one and not as a continuous profile.
  CSurveyFileLnxVertAlignSeg vertical = parabola;
  vertical.m_Type = LnxVerticalType::Arc;
  vertical.m_Radius = 3000;
  vertical.m_CentrePoint = {1150, 3051};
  CSurveyFileLnxVertAlignSeg asymmetric = parabola;
  asymmetric.m_Type = LnxVerticalType::AsymmetricParabola;
  asymmetric.m_LengthIn = 60;
  asymmetric.m_LengthOut = 40;
  // The asymmetric curve has a length on each side of its intersection in place of one total.
  // Clearing the copied 80 checks that the total comes back unset and is not made up from 60 + 40.
  asymmetric.m_Length = kUnset;
  road.m_verticalElements = {point, parabola, vertical, asymmetric};

  CSurveyFileLnxTemplate lanes;
  lanes.m_TemplateName = "Two lanes";
  lanes.m_SideSlopeCode = "SS";
  lanes.m_SideSlopeCutGrade = 2;
  // The fill grade is positive in the record but negative in the file: 3 is written as
  // -3.0000000000 and must be read back as 3.
  lanes.m_SideSlopeFillGrade = 3;
  lanes.m_SideSlopeCutDitchWidth = 0.6;
  CSurveyFileLnxTemplateSeg lane;
  lane.m_Code = "EP";
  lane.m_ApplySuperelevation = true;
  lane.m_HorizontalDistance = 3.5;
  // This flag decides how m_SourceA is understood. Here it is a grade held as a ratio, so -0.025
  // is written as -2.5 percent; on the kerb below the flag is left alone and -0.15 is a vertical
  // distance.
  lane.m_IsGradeNotDistance = true;
  lane.m_SourceA = -0.025;
  lane.m_RolloverGrade = 4;
  CSurveyFileLnxTemplateSeg kerb;
  kerb.m_Code = "KB";
  kerb.m_ApplyWidening = true;
  kerb.m_ApplyRollover = true;
  kerb.m_HorizontalDistance = 0.15;
  kerb.m_SourceA = -0.15;
  lanes.m_segments = {lane, kerb};
  CSurveyFileLnxTemplate old;
  old.m_TemplateName = "Old";
  // A deleted template without segments is still written and read, and the second application
  // below still names it.
  old.m_Deleted = true;
  road.m_templates = {lanes, old};

  // Each entry is a station, then type and name for the left side, then type and name for the
  // right. Names go with the UserDefined sides; Interpolate and None have an empty one.
  road.m_templateApplications = {{1000, LnxSideType::UserDefined, "Two lanes", LnxSideType::Interpolate, {}},
                                 {1200, LnxSideType::None, {}, LnxSideType::UserDefined, "Old"}};
  road.m_crosssectionInterpolationMethod = LnxInterpolation::CrossSlope;
  road.m_superelevations = {{1150, LnxPivot::Right, 2.5, 0.1, -4, 0}};
  road.m_stationEquations = {{1300, 1310, LnxStationDirection::Decreasing, 1300}};
  // The elevation is left unset so that the file gets an empty Elevation element, which the reader
  // must turn back into an unset value and not into 0.
  road.m_additionalPoints = {{1250, -7.5, kUnset, "Hydrant"}};
  return road;
}

// Compares two numbers that have been through text, allowing for rounding. If either is unset the
// comparison is exact, so unset matches only unset: a value that was invented or lost fails,
// whatever number is used for the marker.
void ExpectNear(double a, double b, const char* what) {
  if (!IsSet(a) || !IsSet(b))
    EXPECT_EQ(a, b) << what;
  else
    EXPECT_NEAR(a, b, 1e-9) << what;
}

// Compares a chosen set of fields, not every one, and a new field has to be added here by hand to
// be covered. A failed size check leaves this function but not the test that called it, which
// carries on with its next statement.
void ExpectSameRoad(const CSurveyFileRecordLnxRoad& a, const CSurveyFileRecordLnxRoad& b) {
  EXPECT_EQ(a.m_Name, b.m_Name);
  ExpectNear(a.m_StationInterval, b.m_StationInterval, "interval");
  ExpectNear(a.m_RoadScaleFactor, b.m_RoadScaleFactor, "scale");
  EXPECT_EQ(a.m_horizAlignSpiralType, b.m_horizAlignSpiralType);
  EXPECT_EQ(a.m_HAL_StartPoint_KeyinMethod, b.m_HAL_StartPoint_KeyinMethod);
  EXPECT_EQ(a.m_crosssectionInterpolationMethod, b.m_crosssectionInterpolationMethod);
  ExpectNear(a.m_HAL_StartPoint.north, b.m_HAL_StartPoint.north, "start north");
  // Sizes are asserted before each loop, since the loop runs over the first road's list and uses
  // the same index in the second.
  ASSERT_EQ(a.m_horizontalElements.size(), b.m_horizontalElements.size());
  for (std::size_t i = 0; i < a.m_horizontalElements.size(); ++i) {
    const auto &x = a.m_horizontalElements[i], &y = b.m_horizontalElements[i];
    EXPECT_EQ(x.m_Type, y.m_Type);
    EXPECT_EQ(x.m_KeyinMethod, y.m_KeyinMethod);
    EXPECT_EQ(x.m_Direction, y.m_Direction);
    EXPECT_EQ(x.m_TangentialToPrevious, y.m_TangentialToPrevious);
    EXPECT_EQ(x.m_MatchingRadiiToPrevious, y.m_MatchingRadiiToPrevious);
    EXPECT_EQ(x.m_LargeArc, y.m_LargeArc);
    EXPECT_EQ(x.m_EndPointName, y.m_EndPointName);
    // The first entry spells out the tuple, and the list takes its element type from it; the
    // braces that follow are converted to that type. The text names the field in the failure
    // output, because all the fields share one ExpectNear call.
    for (const auto& [p, q, what] : {std::tuple{x.m_StartStation, y.m_StartStation, "start station"},
                                     {x.m_StartAzimuth, y.m_StartAzimuth, "start azimuth"},
                                     {x.m_EndAzimuth, y.m_EndAzimuth, "end azimuth"},
                                     {x.m_EndCoordinate.east, y.m_EndCoordinate.east, "end east"},
                                     {x.m_Length, y.m_Length, "length"},
                                     {x.m_Radius, y.m_Radius, "radius"},
                                     {x.m_Angle, y.m_Angle, "angle"},
                                     {x.m_TransitionXc, y.m_TransitionXc, "Xc"},
                                     {x.m_StartRadius, y.m_StartRadius, "start radius"},
                                     {x.m_EndRadius, y.m_EndRadius, "end radius"}})
      ExpectNear(p, q, what);
  }
  ASSERT_EQ(a.m_verticalElements.size(), b.m_verticalElements.size());
  for (std::size_t i = 0; i < a.m_verticalElements.size(); ++i) {
    const auto &x = a.m_verticalElements[i], &y = b.m_verticalElements[i];
    EXPECT_EQ(x.m_Type, y.m_Type);
    EXPECT_EQ(x.m_KeyinMethod, y.m_KeyinMethod);
    for (const auto& [p, q, what] : {std::tuple{x.m_IntersectionPoint.elevation, y.m_IntersectionPoint.elevation, "PI"},
                                     {x.m_GradeIn, y.m_GradeIn, "grade in"},
                                     {x.m_GradeOut, y.m_GradeOut, "grade out"},
                                     {x.m_Radius, y.m_Radius, "radius"},
                                     {x.m_Length, y.m_Length, "length"},
                                     {x.m_LengthIn, y.m_LengthIn, "length in"},
                                     {x.m_CentrePoint.elevation, y.m_CentrePoint.elevation, "centre"},
                                     {x.m_SagSummitPoint.station, y.m_SagSummitPoint.station, "sag"},
                                     {x.m_KFactor, y.m_KFactor, "K"}})
      ExpectNear(p, q, what);
  }
  // Templates are matched by position, so their order in the file is part of what is checked.
  ASSERT_EQ(a.m_templates.size(), b.m_templates.size());
  for (std::size_t i = 0; i < a.m_templates.size(); ++i) {
    const auto &x = a.m_templates[i], &y = b.m_templates[i];
    EXPECT_EQ(x.m_TemplateName, y.m_TemplateName);
    EXPECT_EQ(x.m_Deleted, y.m_Deleted);
    EXPECT_EQ(x.m_SideSlopeCode, y.m_SideSlopeCode);
    ExpectNear(x.m_SideSlopeFillGrade, y.m_SideSlopeFillGrade, "fill");
    ExpectNear(x.m_SideSlopeCutDitchWidth, y.m_SideSlopeCutDitchWidth, "ditch");
    ASSERT_EQ(x.m_segments.size(), y.m_segments.size());
    for (std::size_t s = 0; s < x.m_segments.size(); ++s) {
      EXPECT_EQ(x.m_segments[s].m_Code, y.m_segments[s].m_Code);
      EXPECT_EQ(x.m_segments[s].m_IsGradeNotDistance, y.m_segments[s].m_IsGradeNotDistance);
      EXPECT_EQ(x.m_segments[s].m_ApplyRollover, y.m_segments[s].m_ApplyRollover);
      EXPECT_EQ(x.m_segments[s].m_ApplySuperelevation, y.m_segments[s].m_ApplySuperelevation);
      ExpectNear(x.m_segments[s].m_SourceA, y.m_segments[s].m_SourceA, "grade or rise");
      ExpectNear(x.m_segments[s].m_RolloverGrade, y.m_segments[s].m_RolloverGrade, "rollover");
    }
  }
  ASSERT_EQ(a.m_templateApplications.size(), b.m_templateApplications.size());
  // The fixed indexes here and below hold because the sizes were just found equal and the first
  // road is expected to be the hand-made one. Two roads that both had an empty list would pass the
  // size check and then be indexed out of range.
  EXPECT_EQ(a.m_templateApplications[1].m_RightSideName, b.m_templateApplications[1].m_RightSideName);
  EXPECT_EQ(a.m_templateApplications[0].m_RightSideType, b.m_templateApplications[0].m_RightSideType);
  ASSERT_EQ(a.m_superelevations.size(), b.m_superelevations.size());
  EXPECT_EQ(a.m_superelevations[0].m_Pivot, b.m_superelevations[0].m_Pivot);
  ExpectNear(a.m_superelevations[0].m_RightSideSuperelevation, b.m_superelevations[0].m_RightSideSuperelevation, "se");
  ASSERT_EQ(a.m_stationEquations.size(), b.m_stationEquations.size());
  EXPECT_EQ(a.m_stationEquations[0].m_Direction, b.m_stationEquations[0].m_Direction);
  ExpectNear(a.m_stationEquations[0].m_AheadStation, b.m_stationEquations[0].m_AheadStation, "ahead");
  ASSERT_EQ(a.m_additionalPoints.size(), b.m_additionalPoints.size());
  EXPECT_EQ(a.m_additionalPoints[0].m_Code, b.m_additionalPoints[0].m_Code);
  ExpectNear(a.m_additionalPoints[0].m_Elevation, b.m_additionalPoints[0].m_Elevation, "elevation");
}

// Writes a road and reads it back with the same azimuth reference on both sides; a mismatch would
// turn each direction by half a turn. It returns a value, so it can only use EXPECT, and a failed
// read may give back null: callers assert the pointer before they use it.
std::unique_ptr<CSurveyFileRecordLnxRoad> WriteAndRead(const CSurveyFileRecordLnxRoad& road, const QString& path,
                                                       bool south) {
  EXPECT_TRUE(CLnxRoadWriter(road, path, south).Write());
  std::unique_ptr<CSurveyFileRecordLnxRoad> back;
  QStringList messages;
  EXPECT_TRUE(LnxReadRoadFile(path, back, &messages, kHost, south)) << messages.join('\n').toStdString();
  return back;
}

// The parameter says whether azimuths in the file are counted from south (true) or from north
// (false). Each test of the suite runs once for either.
class LnxRoundTrip : public testing::TestWithParam<bool> {};

// Goes through two generations, record to file to record to file to record. The second file must
// equal the first byte for byte, which also catches written fields that ExpectSameRoad does not
// look at: a value lost in the first read would be missing from the second file.
TEST_P(LnxRoundTrip, ARoadReadsBackAsItWasWritten) {
  const bool south = GetParam();
  const CSurveyFileRecordLnxRoad road = HandMadeRoad();
  // The files are created empty to obtain their paths; the writer then replaces them.
  const QString first = test::WriteFile("roads/first.lnx", {});
  const QString second = test::WriteFile("roads/second.lnx", {});
  const auto once = WriteAndRead(road, first, south);
  ASSERT_TRUE(once);
  ExpectSameRoad(road, *once);
  const auto twice = WriteAndRead(*once, second, south);
  ASSERT_TRUE(twice);
  // Compared with the original and not with the first copy, so that small errors cannot add up
  // unnoticed over two passes.
  ExpectSameRoad(road, *twice);
  EXPECT_EQ(test::ReadFile(first), test::ReadFile(second));

  // An independent XML parser judges whether the file is well formed, which keeps writer and
  // reader from agreeing on a shared mistake. The tool has to be installed: if it cannot start,
  // waitForFinished returns false and the test fails.
  QProcess xmllint;
  xmllint.start("xmllint", {"--noout", first});
  ASSERT_TRUE(xmllint.waitForFinished());
  EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

// A missing ditch width is one case where the record does not come back as it went in: unset turns
// into 0. The side slope's other values must survive, and those that were unset must stay unset.
TEST(LnxRoadWriter, SideSlopesWithoutADitchAreWrittenWithADitchOfNoWidth) {
  CSurveyFileRecordLnxRoad road = HandMadeRoad();
  road.m_templates[0].m_SideSlopeCutDitchWidth = kUnset;
  // The second template gets a fill grade alone. That one value is enough for a side slope to be
  // written, so its ditch comes back as 0 as well, while its cut grade is still unset.
  road.m_templates[1].m_SideSlopeFillGrade = 1.5;
  const auto back = WriteAndRead(road, test::WriteFile("roads/no_ditch.lnx", {}), false);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->m_templates.size(), 2u);
  for (const CSurveyFileLnxTemplate& group : back->m_templates) EXPECT_EQ(group.m_SideSlopeCutDitchWidth, 0);
  EXPECT_EQ(back->m_templates[0].m_SideSlopeCode, "SS");
  EXPECT_NEAR(back->m_templates[0].m_SideSlopeCutGrade, 2, 1e-9);
  EXPECT_NEAR(back->m_templates[0].m_SideSlopeFillGrade, 3, 1e-9);
  EXPECT_NEAR(back->m_templates[1].m_SideSlopeFillGrade, 1.5, 1e-9);
  EXPECT_EQ(back->m_templates[1].m_SideSlopeCutGrade, kUnset);
}

// An unset interval must still leave a StationInterval element in the file, because the reader
// refuses a road that lacks the element, as the damaged-file test shows. The count of horizontal
// elements shows that reading went on past it.
TEST(LnxRoadReader, ARoadWithoutAnIntervalReadsBackWithout) {
  CSurveyFileRecordLnxRoad road = HandMadeRoad();
  road.m_StationInterval = kUnset;
  const auto back = WriteAndRead(road, test::WriteFile("roads/no_interval.lnx", {}), false);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_StationInterval, kUnset);
  EXPECT_EQ(back->m_horizontalElements.size(), road.m_horizontalElements.size());
}

// The last argument names the two runs North and South, so a failure says which azimuth reference
// it belongs to.
INSTANTIATE_TEST_SUITE_P(Azimuths, LnxRoundTrip, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "South" : "North"; });

// Pins the written text itself, which a round trip cannot do: a writer and a reader that changed
// together would still agree. It covers line ends, tabs, the space before a closing bracket and
// the number of decimals.
TEST(LnxRoadWriter, WritesTheFormsOfTheFormat) {
  const CSurveyFileRecordLnxRoad road = HandMadeRoad();
  const QString path = test::WriteFile("roads/forms.lnx", {});
  ASSERT_TRUE(CLnxRoadWriter(road, path, false).Write());
  const QString text = QString::fromUtf8(test::ReadFile(path));
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MorwickRoad version=\"5.7\" "));
  // Worked values from the hand-made road: an azimuth of 0.3 radians is 17.1887 degrees from east,
  // so 90 - 17.1887 = 72.8113 from north; a lane grade of -0.025 becomes -2.5; a fill grade of 3
  // becomes -3. Most numbers have ten decimals, but the angle has twelve and the K factor keeps
  // its own digits. The empty Elevation comes from the point without one.
  for (const char* line :
       {"\t<Name>Main &amp; &lt;North&gt; Road</Name>\r\n",
        "\t<HorizontalAlignment spiralType=\"NSWCubicParabola\" >\r\n", "<StartAzimuth>72.8112661461</StartAzimuth>",
        "<Angle>34.520707156632</Angle>", "<Grade>-2.5000000000</Grade>", "<FillGrade>-3.0000000000</FillGrade>",
        "<TransitionXc>59.9000000000</TransitionXc>", "<KFactor>40.00000000000123</KFactor>", "<Elevation></Elevation>",
        "<Deleted>true</Deleted>", "<ApplyRollover>false</ApplyRollover>", "<Direction>Decreasing</Direction>",
        "<MatchingRadiiToPrevious>true"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
  // Zero radians is due east: 90 degrees from north, and 270 when counted from south. A quarter
  // turn, pi / 2, is north itself and must give 0, not 360.
  EXPECT_EQ(LnxFormatAzimuth(0, false), "90.0000000000");
  EXPECT_EQ(LnxFormatAzimuth(0, true), "270.0000000000");
  EXPECT_EQ(LnxFormatAzimuth(pi / 2, false), "0.0000000000");

  // A road with nothing but defaults, written over the same file. With compact numbers the default
  // scale factor is 1.0 and not 1.0000000000, and sections without content are left out
  // altogether, opening and closing tags included.
  CSurveyFileRecordLnxRoad bare;
  ASSERT_TRUE(CLnxRoadWriter(bare, path, false, {.compactNumbers = true}).Write());
  const QString compact = QString::fromUtf8(test::ReadFile(path));
  EXPECT_TRUE(compact.contains("<RoadScaleFactor>1.0</RoadScaleFactor>"));
  for (const char* left : {"VerticalAlignment", "TemplatePositioning", "SuperelevationAndWidening", "StationEquations",
                           "AdditionalPoints", "TemplateRecord"})
    EXPECT_FALSE(compact.contains(left)) << left;
}

// A progress object that reports cancellation from the first time it is asked. It reaches the
// writer through the second member of a host.
class CancelAtOnce : public LnxProgress {
 public:
  bool Step(LnxText, int) override { return true; }
  bool IsCancelled() override { return true; }
};

// Checks that a write which does not finish leaves the previous contents in place, once when it is
// cancelled and once when the disk fills up. A writer that emptied the target first, or wrote
// straight into it, would fail one of the comparisons.
TEST(LnxRoadWriter, AFailedOrCancelledWriteLeavesTheOldFile) {
  const QString path = test::WriteFile("roads/kept.lnx", "the old road");
  const CSurveyFileRecordLnxRoad road = HandMadeRoad();
  CancelAtOnce cancel;
  const LnxHost host{TestText, &cancel};
  EXPECT_FALSE(CLnxRoadWriter(road, path, false, {.host = &host}).Write());
  EXPECT_EQ(test::ReadFile(path), "the old road");
  {
    // The object lives in a block of its own, so that it is gone again before the file is read for
    // the comparison.
    const test::FullDisk full(1000);
    EXPECT_FALSE(CLnxRoadWriter(road, path, false).Write());
  }
  EXPECT_EQ(test::ReadFile(path), "the old road");
}

// Builds a small road that the reader accepts, with two places to add to: inside the horizontal
// alignment after its start point, and after the alignment. Tests change it by replacing exact
// pieces such as "<Name>R</Name>", and a replacement that finds nothing does so silently, so
// rewording this text can leave a test running on an unchanged file.
QByteArray Road(const QByteArray& inside, const QByteArray& horizontal = {}) {
  return "<?xml version=\"1.0\"?>\n<MorwickRoad><Name>R</Name><StationInterval>10</StationInterval><Type>Road</Type>"
         "<HorizontalAlignment><StartStation>0</StartStation><EndStation>10</EndStation><StartPoint><KeyinMethod>"
         "UserDefinedCoordinates</KeyinMethod><StartStation>0</StartStation><StartCoordinate><North>0</North><East>0"
         "</East></StartCoordinate></StartPoint>" +
         horizontal + "</HorizontalAlignment>" + inside + "</MorwickRoad>";
}

// One bad file with the complete list of messages it must produce. The order counts: the detail
// comes first and the section that failed because of it after.
struct Damaged {
  const char* what;
  QByteArray contents;
  QStringList messages;
};

// Each file departs from a readable one in a single respect, so its messages can be put down to
// that. The lists are compared whole, so an extra, missing or reordered message fails as well.
TEST(LnxRoadReader, RefusesDamagedFilesAndSaysWhy) {
  // A straight that is complete apart from its key-in method, which is one that arcs and spirals
  // use. With nothing else missing, the method alone can be the reason for the refusal.
  const QByteArray straight =
      "<Straight><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>0</StartStation><StartAzimuth>0</StartAzimuth>"
      "<StartCoordinate><North>0</North><East>0</East></StartCoordinate><Length>10</Length><EndStation>10</EndStation>"
      "<EndAzimuth>0</EndAzimuth><EndCoordinate><North>10</North><East>0</East></EndCoordinate></Straight>";
  // The damaged variants are cut from the readable road by replacing one element or attribute
  // each.
  QByteArray noName = Road({});
  noName.replace("<Name>R</Name>", "");
  QByteArray noInterval = Road({});
  noInterval.replace("<StationInterval>10</StationInterval>", "");
  QByteArray alignment = Road({});
  alignment.replace("<Type>Road</Type>", "<Type>Alignment</Type>");
  QByteArray spiralType = Road({});
  spiralType.replace("<HorizontalAlignment>", "<HorizontalAlignment spiralType=\"Euler\">");
  // The cases go from missing elements through unknown words in enumerated fields to XML that is
  // malformed or holds no road. The empty Offset is refused, although an empty Elevation in the
  // same kind of element is allowed, as the hand-made road shows.
  const Damaged cases[] = {
      {"no name", noName, {"Error getting element: Name", "#15087"}},
      {"no interval",
       noInterval,
       {"Error getting element: StationInterval", "Error getting element: MorwickRoad: StationInterval error"}},
      {"not a road", alignment, {"#15097", "#15086"}},
      {"spiral type", spiralType, {"#15101", "#15089"}},
      {"straight key-in", Road({}, straight), {"#15105", "#15089"}},
      {"empty offset",
       Road("<AdditionalPoints><AdditionalPoint><Station>1</Station><Offset/><Elevation/><Code/></AdditionalPoint>"
            "</AdditionalPoints>"),
       {"Offset element is null", "Error getting element: AdditionalPoint", "#15096"}},
      {"interpolation", Road("<TemplatePositioning crosssectionInterpolationMethod=\"Level\"/>"), {"#15128", "#15093"}},
      {"deleted", Road("<TemplateRecord><Deleted>maybe</Deleted></TemplateRecord>"), {"#15126", "#15092"}},
      {"pivot",
       Road("<SuperelevationAndWidening><ApplySuperelevation><Station>1</Station><Pivot>Middle</Pivot>"
            "</ApplySuperelevation></SuperelevationAndWidening>"),
       {"#15132", "#15094"}},
      {"broken", "<MorwickRoad><Name>R</Nam></MorwickRoad>", {"#15082"}},
      {"no road", "<Other/>", {"#15085"}},
  };
  const QString path = test::WriteFile("roads/damaged.lnx", {});
  for (const Damaged& c : cases) {
    // The same file is rewritten for each case, while the record and the list are new each time,
    // so no message can carry over from the case before.
    test::WriteFile("roads/damaged.lnx", c.contents);
    std::unique_ptr<CSurveyFileRecordLnxRoad> road;
    QStringList messages;
    EXPECT_FALSE(LnxReadRoadFile(path, road, &messages, kHost)) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
  }

  // Problems that are said and read past.
  test::WriteFile("roads/damaged.lnx", Road("<VerticalAlignment><StartStation>0</StartStation><EndStation/>"
                                            "</VerticalAlignment><TemplatePositioning><ApplyTemplates><Station>5"
                                            "</Station><LeftSide><Type>none</Type></LeftSide><RightSide><Type>"
                                            "Interpolate</Type></RightSide></ApplyTemplates></TemplatePositioning>"));
  std::unique_ptr<CSurveyFileRecordLnxRoad> road;
  QStringList messages;
  // Reading succeeds and yet leaves one message, so callers cannot take an empty list as the sign
  // of success. The file also has no scale factor, which gives 1, no interpolation attribute,
  // which gives CrossSlope, and a side type in lower case, which is still recognised.
  ASSERT_TRUE(LnxReadRoadFile(path, road, &messages, kHost));
  EXPECT_EQ(messages, QStringList{"#15103"});
  EXPECT_EQ(road->m_RoadScaleFactor, 1.0);
  EXPECT_EQ(road->m_crosssectionInterpolationMethod, LnxInterpolation::CrossSlope);
  ASSERT_EQ(road->m_templateApplications.size(), 1u);
  EXPECT_EQ(road->m_templateApplications[0].m_LeftSideType, LnxSideType::None);
}

// A file is read in the encoding that its declaration names: the road's, the template's and a segment's names come
// out with their own letters, and a file in an encoding that nobody knows is refused.
TEST(LnxRoadReader, ReadsTheEncodingThatTheDeclarationNames) {
  // The dash and the oe ligature exist in windows-1252 but not in ISO-8859-1, which is why that
  // case below uses a shorter name. The euro sign in the lane's name separates the two encodings
  // in the same way, and the third name is for Shift_JIS and UTF-8.
  const QString road = QStringLiteral("Route de la For\u00EAt \u2013 \u0153uvre");
  const QString lane = QStringLiteral("Chauss\u00E9e \u20AC");
  const QString road2 = QStringLiteral("\u9053\u8DEF");
  struct Case {
    const char* encoding;
    QString name;
  };
  const QString path = test::WriteFile("roads/encoded.lnx", {});
  // The two spellings of windows-1252 check that the name in a declaration is matched without
  // regard to case.
  for (const Case& c :
       {Case{"windows-1252", road}, Case{"WINDOWS-1252", road}, Case{"ISO-8859-1", QStringLiteral("For\u00EAt")},
        Case{"Shift_JIS", road2}, Case{"UTF-8", road2}}) {
    SCOPED_TRACE(c.encoding);
    QByteArray file =
        Road("<TemplateRecord><Name>" + lane.toUtf8() + "</Name><DistanceAndGrade><Code>" + lane.toUtf8() +
             "</Code><ApplySuperelevation>true</ApplySuperelevation><ApplyWidening>false</ApplyWidening>"
             "<HorizontalDistance>3.5</HorizontalDistance><Grade>-2</Grade><ApplyRollover>false"
             "</ApplyRollover><RolloverGrade/></DistanceAndGrade></TemplateRecord>");
    // The file is put together in UTF-8 first and converted as a whole further down, once the name
    // and the declaration are in place.
    file.replace("<Name>R</Name>", "<Name>" + c.name.toUtf8() + "</Name>");
    file.replace("<?xml version=\"1.0\"?>", QByteArray("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>");
    // The names as the encoding writes them; one it cannot write is left as it stands in UTF-8.
    QStringEncoder encoder(c.encoding);
    // The test needs Qt to have a converter for each of these encodings and stops here if one is
    // missing, before it can blame the reader.
    ASSERT_TRUE(encoder.isValid());
    // A letter that the encoding lacks is replaced while encoding, so text that does not come back
    // equal does not fit. The euro sign, for one, does not survive ISO-8859-1. The lane's name is
    // then taken out of the file, and both the template's name and the segment's code are expected
    // to be empty.
    const bool lanesFit = QString(QStringDecoder(c.encoding).decode(QByteArray(encoder.encode(lane)))) == lane;
    const QString expectedLane = lanesFit ? lane : QString();
    QString text = QString::fromUtf8(file);
    if (!lanesFit) text.replace(lane, QString());
    test::WriteFile("roads/encoded.lnx", encoder.encode(text));

    std::unique_ptr<CSurveyFileRecordLnxRoad> read;
    QStringList messages;
    ASSERT_TRUE(LnxReadRoadFile(path, read, &messages, kHost)) << messages.join('\n').toStdString();
    EXPECT_EQ(read->m_Name, c.name);
    ASSERT_EQ(read->m_templates.size(), 1u);
    EXPECT_EQ(read->m_templates[0].m_TemplateName, expectedLane);
    ASSERT_EQ(read->m_templates[0].m_segments.size(), 1u);
    EXPECT_EQ(read->m_templates[0].m_segments[0].m_Code, expectedLane);
  }

  // UTF-8 as it was read before: with a byte-order mark whatever the declaration says, and without an encoding named.
  for (const QByteArray& start : {QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?>"),
                                  QByteArray("<?xml version=\"1.0\"?>"), QByteArray()}) {
    SCOPED_TRACE(start.toStdString());
    QByteArray file = Road({});
    file.replace("<Name>R</Name>", "<Name>" + road2.toUtf8() + "</Name>");
    file.replace("<?xml version=\"1.0\"?>", start);
    test::WriteFile("roads/encoded.lnx", file);
    std::unique_ptr<CSurveyFileRecordLnxRoad> read;
    QStringList messages;
    ASSERT_TRUE(LnxReadRoadFile(path, read, &messages, kHost)) << messages.join('\n').toStdString();
    EXPECT_EQ(read->m_Name, road2);
  }

  // In the code page and naming no encoding, or UTF-8 though it is not, as an older program saves it: each letter
  // beyond ASCII was read as the sign of a character that could not be read.
  for (const QByteArray& start :
       {QByteArray("<?xml version=\"1.0\"?>"), QByteArray(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>")}) {
    SCOPED_TRACE(start.toStdString());
    QByteArray file = Road({});
    file.replace("<Name>R</Name>", "<Name>" + QByteArray(QStringEncoder("windows-1252").encode(road)) + "</Name>");
    file.replace("<?xml version=\"1.0\"?>", start);
    test::WriteFile("roads/encoded.lnx", file);
    std::unique_ptr<CSurveyFileRecordLnxRoad> read;
    QStringList messages;
    ASSERT_TRUE(LnxReadRoadFile(path, read, &messages, kHost)) << messages.join('\n').toStdString();
    EXPECT_EQ(read->m_Name, road);
  }

  // An unknown encoding gives the same message as malformed XML in the damaged-file test, and no
  // guess is made at the contents, although they are plain ASCII.
  QByteArray unknown = Road({});
  unknown.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"x-martian\"?>");
  test::WriteFile("roads/encoded.lnx", unknown);
  std::unique_ptr<CSurveyFileRecordLnxRoad> read;
  QStringList messages;
  EXPECT_FALSE(LnxReadRoadFile(path, read, &messages, kHost));
  EXPECT_EQ(messages, QStringList{"#15082"});

  // An attribute given twice, which XML forbids, was read as its first, whichever the file's author meant.
  QByteArray twice = Road({});
  twice.replace("<MorwickRoad>", "<MorwickRoad version=\"5.7\" version=\"5.8\">");
  test::WriteFile("roads/encoded.lnx", twice);
  // Only the refusal is checked here; the list is the one already used for the read before.
  EXPECT_FALSE(LnxReadRoadFile(path, read, &messages, kHost));
}

// The reading side of the forms: the road element wherever it lies, the first of its kind, azimuths from north,
// flags in any case, grades held as ratios, empty radii unset, and the interpolation method's defaults.
TEST(LnxRoadReader, ReadsTheFormsOfTheFormat) {
  // Makes a complete straight under a given element name, so that it can also stand for a misspelt
  // element that is correct in everything else. Its flags are written as "tRUE" and "1", one of
  // which counts as true and one as false.
  const auto straight = [](const char* name, double azimuth) {
    return QByteArray("<") + name +
           "><KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>0</StartStation><StartAzimuth>" +
           QByteArray::number(azimuth) +
           "</StartAzimuth><StartCoordinate><North>0</North><East>0</East></StartCoordinate><Length>10</Length>"
           "<EndStation>10</EndStation><EndAzimuth>" +
           QByteArray::number(azimuth) +
           "</EndAzimuth><EndCoordinate><North>10</North><East>0</East></EndCoordinate><TangentialToPrevious>tRUE"
           "</TangentialToPrevious><MatchingRadiiToPrevious>1</MatchingRadiiToPrevious></" +
           name + ">";
  };
  // An azimuth of 270 lies due west. Counted from east it is 90 - 270 = -180 degrees, and the test
  // expects it as +pi, so the reader has to bring directions into range. The end radius is present
  // but empty.
  const QByteArray spiral =
      "<ExitSpiral><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>30</StartStation><StartAzimuth>270"
      "</StartAzimuth><StartCoordinate><North>0</North><East>0</East></StartCoordinate><Direction>left</Direction>"
      "<Length>10</Length><StartRadius>100</StartRadius><EndRadius></EndRadius><EndStation>40</EndStation>"
      "<EndAzimuth>270</EndAzimuth><EndCoordinate><North>0</North><East>-10</East></EndCoordinate></ExitSpiral>";
  // The grade of 2.5 percent has to become the ratio 0.025, and the fill grade of -3 has to become
  // 3. The rollover elements are left out, which the reader accepts.
  const QByteArray segment =
      "<TemplateRecord><Name>Lane</Name><DistanceAndGrade><Code>EOP</Code><ApplySuperelevation>TRUE"
      "</ApplySuperelevation><ApplyWidening>false</ApplyWidening><HorizontalDistance>3.5</HorizontalDistance><Grade>2.5"
      "</Grade></DistanceAndGrade><SideSlope><Code>SS</Code><CutGrade>2</CutGrade><FillGrade>-3</FillGrade>"
      "<CutDitchWidth>0.5</CutDitchWidth></SideSlope></TemplateRecord>";
  struct Case {
    const char* what;
    QByteArray positioning;
    LnxInterpolation method;
  };
  // Three ways of not giving a method lead to different results. Without the section or with an
  // empty attribute it is Elevation, but a section that lacks the attribute means CrossSlope, so
  // the reader must tell an absent attribute from an empty one.
  const Case cases[] = {
      {"no positioning", {}, LnxInterpolation::Elevation},
      {"no attribute", "<TemplatePositioning/>", LnxInterpolation::CrossSlope},
      {"empty attribute", "<TemplatePositioning crosssectionInterpolationMethod=\"\"/>", LnxInterpolation::Elevation},
      {"any case", "<TemplatePositioning crosssectionInterpolationMethod=\"crossslope\"/>",
       LnxInterpolation::CrossSlope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray file = Road(c.positioning + segment,
                           straight("Straight", 0) + straight("Straight", 90) + straight("ExitSprial", 45) + spiral);
    // The road is wrapped in another element before the second one is appended. The order matters,
    // because replace changes each occurrence and would otherwise wrap the second road too. That
    // second road has nothing but a name and would be refused if it were the one read.
    file.replace("<MorwickRoad>", "<Job><MorwickRoad>");
    file += "<MorwickRoad><Name>Second</Name></MorwickRoad></Job>";
    const QString path = test::WriteFile("roads/forms_read.lnx", file);
    std::unique_ptr<CSurveyFileRecordLnxRoad> road;
    QStringList messages;
    ASSERT_TRUE(LnxReadRoadFile(path, road, &messages, kHost)) << messages.join('\n').toStdString();
    EXPECT_EQ(road->m_Name, "R");
    EXPECT_EQ(road->m_crosssectionInterpolationMethod, c.method);
    // Four elements were put in, and the misspelt one between them is dropped without failing the
    // read, so the real exit spiral moves up to index 2.
    ASSERT_EQ(road->m_horizontalElements.size(), 3u) << "a misspelt element is passed over";
    // From azimuth to radians from east: north, 0 degrees, gives pi / 2, and east, 90 degrees,
    // gives 0.
    EXPECT_NEAR(road->m_horizontalElements[0].m_StartAzimuth, pi / 2, 1e-12);
    EXPECT_NEAR(road->m_horizontalElements[1].m_StartAzimuth, 0, 1e-12);
    EXPECT_TRUE(road->m_horizontalElements[0].m_TangentialToPrevious);
    EXPECT_FALSE(road->m_horizontalElements[0].m_MatchingRadiiToPrevious) << "a 1 is no true";
    const CSurveyFileLnxHorzAlignSeg& exit = road->m_horizontalElements[2];
    EXPECT_EQ(exit.m_Type, LnxHorizontalType::ExitSpiral);
    EXPECT_NEAR(exit.m_StartAzimuth, pi, 1e-12);
    EXPECT_EQ(exit.m_Direction, LnxTurn::Left);
    EXPECT_EQ(exit.m_StartRadius, 100);
    EXPECT_EQ(exit.m_EndRadius, kUnset);
    ASSERT_EQ(road->m_templates.size(), 1u);
    const CSurveyFileLnxTemplate& lane = road->m_templates[0];
    ASSERT_EQ(lane.m_segments.size(), 1u);
    EXPECT_DOUBLE_EQ(lane.m_segments[0].m_SourceA, 0.025);
    EXPECT_TRUE(lane.m_segments[0].m_ApplySuperelevation);
    EXPECT_FALSE(lane.m_segments[0].m_ApplyWidening);
    EXPECT_EQ(lane.m_SideSlopeFillGrade, 3);
  }
}

// Sets up what an importer needs besides the file: an index of named points, a layer and a
// projection. Derived tests may change the projection between two imports.
class LnxImport : public testing::Test {
 protected:
  // Two points can be found by name, PC as 21 and PT as 22. The polyline tests link to them, and a
  // name outside the index serves as the point that does not exist.
  LnxImport() {
    m_projection.SetId(CDbId(7));
    m_points["PC"] = CDbId(21);
    m_points["PT"] = CDbId(22);
  }

  // Writes the contents to a file and imports it with a new importer each time, so a change to the
  // projection counts from the next call on. The record is for success and the error text for
  // failure.
  bool Import(const QByteArray& contents, std::unique_ptr<CSurveyFileRecord>& record, QString& error) {
    const QString path = test::WriteFile("roads/import.lnx", contents);
    return CLnxImporter(m_points, CDbId(3), m_projection).Import(path, record, error);
  }

  LnxPointIndex m_points;
  CSurveyFileRecordProjection m_projection;
};

// Wraps alignment parts in a file whose type is chosen by the caller, starting at station 100,
// north 1000, east 500. The spiral test replaces the spiralType attribute and the number tests
// replace the first StartStation, so both must keep their wording.
QByteArray Line(const char* type, const QByteArray& start, const QByteArray& horizontal,
                const QByteArray& vertical = {}) {
  return QByteArray("<MorwickRoad><Name>L1</Name><Type>") + type +
         "</Type><HorizontalAlignment spiralType=\"cubic\"><StartStation>100</StartStation><StartPoint>" + start +
         "<StartStation>100</StartStation><StartCoordinate><North>1000</North><East>500</East></StartCoordinate>"
         "</StartPoint>" +
         horizontal + "</HorizontalAlignment>" + vertical + "</MorwickRoad>";
}

QByteArray Arc(const char* keyin, const char* direction, double azimuth, const char* endPoint = nullptr) {
  return QByteArray("<Arc><KeyinMethod>") + keyin + "</KeyinMethod><StartStation>100</StartStation><StartAzimuth>" +
         QByteArray::number(azimuth) +
         "</StartAzimuth><StartCoordinate><North>1000</North><East>500</East></StartCoordinate><Direction>" +
         direction +
         "</Direction><Length>50</Length><Radius>80</Radius><Angle>35.8</Angle><EndStation>150</EndStation>"
         "<EndAzimuth>20</EndAzimuth><EndCoordinate><North>1040</North><East>520</East></EndCoordinate>" +
         (endPoint ? QByteArray("<EndCoordinatesFromPoint>") + endPoint + "</EndCoordinatesFromPoint>" : QByteArray()) +
         "</Arc>";
}

TEST_F(LnxImport, PutsArcCentresSquareToTheStartTangent) {
  // Due north from (500, 1000), radius 80: a left arc turns about (420, 1000), a right one about (580, 1000).
  std::unique_ptr<CSurveyFileRecord> record;
  QString error;
  // The second arc has its direction in lower case, which must be understood as well.
  ASSERT_TRUE(Import(Line("Alignment", "<KeyinMethod>UserDefinedCoordinates</KeyinMethod>",
                          Arc("RadiusAndLength", "Left", 0) + Arc("RadiusAndLength", "right", 0)),
                     record, error))
      << error.toStdString();
  const auto* alignment = RecordCast<CSurveyFileRecordAlignment>(record.get());
  ASSERT_NE(alignment, nullptr);
  EXPECT_EQ(alignment->m_Layer, CDbId(3));
  EXPECT_EQ(alignment->m_StartNorthing, 1000);
  ASSERT_EQ(alignment->m_segments.size(), 2u);
  const auto& left = alignment->m_segments[0];
  EXPECT_EQ(left.m_Flags.GetKind(), StoredSegmentKind::Arc);
  EXPECT_TRUE(left.m_Flags.TurnsLeft());
  // For an arc the two parameters are the centre, easting first. Facing north, left is west: 500 -
  // 80 = 420, with the northing unchanged at 1000.
  EXPECT_NEAR(left.m_ParamA, 420, 1e-9);
  EXPECT_NEAR(left.m_ParamB, 1000, 1e-9);
  EXPECT_FALSE(alignment->m_segments[1].m_Flags.TurnsLeft());
  EXPECT_NEAR(alignment->m_segments[1].m_ParamA, 580, 1e-9);
  EXPECT_NEAR(alignment->m_segments[1].m_ParamB, 1000, 1e-9);

  // South azimuths turn every direction by half a turn.
  m_projection.SetSouthAzimuth(true);
  ASSERT_TRUE(Import(
      Line("Alignment", "<KeyinMethod>UserDefinedCoordinates</KeyinMethod>", Arc("RadiusAndLength", "Left", 180)),
      record, error));
  EXPECT_NEAR(RecordCast<CSurveyFileRecordAlignment>(record.get())->m_segments[0].m_ParamA, 420, 1e-9);
}

TEST_F(LnxImport, SplitsAnAsymmetricParabolaOnTheTextbookCurve) {
  // The numbers agree with each other: 2 percent over 200 rises from 100 to 104 at the
  // intersection, 60 back along that grade is 102.8 at station 140, and 40 ahead at -1 percent is
  // 103.6 at station 240.
  const QByteArray vertical =
      "<VerticalAlignment><StartStation>0</StartStation>"
      "<VerticalPoint><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>0</Station><Elevation>100</Elevation>"
      "</IntersectionPoint><GradeIn/><GradeOut>2</GradeOut></VerticalPoint>"
      "<VerticalAsymmetricParabola><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>200</Station>"
      "<Elevation>104</Elevation></IntersectionPoint><LengthIn>60</LengthIn><LengthOut>40</LengthOut><StartPoint>"
      "<Station>140</Station><Elevation>102.8</Elevation></StartPoint><EndPoint><Station>240</Station><Elevation>"
      "103.6</Elevation></EndPoint><SagSummitPoint><Station>190</Station><Elevation>103.2</Elevation>"
      "</SagSummitPoint><GradeIn>2</GradeIn><GradeOut>-1</GradeOut><KFactor/></VerticalAsymmetricParabola>"
      "</VerticalAlignment>";
  std::unique_ptr<CSurveyFileRecord> record;
  QString error;
  ASSERT_TRUE(
      Import(Line("Alignment", "<KeyinMethod>UserDefinedCoordinates</KeyinMethod>", {}, vertical), record, error))
      << error.toStdString();
  const auto& segments = RecordCast<CSurveyFileRecordAlignment>(record.get())->m_segments;
  // The file has two elements but four segments are stored. The curve starts at 140 while the
  // point is at 0, so a line is put in to bridge the gap, and the curve itself is split at the
  // intersection station.
  ASSERT_EQ(segments.size(), 4u) << "the point, a connecting grade and two parabolas";
  EXPECT_EQ(segments[0].m_Flags.GetKind(), StoredSegmentKind::VerticalLine);
  // The empty GradeIn stays unset and does not become level, and the 2 percent going out is stored
  // as 0.02.
  EXPECT_EQ(segments[0].m_StartGrade, kUnset);
  EXPECT_EQ(segments[0].m_EndGrade, 0.02);
  EXPECT_EQ(segments[1].m_Flags.GetKind(), StoredSegmentKind::VerticalLine);
  // In vertical segments the easting holds the station where the segment ends, here the start of
  // the curve.
  EXPECT_EQ(segments[1].m_Easting, 140);

  // At the intersection station the unequal-tangent curve lies L1 L2 (g2 - g1) / 2 (L1 + L2) off the intersection.
  const auto& first = segments[2];
  const auto& second = segments[3];
  EXPECT_EQ(first.m_Flags.GetKind(), StoredSegmentKind::VerticalParabola);
  // A parabola keeps its start station in the first parameter and its end in the easting: 140 to
  // 200 for the first half and 200 to 240 for the second.
  EXPECT_EQ(first.m_ParamA, 140);
  EXPECT_EQ(first.m_Easting, 200);
  // Worked out: 60 * 40 * -0.03 / 200 = -0.36, so the curve passes 0.36 below the intersection, at
  // 103.64.
  EXPECT_NEAR(first.m_Elevation, 104 + 60 * 40 * (-0.01 - 0.02) / (2 * 100), 1e-9);
  // The grade at the join is the average of the two grades weighted by the lengths: (1.2 - 0.4) /
  // 100 = 0.008. The second half has to start with exactly this grade, or the profile would have a
  // kink at station 200.
  EXPECT_NEAR(first.m_EndGrade, (60 * 0.02 + 40 * -0.01) / 100, 1e-12);
  EXPECT_EQ(second.m_ParamA, 200);
  EXPECT_EQ(second.m_Easting, 240);
  EXPECT_EQ(second.m_StartGrade, first.m_EndGrade);
  EXPECT_EQ(second.m_EndGrade, -0.01);
}

// A spiral 40 long heading due east, with its element name, side, radii and tangential flag left
// to the caller. An empty string for a radius writes an empty element, which stands for the
// straight end. The end position and azimuth do not follow the chosen side.
QByteArray Spiral(const char* element, const char* direction, const char* startRadius, const char* endRadius,
                  bool tangential) {
  return QByteArray("<") + element +
         "><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>100</StartStation><StartAzimuth>90</StartAzimuth>"
         "<StartCoordinate><North>1000</North><East>500</East></StartCoordinate><Direction>" +
         direction + "</Direction><Length>40</Length><StartRadius>" + startRadius + "</StartRadius><EndRadius>" +
         endRadius +
         "</EndRadius><EndStation>140</EndStation><EndAzimuth>95</EndAzimuth><EndCoordinate><North>998</North>"
         "<East>540</East></EndCoordinate>" +
         (tangential ? "<TangentialToPrevious>true</TangentialToPrevious>" : "") + "</" + element + ">";
}

// Each spiral of a file is of the file's kind, named in any case; its flags, start direction and radius follow its
// end on the tangent, and one between two arcs keeps both radii.
TEST_F(LnxImport, SpiralsTakeTheFilesKindTheirSideAndTheirRadii) {
  // The flag bits are spelled out as numbers, not taken from the accessors of the flags, so a
  // change to the stored layout fails here even if the code that sets and reads the bits changed
  // consistently.
  constexpr std::uint32_t kLeft = 0x10;
  constexpr std::uint32_t kEntry = 0x20;
  constexpr std::uint32_t kTangential = 0x40;
  // One spiral from a straight onto an arc, one from an arc onto a straight, and one between arcs
  // of radius 300 and 150.
  const QByteArray spirals = Spiral("EntrySpiral", "Left", "", "200", true) +
                             Spiral("ExitSpiral", "Right", "200", "", false) +
                             Spiral("ExitSpiral", "Right", "300", "150", false);
  // Imports the same three spirals under another spiral type. The segments are returned as a copy,
  // because the record that owns them ends with the lambda. A failed import gives an empty list,
  // which the callers check before they index it.
  const auto imported = [&](const char* spiralType) {
    QByteArray contents = Line("Alignment", "<KeyinMethod>UserDefinedCoordinates</KeyinMethod>", spirals);
    contents.replace("spiralType=\"cubic\"", QByteArray("spiralType=\"") + spiralType + "\"");
    std::unique_ptr<CSurveyFileRecord> record;
    QString error;
    EXPECT_TRUE(Import(contents, record, error)) << error.toStdString();
    const auto* alignment = RecordCast<CSurveyFileRecordAlignment>(record.get());
    return alignment ? alignment->m_segments : std::vector<CSurveyFileAlignmentSegment>{};
  };
  const std::vector<CSurveyFileAlignmentSegment> segments = imported("nswcubicparabola");
  ASSERT_EQ(segments.size(), 3u);
  const auto word = [](const CSurveyFileAlignmentSegment& segment) { return segment.m_Flags.GetWord(); };
  // The value 11 is common to both words. The tangential left entry adds 16, 32 and 64, which
  // makes 123; the right exit spiral without the tangential flag adds nothing.
  EXPECT_EQ(word(segments[0]), 11u | kLeft | kEntry | kTangential);
  EXPECT_EQ(word(segments[1]), 11u);
  // Due east, counter-clockwise from east.
  EXPECT_NEAR(segments[0].m_ParamA, 0, 1e-12);
  // The second parameter is the length and the third the radius at the arc, whichever end of the
  // spiral that is.
  EXPECT_EQ(segments[0].m_ParamB, 40);
  EXPECT_EQ(segments[0].m_ParamC, 200) << "an entry spiral ends on its arc";
  EXPECT_EQ(segments[0].m_Elevation, 0);
  EXPECT_EQ(segments[0].m_Northing, 998);
  EXPECT_EQ(segments[0].m_Easting, 540);
  EXPECT_EQ(segments[1].m_ParamC, 200) << "an exit spiral starts on its arc";
  // A spiral has no height of its own to store, so the elevation holds its other radius: 0 where
  // it meets a straight, as in the first segment, and the start radius of 300 here, with the end
  // radius of 150 in the third parameter.
  EXPECT_EQ(segments[2].m_Elevation, 300) << "between two arcs";
  EXPECT_EQ(segments[2].m_ParamC, 150);
  // Grades belong to vertical segments. They have to be unset here, since 0 would be a valid level
  // grade.
  for (const CSurveyFileAlignmentSegment& segment : segments) {
    EXPECT_EQ(segment.m_StartGrade, kUnset);
    EXPECT_EQ(segment.m_EndGrade, kUnset);
  }
  for (const auto& [spiralType, kind] :
       {std::pair{"Euler", StoredSegmentKind::ClothoidSpiral}, std::pair{"BLOSS", StoredSegmentKind::BlossSpiral}}) {
    // The kind applies to the whole file, so looking at the first spiral is enough for these two
    // types. Their different cases also check that names are matched in any case.
    const std::vector<CSurveyFileAlignmentSegment> others = imported(spiralType);
    ASSERT_FALSE(others.empty()) << spiralType;
    EXPECT_EQ(others.front().m_Flags.GetKind(), kind) << spiralType;
  }
}

// A polyline refers to points of the job by their ids, while an alignment can hold plain
// coordinates. So the names in the file must be found in the index, and a polyline whose start is
// given by coordinates is refused.
TEST_F(LnxImport, LinksPolylinesToThePointsOfTheJob) {
  std::unique_ptr<CSurveyFileRecord> record;
  QString error;
  const QByteArray start =
      "<KeyinMethod>ExistingPoint</KeyinMethod><StartCoordinatesFromPoint>PC"
      "</StartCoordinatesFromPoint>";
  ASSERT_TRUE(Import(Line("Polyline", start, Arc("ExistingPoint", "Left", 0, "PT")), record, error))
      << error.toStdString();
  const auto* polyline = RecordCast<CSurveyFileRecordPolyline>(record.get());
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(polyline->m_StartPoint, CDbId(21));
  EXPECT_EQ(polyline->m_Description, "L1");
  ASSERT_EQ(polyline->m_segments.size(), 1u);
  EXPECT_EQ(polyline->m_segments[0].m_Point, CDbId(22));
  // The centre is worked out for a polyline as for an alignment: 80 to the left of a start at 500
  // heading north.
  EXPECT_NEAR(polyline->m_segments[0].m_RadiusEasting, 420, 1e-9);

  // Contents that cannot be imported, with the exact error. The text gives the path of elements
  // down to the place of the trouble, joined by colons.
  struct Refused {
    QByteArray contents;
    const char* error;
  };
  // The empty EntrySpiral is refused for being a spiral in a polyline and not for the elements it
  // lacks, so the kind of element is checked before its contents. The last case takes its wording
  // from the XML parser, and its line is 1 because the text has no line breaks.
  const Refused cases[] = {
      {Line("Polyline", start, Arc("ExistingPoint", "Left", 0, "Nowhere")),
       "HorizontalAlignment:Arc:End point Nowhere does not exist"},
      {Line("Polyline", "<KeyinMethod>UserDefinedCoordinates</KeyinMethod>", {}),
       "HorizontalAlignment:Wrong start point method for polyline"},
      {Line("Alignment", start, Arc("RadiusAndEndStation", "Left", 0)), "HorizontalAlignment:Arc:Incorrect method"},
      {Line("Polyline", start, "<EntrySpiral/>"), "HorizontalAlignment:Spirals in polylines not supported"},
      {Line("Alignment", start, "<Arc><KeyinMethod>RadiusAndLength</KeyinMethod></Arc>"),
       "HorizontalAlignment:Arc:Error finding StartStation element"},
      {Line("Survey", start, {}), "Invalid LNX type"},
      {"<MorwickRoad><Type>Road</Name></MorwickRoad>", "LNX Loading Error line: 1 Start-end tags mismatch"},
  };
  for (const Refused& c : cases) {
    EXPECT_FALSE(Import(c.contents, record, error)) << c.error;
    // The error variable is shared by the cases, so an import that failed without setting it would
    // still show the text of the case before and be caught here.
    EXPECT_EQ(error, c.error);
  }

  // The type is recognised in capitals too, and a road gives a record of another kind than an
  // alignment or a polyline.
  ASSERT_TRUE(Import(Line("ROAD", start, {}), record, error));
  EXPECT_EQ(record->GetTypeId(), RecordType::LnxRoad);
}

/// A road with every kind of element and every number the format has, written by hand.
constexpr const char* kEveryNumber = R"(<?xml version="1.0"?>
<MorwickRoad><Name>R</Name><StationInterval>20</StationInterval><RoadScaleFactor>0.9998</RoadScaleFactor>
<Type>Road</Type>
<HorizontalAlignment spiralType="NSWCubicParabola"><StartStation>0</StartStation><EndStation>300</EndStation>
 <StartPoint><KeyinMethod>UserDefinedCoordinates</KeyinMethod><StartStation>0</StartStation>
  <StartCoordinate><North>1000</North><East>500</East></StartCoordinate></StartPoint>
 <Straight><KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>0</StartStation><StartAzimuth>0</StartAzimuth>
  <StartCoordinate><North>1000</North><East>500</East></StartCoordinate><Length>100</Length>
  <EndStation>100</EndStation><EndAzimuth>0</EndAzimuth><EndCoordinate><North>1100</North><East>500</East>
  </EndCoordinate></Straight>
 <EntrySpiral><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>100</StartStation>
  <StartAzimuth>0</StartAzimuth><StartCoordinate><North>1100</North><East>500</East></StartCoordinate>
  <Direction>Right</Direction><Length>50</Length><TransitionXc>49.9</TransitionXc><StartRadius></StartRadius>
  <EndRadius>200</EndRadius><EndStation>150</EndStation><EndAzimuth>7.16</EndAzimuth>
  <EndCoordinate><North>1150</North><East>502</East></EndCoordinate></EntrySpiral>
 <Arc><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>150</StartStation><StartAzimuth>7.16</StartAzimuth>
  <StartCoordinate><North>1150</North><East>502</East></StartCoordinate><Direction>Right</Direction>
  <Length>100</Length><Radius>200</Radius><Angle>28.65</Angle><EndStation>250</EndStation>
  <EndAzimuth>35.81</EndAzimuth><EndCoordinate><North>1245</North><East>535</East></EndCoordinate>
  <CentrePointCoordinate><North>1125</North><East>700</East></CentrePointCoordinate></Arc>
 <ExitSpiral><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>250</StartStation>
  <StartAzimuth>35.81</StartAzimuth><StartCoordinate><North>1245</North><East>535</East></StartCoordinate>
  <Direction>Right</Direction><Length>50</Length><StartRadius>200</StartRadius><EndRadius></EndRadius>
  <EndStation>300</EndStation><EndAzimuth>42.97</EndAzimuth>
  <EndCoordinate><North>1285</North><East>565</East></EndCoordinate></ExitSpiral>
</HorizontalAlignment>
<VerticalAlignment><StartStation>0</StartStation><EndStation>300</EndStation>
 <VerticalPoint><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>0</Station><Elevation>50</Elevation>
  </IntersectionPoint><GradeIn></GradeIn><GradeOut>1.5</GradeOut></VerticalPoint>
 <VerticalArc><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>80</Station><Elevation>51.2</Elevation>
  </IntersectionPoint><Radius>3000</Radius><Length>60</Length><StartPoint><Station>50</Station>
  <Elevation>50.75</Elevation></StartPoint><EndPoint><Station>110</Station><Elevation>51.05</Elevation></EndPoint>
  <CentrePoint><Station>95</Station><Elevation>3051</Elevation></CentrePoint><GradeIn>1.5</GradeIn>
  <GradeOut>-0.5</GradeOut><KFactor>30</KFactor></VerticalArc>
 <VerticalParabola><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>160</Station>
  <Elevation>50.8</Elevation></IntersectionPoint><Length>40</Length><StartPoint><Station>140</Station>
  <Elevation>50.9</Elevation></StartPoint><EndPoint><Station>180</Station><Elevation>51</Elevation></EndPoint>
  <SagSummitPoint><Station>150</Station><Elevation>50.88</Elevation></SagSummitPoint><GradeIn>-0.5</GradeIn>
  <GradeOut>1</GradeOut><KFactor>26.7</KFactor></VerticalParabola>
 <VerticalAsymmetricParabola><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>240</Station>
  <Elevation>51.8</Elevation></IntersectionPoint><LengthIn>30</LengthIn><LengthOut>20</LengthOut>
  <StartPoint><Station>210</Station><Elevation>51.5</Elevation></StartPoint><EndPoint><Station>260</Station>
  <Elevation>51.7</Elevation></EndPoint><SagSummitPoint><Station>235</Station><Elevation>51.65</Elevation>
  </SagSummitPoint><GradeIn>1</GradeIn><GradeOut>-0.5</GradeOut><KFactor>33.3</KFactor>
 </VerticalAsymmetricParabola>
</VerticalAlignment>
<TemplatePositioning crosssectionInterpolationMethod="CrossSlope"><ApplyTemplates><Station>0</Station>
 <LeftSide><Type>UserDefined</Type><Name>Lanes</Name></LeftSide><RightSide><Type>None</Type></RightSide>
 </ApplyTemplates></TemplatePositioning>
<SuperelevationAndWidening><ApplySuperelevation><Station>120</Station><Pivot>Crown</Pivot><LeftSide>
 <Superelevation>2.5</Superelevation><Widening>0.1</Widening></LeftSide><RightSide>
 <Superelevation>-2.5</Superelevation><Widening>0</Widening></RightSide></ApplySuperelevation>
</SuperelevationAndWidening>
<StationEquations><ApplyStationEquation><BackStation>200</BackStation><AheadStation>210</AheadStation>
 <Direction>Increasing</Direction><InternalStation>200</InternalStation></ApplyStationEquation></StationEquations>
<AdditionalPoints><AdditionalPoint><Station>50</Station><Offset>-7.5</Offset><Elevation>49.2</Elevation>
 <Code>Hydrant</Code></AdditionalPoint></AdditionalPoints>
<TemplateRecord><Name>Lanes</Name>
 <DistanceAndGrade><Code>EP</Code><ApplySuperelevation>true</ApplySuperelevation><ApplyWidening>false
 </ApplyWidening><HorizontalDistance>3.5</HorizontalDistance><Grade>-2.5</Grade><ApplyRollover>true
 </ApplyRollover><RolloverGrade>4</RolloverGrade></DistanceAndGrade>
 <DistanceAndVerticalDistance><Code>KB</Code><ApplySuperelevation>false</ApplySuperelevation><ApplyWidening>false
 </ApplyWidening><HorizontalDistance>0.15</HorizontalDistance><VerticalDistance>0.15</VerticalDistance>
 <RolloverGrade></RolloverGrade></DistanceAndVerticalDistance>
 <SideSlope><Code>SS</Code><CutGrade>2</CutGrade><FillGrade>-3</FillGrade><CutDitchWidth>0.6</CutDitchWidth>
 </SideSlope>
</TemplateRecord>
</MorwickRoad>
)";

/// Every element of the file whose text is a number.
std::vector<pugi::xml_node> NumberElements(const pugi::xml_document& document) {
  // Walks the tree depth first. An element counts if its one child is text and that whole text
  // reads as a number, so containers, empty elements and words are passed over. The nodes are
  // handles into the document: it has to outlive them, and changing the text of one changes the
  // document.
  std::vector<pugi::xml_node> numbers;
  // Held in a std::function because the lambda has to call itself by name.
  std::function<void(const pugi::xml_node&)> visit = [&](const pugi::xml_node& node) {
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (child.first_child().type() == pugi::node_pcdata && !child.first_child().next_sibling() &&
          platform::ReadWholeDouble(QString::fromUtf8(child.text().get())))
        numbers.push_back(child);
      visit(child);
    }
  };
  visit(document);
  return numbers;
}

// Turns the changed document back into text. The raw format adds no indentation or line breaks, so
// the file differs from the sample in nothing that a test did not put there, apart from how the
// markup is laid out.
QByteArray Saved(const pugi::xml_document& document) {
  std::ostringstream text;
  document.save(text, "", pugi::format_raw);
  return QByteArray::fromStdString(text.str());
}

// Reads a road from text and gives null when it is refused, even if the reader had already filled
// part of a record. The messages are cleared first, so one list can serve many calls.
std::unique_ptr<CSurveyFileRecordLnxRoad> ReadRoad(const QByteArray& contents, QStringList& messages) {
  const QString path = test::WriteFile("roads/numbers.lnx", contents);
  std::unique_ptr<CSurveyFileRecordLnxRoad> road;
  messages.clear();
  if (!LnxReadRoadFile(path, road, &messages, kHost)) road.reset();
  return road;
}

// Spoils one number at a time and expects a refusal that names the element and quotes the text.
// The elements are collected from the document and not listed by hand, so a number added to the
// sample is tested without further work.
TEST(LnxRoadReader, EveryNumberIsWhollyANumberAndNamesItsElement) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(kEveryNumber));
  QStringList messages;
  // The untouched sample has to be readable first; otherwise the refusals below would prove
  // nothing about the changed element.
  const auto road = ReadRoad(kEveryNumber, messages);
  ASSERT_TRUE(road) << messages.join('\n').toStdString();
  EXPECT_EQ(road->m_RoadScaleFactor, 0.9998);
  EXPECT_EQ(road->m_horizontalElements.size(), 4u);
  EXPECT_EQ(road->m_verticalElements.size(), 4u);

  const std::vector<pugi::xml_node> numbers = NumberElements(document);
  // Guards against a loop over too few elements: if the collecting went wrong, the test would
  // otherwise pass without checking much.
  ASSERT_GE(numbers.size(), 100u);
  for (const pugi::xml_node& element : numbers) {
    // Kept as a copy, because the pointer from get is into the document and the next set may
    // overwrite what it points to.
    const std::string kept = element.text().get();
    const QString name = QString::fromUtf8(element.name());
    // Each text is one that a lenient parser might accept in part or in full: a number with
    // something behind it, a decimal comma, hexadecimal, a space between digits, a bare exponent,
    // not-a-number and infinity, a value too large for a double and a digit from outside ASCII.
    for (const char* bad : {"5000abc", "abc", "5,5", "0x10", "1 000", "+-1", "1e", "1.2.3", "nan", "-inf", "1e400",
                            "\xEF\xBC\x95" /* a full-width 5 */}) {
      element.text().set(bad);
      // Stops after "is not a" because the ending varies: a value that overflows, such as 1e400,
      // is called not a finite number and the others not a number.
      const QString said = name + " \"" + QString::fromUtf8(bad) + "\" is not a";
      EXPECT_FALSE(ReadRoad(Saved(document), messages)) << name.toStdString() << " " << bad;
      EXPECT_TRUE(messages.join('\n').contains(said)) << said.toStdString() << "\n"
                                                      << messages.join('\n').toStdString();
    }
    // White space around a number is no part of it.
    element.text().set((" \t\r\n" + kept + "\n ").c_str());
    EXPECT_TRUE(ReadRoad(Saved(document), messages)) << name.toStdString() << messages.join('\n').toStdString();
    // The original text goes back before the next element is tried, so there is never more than
    // one bad number in the file.
    element.text().set(kept.c_str());
  }
}

// Zero is a number but cannot be a radius or a scale factor. The message quotes the text of the
// file, so 0.0 and -0 appear as they were written.
TEST(LnxRoadReader, RefusesAScaleFactorOrRadiusOfNothing) {
  // The opening tag and the next angle bracket are part of the searched text, so "<Radius>200<"
  // matches the arc's radius and leaves the spirals' StartRadius and EndRadius of 200 alone.
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"<RoadScaleFactor>0.9998<", "<RoadScaleFactor>0<", "RoadScaleFactor 0 is out of range: it must be above 0"},
      {"<RoadScaleFactor>0.9998<", "<RoadScaleFactor>-1<", "RoadScaleFactor -1 is out of range: it must be above 0"},
      {"<Radius>200<", "<Radius>0.0<", "Radius 0.0 is out of range"},
      {"<Radius>3000<", "<Radius>-0<", "Radius -0 is out of range"},
  };
  for (const auto& c : cases) {
    QByteArray contents = kEveryNumber;
    contents.replace(c.from, c.to);
    QStringList messages;
    EXPECT_FALSE(ReadRoad(contents, messages)) << c.to;
    EXPECT_TRUE(messages.contains(c.message)) << c.to << "\n" << messages.join('\n').toStdString();
  }
  // Missing or empty, the scale factor is 1.
  for (const char* scale : {"<RoadScaleFactor/>", "<RoadScaleFactor> </RoadScaleFactor>", ""}) {
    QByteArray contents = kEveryNumber;
    contents.replace("<RoadScaleFactor>0.9998</RoadScaleFactor>", scale);
    QStringList messages;
    const auto road = ReadRoad(contents, messages);
    ASSERT_TRUE(road) << scale;
    EXPECT_EQ(road->m_RoadScaleFactor, 1.0);
  }
}

// The road import reads what the converter reads: a value beyond the earth or a turn, a direction other than Left or
// Right and an element given twice are refused with the element named, where they were taken or the first was.
TEST(LnxRoadReader, RefusesAValueNoRoadHasAndAnElementGivenTwice) {
  // The radius of 50 is refused by geometry and not by range: the arc's ends are 95 apart in north
  // and 33 in east, which is 100.568, and half of that, 50.284, is more than the radius. The
  // direction is replaced in both spirals and the arc, since all of them turn right in the sample.
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"<Radius>200<", "<Radius>1e300<", "Radius 1e300 is out of range: it must be from -99000000 to 99000000"},
      {"<Direction>Right<", "<Direction>Sideways<", "Direction element holds \"Sideways\", which it cannot"},
      {"<Radius>200<", "<Radius>50<",
       "Radius 50 is shorter than half the 100.568 between the arc's start and end, so no arc of it joins them"},
      // Lengths, stations and grades beyond the earth's reach, and an interval of no length.
      {"<StationInterval>20<", "<StationInterval>0<",
       "StationInterval 0 is out of range: it must be above 0 and at most 99000000"},
      {"<Superelevation>2.5<", "<Superelevation>1e300<",
       "Superelevation 1e300 is out of range: it must be from -99000000 to 99000000"},
      {"<Widening>0.1<", "<Widening>-5e8<", "Widening -5e8 is out of range: it must be from -99000000 to 99000000"},
      {"<Offset>-7.5<", "<Offset>-1e300<", "Offset -1e300 is out of range: it must be from -99000000 to 99000000"},
      {"<BackStation>200<", "<BackStation>1e300<",
       "BackStation 1e300 is out of range: it must be from -99000000 to 99000000"},
      {"</VerticalAlignment>", "</VerticalAlignment><VerticalAlignment/>",
       "VerticalAlignment element is there more than once"},
  };
  for (const auto& c : cases) {
    QByteArray contents = kEveryNumber;
    // Makes sure the text to replace is there. Without this, a change to the sample would leave
    // the file as it was, and the failure would seem to be the reader's.
    ASSERT_TRUE(contents.contains(c.from)) << c.from;
    contents.replace(c.from, c.to);
    QStringList messages;
    EXPECT_FALSE(ReadRoad(contents, messages)) << c.to;
    EXPECT_TRUE(messages.contains(c.message)) << c.to << "\n" << messages.join('\n').toStdString();
  }
}

// The importer has to treat numbers as strictly as the road reader does, but it answers with one
// error that begins with the path to the element, as in HorizontalAlignment:Arc:Radius.
TEST_F(LnxImport, RefusesWhatIsNoNumberNamingTheElement) {
  const QByteArray start = "<KeyinMethod>UserDefinedCoordinates</KeyinMethod>";
  // The station is searched for together with the StartPoint tag that follows it, because the
  // start point and the arc have a StartStation of 100 too. The overflow case changes the arc's
  // end northing, 1040, which occurs once.
  const struct {
    const char* from;
    const char* to;
    const char* error;
  } cases[] = {
      {"<Radius>80<", "<Radius>80abc<", "HorizontalAlignment:Arc:Radius \"80abc\" is not a number"},
      {"<Radius>80<", "<Radius>0<", "HorizontalAlignment:Arc:Radius 0 is out of range"},
      {"<North>1040<", "<North>1e400<", "HorizontalAlignment:Arc:North \"1e400\" is not a finite number"},
      {"<StartStation>100</StartStation><StartPoint>", "<StartStation>5,5</StartStation><StartPoint>",
       "HorizontalAlignment:StartStation \"5,5\" is not a number"},
  };
  for (const auto& c : cases) {
    QByteArray contents = Line("Alignment", start, Arc("RadiusAndLength", "Left", 0));
    ASSERT_TRUE(contents.contains(c.from)) << c.from;
    contents.replace(c.from, c.to);
    std::unique_ptr<CSurveyFileRecord> record;
    QString error;
    EXPECT_FALSE(Import(contents, record, error)) << c.to;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace roadfmt
