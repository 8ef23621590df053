#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::Contains;
using testing::HasSubstr;

QByteArray LandXml(const QByteArray& body) {
  return QByteArray(R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter" )"
                    R"(areaUnit="a" volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units>)") +
         body + "</LandXML>";
}

/// A straight road due east from the origin over 100 m, level at 100 but for a crest: grades of +2 % and -2 % meet
/// at station 50 in a parabola 40 m long. Its cross sections carry the surfaces given.
QByteArray Road(const QByteArray& sections) {
  return LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="100" staStart="0">)"
                 R"(<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line></CoordGeom>)"
                 R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><ParaCurve length="40">50 101</ParaCurve>)"
                 R"(<PVI>100 100</PVI></ProfAlign></Profile><CrossSects>)" +
                 sections + "</CrossSects></Alignment></Alignments>");
}

QByteArray Section(const char* station, const char* surface, const char* points) {
  return QByteArray(R"(<CrossSect sta=")") + station + R"("><CrossSectSurf name=")" + surface + R"("><PntList2D>)" +
         points + "</PntList2D></CrossSectSurf></CrossSect>";
}

struct LogScreens : JobScreens {
  void ShowResults(TextId, const QStringList& lines) override { shown = lines; }
  QStringList shown;
};

class LandXmlRoadImport : public testing::Test {
 protected:
  LandXmlRoadImport() { job.SetScreens(&screens); }
  ~LandXmlRoadImport() override { job.SetScreens(nullptr); }

  bool Import(const QByteArray& contents) {
    CVDataFileLoadXML importer(
        job,
        [](const CPointRecord&, const ImportedPoint&, bool, const QString&) {
          return ExistingPointReply{ExistingPointAnswer::Cancel};
        },
        [](const QString&, const QString&, const QString&) -> std::optional<ValidPointNameReply> {
          return std::nullopt;
        });
    LandXmlReaderOptions options = MakeLandXmlReaderOptions(job, XmlImportChoices{});
    options.skipSections[2] = false;  // the road pass, as the road manager's import asks for it
    importer.SetReaderOptions(options);
    const bool imported = importer.Import(test::WriteFile("roads.xml", contents), "roads.xml");
    log = importer.GetLog();
    return imported;
  }

  [[nodiscard]] std::vector<const CSurveyFileRecordLnxRoad*> Roads() const {
    std::vector<const CSurveyFileRecordLnxRoad*> roads;
    for (const auto* road : job.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>()) roads.push_back(road);
    return roads;
  }

  JobBuilder job;
  LogScreens screens;
  test::Surveyor surveyor;
  QStringList log;
};

constexpr const char* kCrowned = "-10 99.8 -3.5 99.93 0 100 3.5 99.93 10 99.8";

// A design's profile may hold a vertical curve between equal grades, as at a PVI on a level stretch: its K factor is
// infinite, which no design elevation comes of, and the road is built as any other.
TEST_F(LandXmlRoadImport, ARoadWithACurveBetweenEqualGradesIsBuilt) {
  ASSERT_TRUE(Import(LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="100" staStart="0">)"
                             R"(<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line></CoordGeom>)"
                             R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><ParaCurve length="40">50 100</ParaCurve>)"
                             R"(<PVI>100 100</PVI></ProfAlign></Profile><CrossSects>)" +
                             Section("0", "Finished", kCrowned) + Section("100", "Finished", kCrowned) +
                             "</CrossSects></Alignment></Alignments>")));
  ASSERT_EQ(Roads().size(), 1u) << "the road stays in the job";
  EXPECT_EQ(GetJobRoads(job).Roads().size(), 1u);
}

TEST_F(LandXmlRoadImport, AnAlignmentWithCrossSectionsBecomesARoadWithATemplateEitherSideOfEachSection) {
  ASSERT_TRUE(Import(Road(Section("0", "Finished", kCrowned) + Section("100", "Finished", kCrowned))));
  const auto roads = Roads();
  ASSERT_EQ(roads.size(), 1u);
  const CSurveyFileRecordLnxRoad& road = *roads.front();
  EXPECT_EQ(road.m_Name, "Main");
  EXPECT_EQ(road.m_StationInterval, 10.0);
  ASSERT_EQ(road.m_horizontalElements.size(), 1u);
  const CSurveyFileLnxHorzAlignSeg& line = road.m_horizontalElements.front();
  EXPECT_EQ(line.m_Type, LnxHorizontalType::Straight);
  EXPECT_EQ(line.m_KeyinMethod, LnxHorizontalKeyin::StraightEndCoordinates);
  EXPECT_NEAR(line.m_Length, 100, 1e-9);
  EXPECT_NEAR(line.m_StartAzimuth, 0, 1e-12) << "grid east";
  EXPECT_NEAR(road.m_HAL_EndStation, 100, 1e-9);

  // The crest: PVC at 30, PVT at 70, its summit at the PVI station, half the grades' difference times L / 8 below.
  ASSERT_EQ(road.m_verticalElements.size(), 3u);
  const CSurveyFileLnxVertAlignSeg& crest = road.m_verticalElements[1];
  EXPECT_EQ(crest.m_Type, LnxVerticalType::Parabola);
  EXPECT_NEAR(crest.m_GradeIn, 2, 1e-9);
  EXPECT_NEAR(crest.m_GradeOut, -2, 1e-9);
  EXPECT_NEAR(crest.m_StartPoint.station, 30, 1e-9);
  EXPECT_NEAR(crest.m_StartPoint.elevation, 100.6, 1e-9);
  EXPECT_NEAR(crest.m_EndPoint.station, 70, 1e-9);
  EXPECT_NEAR(crest.m_SagSummitPoint.station, 50, 1e-9);
  EXPECT_NEAR(crest.m_SagSummitPoint.elevation, 100.8, 1e-9);
  EXPECT_NEAR(crest.m_KFactor, 10, 1e-9);  // 40 x 0.01 / 0.04

  // Two sides at each section, each of two elements from the centre out.
  ASSERT_EQ(road.m_templates.size(), 4u);
  const CSurveyFileLnxTemplate& left = road.m_templates[0];
  EXPECT_EQ(left.m_TemplateName, "L0+00.000");
  ASSERT_EQ(left.m_segments.size(), 2u);
  EXPECT_EQ(left.m_segments[0].m_Code, "Left1");
  EXPECT_NEAR(left.m_segments[0].m_HorizontalDistance, 3.5, 1e-9);
  EXPECT_NEAR(left.m_segments[0].m_SourceA, -0.07, 1e-9);
  EXPECT_NEAR(left.m_segments[1].m_HorizontalDistance, 6.5, 1e-9);
  EXPECT_EQ(road.m_templates[1].m_TemplateName, "R0+00.000");
  EXPECT_EQ(road.m_templates[1].m_segments[1].m_Code, "Right2");
  ASSERT_EQ(road.m_templateApplications.size(), 2u);
  EXPECT_NEAR(road.m_templateApplications[1].m_Station, 100, 1e-9);
  EXPECT_EQ(road.m_templateApplications[1].m_LeftSideName, "L1+00.000");

  // The road is the job's, and a second import of it takes a name of its own.
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 1u);
  ASSERT_TRUE(Import(Road(Section("0", "Finished", kCrowned))));
  ASSERT_EQ(Roads().size(), 2u);
  EXPECT_EQ(Roads().back()->m_Name, "Main(1)");
  EXPECT_THAT(log, Contains(QString(" -- %1: \"Finished(1)\"").arg(framework::LoadResourceString(TextId{3533}))));
}

// A chain is drawn point to point: here a line east to (50, 0), then a chain on to (80, 0) and north to (80, 20).
TEST_F(LandXmlRoadImport, AChainIsDrawnPointToPoint) {
  ASSERT_TRUE(Import(LandXml(
      R"(<CgPoints><CgPoint name="P1">0 50</CgPoint><CgPoint name="P2">0 80</CgPoint><CgPoint name="P3">20 80</CgPoint>)"
      R"(</CgPoints><Alignments name="Roads"><Alignment name="Main" length="100" staStart="0"><CoordGeom>)"
      R"(<Line><Start>0 0</Start><End>0 50</End></Line><Chain>P1 P2 P3</Chain></CoordGeom>)"
      R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>70 100</PVI></ProfAlign></Profile><CrossSects>)" +
      Section("0", "Finished", kCrowned) + "</CrossSects></Alignment></Alignments>")));
  ASSERT_EQ(Roads().size(), 1u);
  const CSurveyFileRecordLnxRoad& road = *Roads().front();
  struct Leg {
    double fromEast, fromNorth, toEast, toNorth;
  };
  const Leg legs[] = {{0, 0, 50, 0}, {50, 0, 80, 0}, {80, 0, 80, 20}};
  ASSERT_EQ(road.m_horizontalElements.size(), std::size(legs));
  double station = 0;
  for (std::size_t k = 0; k < std::size(legs); ++k) {
    SCOPED_TRACE(k);
    const CSurveyFileLnxHorzAlignSeg& element = road.m_horizontalElements[k];
    EXPECT_EQ(element.m_Type, LnxHorizontalType::Straight);
    EXPECT_NEAR(element.m_StartCoordinate.east, legs[k].fromEast, 1e-9);
    EXPECT_NEAR(element.m_StartCoordinate.north, legs[k].fromNorth, 1e-9);
    EXPECT_NEAR(element.m_EndCoordinate.east, legs[k].toEast, 1e-9);
    EXPECT_NEAR(element.m_EndCoordinate.north, legs[k].toNorth, 1e-9);
    EXPECT_NEAR(element.m_StartStation, station, 1e-9);
    station += std::hypot(legs[k].toEast - legs[k].fromEast, legs[k].toNorth - legs[k].fromNorth);
  }
  EXPECT_NEAR(road.m_HAL_EndStation, 100, 1e-9);
}

// An irregular line whose points start again at its start is drawn leg by leg, without an element of no length.
TEST_F(LandXmlRoadImport, AnIrregularLineIsDrawnLegByLeg) {
  ASSERT_TRUE(Import(
      LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="100" staStart="0"><CoordGeom><IrregularLine>)"
              R"(<Start>0 0</Start><End>20 80</End><PntList2D>0 0 0 80 20 80</PntList2D></IrregularLine></CoordGeom>)"
              R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>100 100</PVI></ProfAlign></Profile><CrossSects>)" +
              Section("0", "Finished", kCrowned) + "</CrossSects></Alignment></Alignments>")));
  ASSERT_EQ(Roads().size(), 1u);
  const auto& elements = Roads().front()->m_horizontalElements;
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_NEAR(elements[0].m_Length, 80, 1e-9);
  EXPECT_NEAR(elements[0].m_StartAzimuth, 0, 1e-9) << "grid east";
  EXPECT_NEAR(elements[1].m_Length, 20, 1e-9);
  EXPECT_NEAR(elements[1].m_StartStation, 80, 1e-9);
}

TEST_F(LandXmlRoadImport, EachSurfaceNameGivesARoadOfItsOwnNamedAfterIt) {
  // The subgrade's centre lies half a metre under the profile, which the surveyor is told of.
  constexpr TextId kCentreOffProfile{7082};
  surveyor.ExpectMessage(kCentreOffProfile);
  ASSERT_TRUE(Import(Road(Section("0", "Finished", kCrowned) + Section("0", "Subgrade", "-8 99.4 0 99.5 8 99.4"))));
  std::vector<QString> names;
  for (const auto* road : Roads()) names.push_back(road->m_Name);
  EXPECT_THAT(names, Contains(QString("Main: Finished")));
  EXPECT_THAT(names, Contains(QString("Main: Subgrade")));
  EXPECT_THAT(log, Contains(QString(R"( -- Template: "Subgrade")")));
  EXPECT_THAT(log.join('\n').toStdString(),
              HasSubstr("At station 0+00.000 the cross section's centre differs from the profile by -0.500"));
}

// Sections that spell one surface's name in other capitals make one road, named as the name was first met.
TEST_F(LandXmlRoadImport, ASurfaceNameInOtherCapitalsIsTheSameRoad) {
  ASSERT_TRUE(Import(Road(Section("0", "Finished", kCrowned) + Section("100", "FINISHED", kCrowned))));
  const auto roads = Roads();
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads.front()->m_Name, "Main");
  ASSERT_EQ(roads.front()->m_templateApplications.size(), 2u);
  EXPECT_NEAR(roads.front()->m_templateApplications[1].m_Station, 100, 1e-9);
  EXPECT_EQ(roads.front()->m_templates.size(), 4u);
}

TEST_F(LandXmlRoadImport, ACrossSectionWithoutACentrePointKeepsTheRoadOut) {
  std::ignore = Import(Road(Section("0", "Finished", "-10 99.8 -3.5 99.93 3.5 99.93 10 99.8")));
  EXPECT_TRUE(Roads().empty());
  EXPECT_THAT(log.join('\n').toStdString(), HasSubstr("no point on the centre line"));
}

TEST_F(LandXmlRoadImport, ACurveKeepsItsTurnAndTellsTheLongerArc) {
  constexpr double kPi = std::numbers::pi;
  struct Case {
    const char* rotation;
    double startAzimuth, endAzimuth, angle;
    LnxTurn turn;
    bool largeArc;
  };
  // A quarter circle round the origin from 100 m east to 100 m north, or the three quarters the other way.
  for (const Case& c : {Case{"ccw", kPi / 2, kPi, kPi / 2, LnxTurn::Left, false},
                        Case{"cw", 3 * kPi / 2, 0, 3 * kPi / 2, LnxTurn::Right, true}}) {
    SCOPED_TRACE(c.rotation);
    const QByteArray curve = QByteArray(R"(<Curve rot=")") + c.rotation +
                             R"(" radius="100"><Start>0 100</Start><Center>0 0</Center><End>100 0</End></Curve>)";
    ASSERT_TRUE(Import(
        LandXml(R"(<Alignments name="Roads"><Alignment name="Bend" length="1" staStart="0"><CoordGeom>)" + curve +
                R"(</CoordGeom><Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>500 100</PVI></ProfAlign></Profile>)"
                R"(<CrossSects>)" +
                Section("0", "Finished", kCrowned) + "</CrossSects></Alignment></Alignments>")));
    const CSurveyFileLnxHorzAlignSeg& arc = Roads().back()->m_horizontalElements.front();
    EXPECT_EQ(arc.m_Type, LnxHorizontalType::Arc);
    EXPECT_NEAR(arc.m_StartAzimuth, c.startAzimuth, 1e-9);
    EXPECT_NEAR(std::fmod(arc.m_EndAzimuth, 2 * kPi), c.endAzimuth, 1e-9);
    EXPECT_NEAR(arc.m_Angle, c.angle, 1e-9);
    EXPECT_NEAR(arc.m_Length, 100 * c.angle, 1e-6);
    EXPECT_EQ(arc.m_Direction, c.turn);
    EXPECT_EQ(arc.m_LargeArc, c.largeArc);
  }
}

// A curve that ends where it starts turns its whole circle where its length says so: a loop of 10 m round a centre
// 10 m north of the end of a line due east, 20π long, then on east. It was passed over as having no length, so the road
// lost its loop and every station after it lay 62.8 m short. Either way round it is the circle, its quarter 10 m east
// and 10 m north, or south. One whose length is none, or not given, turns nothing, as between tangents in line, and is
// passed over: taken as a loop, every station after it lay a circle on.
TEST_F(LandXmlRoadImport, ACurveThatEndsWhereItStartsIsItsWholeCircleWhereItsLengthSaysSo) {
  constexpr double kPi = std::numbers::pi;
  const struct {
    const char* rotation;
    double north;
    QByteArray length;
    bool loop;
  } cases[] = {
      {"ccw", 10.0, R"( length="62.832")", true},
      {"cw", -10.0, R"( length="62.832")", true},
      {"ccw", 10.0, R"( length="0")", false},
      {"ccw", 10.0, "", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE((test.rotation + test.length).toStdString());
    const QByteArray centre = test.north > 0 ? "10 50" : "-10 50";
    const QByteArray alignmentLength = test.loop ? "162.832" : "100";
    ASSERT_TRUE(Import(LandXml(
        R"(<Alignments name="Roads"><Alignment name="Loop" length=")" + alignmentLength +
        R"(" staStart="0"><CoordGeom><Line><Start>0 0</Start><End>0 50</End></Line><Curve rot=")" +
        QByteArray(test.rotation) + '"' + test.length + R"(><Start>0 50</Start><Center>)" + centre +
        R"(</Center><End>0 50</End></Curve><Line><Start>0 50</Start><End>0 100</End></Line></CoordGeom><Profile>)"
        R"(<ProfAlign name="P"><PVI>0 100</PVI><PVI>162.832 100</PVI></ProfAlign></Profile><CrossSects>)" +
        Section("0", "Finished", kCrowned) + "</CrossSects></Alignment></Alignments>")));
    const CSurveyFileRecordLnxRoad& stored = *Roads().back();
    const double loop = test.loop ? 20 * kPi : 0;
    ASSERT_EQ(stored.m_horizontalElements.size(), test.loop ? 3u : 2u);
    EXPECT_NEAR(stored.m_HAL_EndStation, 100 + loop, 1e-9);
    CRoadRecord* road = GetJobRoads(job).FindNamed("Loop");
    ASSERT_TRUE(road);
    if (test.loop) {
      EXPECT_NEAR(stored.m_horizontalElements[1].m_Length, loop, 1e-9);
      const std::optional<StationPoint> quarter = road->GetLocationOnCrossSection(50 + 5 * kPi, 0);
      ASSERT_TRUE(quarter);
      EXPECT_NEAR(quarter->location.x, 60, 1e-6);
      EXPECT_NEAR(quarter->location.y, test.north, 1e-6);
    }
    const std::optional<StationPoint> after = road->GetLocationOnCrossSection(75 + loop, 0);
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->location.x, 75, 1e-6);
    EXPECT_NEAR(after->location.y, 0, 1e-6);
    ASSERT_TRUE(GetJobRoads(job).Delete(road));
  }
}

// A curve that ends where it starts but gives a length other than none or its whole circle, as a file rounded to a
// decimetre or damaged in its length gives it, cannot say how far the road runs there: passed over, it put every
// station after it short by its length without a word. Such a road is refused, naming the curve; one whose length lies
// within a centimetre of its circle is still its loop.
TEST_F(LandXmlRoadImport, ACurveThatEndsWhereItStartsOnALengthOfNeitherNothingNorItsCircleKeepsTheRoadOut) {
  const struct {
    const char* length;
    bool stored;
  } cases[] = {{"62.841", true}, {"62.823", true}, {"62.843", false}, {"62.821", false},
               {"62.8", false},  {"30", false},    {"-62.832", false}};
  for (const auto& [length, stored] : cases) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(Import(LandXml(
        R"(<Alignments name="Roads"><Alignment name="Loop" length="162.832" staStart="0"><CoordGeom><Line>)"
        R"(<Start>0 0</Start><End>0 50</End></Line><Curve rot="ccw" length=")" +
        QByteArray(length) +
        R"("><Start>0 50</Start><Center>10 50</Center><End>0 50</End></Curve><Line><Start>0 50</Start>)"
        R"(<End>0 100</End></Line></CoordGeom><Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>162.832 100</PVI>)"
        R"(</ProfAlign></Profile><CrossSects>)" +
        Section("0", "Finished", kCrowned) + "</CrossSects></Alignment></Alignments>")));
    CRoadRecord* road = GetJobRoads(job).FindNamed("Loop");
    EXPECT_EQ(road != nullptr, stored);
    if (road) {
      EXPECT_EQ(Roads().back()->m_horizontalElements.size(), 3u);
      ASSERT_TRUE(GetJobRoads(job).Delete(road));
    } else {
      const QString told = "curve at station 0+50.000 ends where it starts, yet gives a length of " +
                           FormatDistance(QString(length).toDouble());
      EXPECT_THAT(log.join('\n').toStdString(), HasSubstr(told.toStdString()));
    }
  }
}

// A cubic spiral 100 long from due east into a radius of 250 on the left: its end tangent turns L / 2R = 0.2 rad, which
// puts its end at (99.60074, 6.64764) by the series and its PI where the two tangents meet, 66.80688 east.
TEST_F(LandXmlRoadImport, ASpiralIntoACurveGivesTheRoadItsKindAndAnEntryElement) {
  ASSERT_TRUE(Import(
      LandXml(R"(<Alignments name="Roads"><Alignment name="Ramp" length="100" staStart="0"><CoordGeom>)"
              R"(<Spiral length="100" radiusStart="INF" radiusEnd="250" rot="ccw" spiType="cubic"><Start>0 0</Start>)"
              R"(<PI>0 66.80688</PI><End>6.64764 99.60074</End></Spiral></CoordGeom>)"
              R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><PVI>100 100</PVI></ProfAlign></Profile><CrossSects>)" +
              Section("0", "Finished", kCrowned) + "</CrossSects></Alignment></Alignments>")));
  ASSERT_EQ(Roads().size(), 1u);
  const CSurveyFileRecordLnxRoad& road = *Roads().front();
  EXPECT_EQ(road.m_horizAlignSpiralType, LnxSpiralType::Cubic);
  ASSERT_EQ(road.m_horizontalElements.size(), 1u);
  const CSurveyFileLnxHorzAlignSeg& spiral = road.m_horizontalElements.front();
  EXPECT_EQ(spiral.m_Type, LnxHorizontalType::EntrySpiral);
  EXPECT_EQ(spiral.m_Direction, LnxTurn::Left);
  EXPECT_NEAR(spiral.m_Length, 100, 1e-9);
  EXPECT_NEAR(spiral.m_EndStation, 100, 1e-9);
  EXPECT_NEAR(spiral.m_StartAzimuth, 0, 1e-9);
  EXPECT_NEAR(spiral.m_EndAzimuth, 0.2, 1e-5);
  EXPECT_FALSE(IsSet(spiral.m_StartRadius));
  EXPECT_NEAR(spiral.m_EndRadius, 250, 1e-9);
}

/// A road due east over 200 m with the profile given and one crowned section at its start.
QByteArray RoadDueEast(const QByteArray& profile) {
  return LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="200" staStart="0">)"
                 R"(<CoordGeom><Line><Start>0 0</Start><End>0 200</End></Line></CoordGeom>)"
                 R"(<Profile><ProfAlign name="P">)" +
                 profile + R"(</ProfAlign></Profile><CrossSects>)" + Section("0", "Finished", kCrowned) +
                 "</CrossSects></Alignment></Alignments>");
}

// A vertical curve joins two grades: one that ends the profile has a grade on one side only, and no road is made of
// it, where its far end would lie at the unset elevation.
TEST_F(LandXmlRoadImport, AVerticalCurveAtAnEndOfTheProfileKeepsTheRoadOut) {
  for (const char* curve : {R"(<ParaCurve length="40">200 104</ParaCurve>)",
                            R"(<UnsymParaCurve lengthIn="20" lengthOut="30">200 104</UnsymParaCurve>)",
                            R"(<CircCurve length="40" radius="2000">200 104</CircCurve>)"}) {
    const QByteArray profile = QByteArray(R"(<PVI>0 100</PVI>)") + curve;
    SCOPED_TRACE(curve);
    // The import's summary tells the surveyor what it stored, and names the road that it could not.
    std::ignore = Import(RoadDueEast(profile));
    EXPECT_TRUE(Roads().empty());
    EXPECT_THAT(log, Contains(FormatResourceStringValue(TextId{9781}, QString("'Main'"))));
  }
}

// Two vertical curves that overlap, or one that reaches past the next point of the profile, give the stations they
// share two elevations, and the road's design stepped from one to the other. Curves that meet end to end are sound.
TEST_F(LandXmlRoadImport, VerticalCurvesThatOverlapKeepTheRoadOutAndAreNamed) {
  const auto road = [](const QByteArray& curves) {
    return RoadDueEast(QByteArray(R"(<PVI>0 100</PVI>)") + curves + R"(<PVI>200 100</PVI>)");
  };
  std::ignore = Import(road(R"(<ParaCurve length="80">60 101</ParaCurve><ParaCurve length="80">120 100</ParaCurve>)"));
  EXPECT_TRUE(Roads().empty());
  EXPECT_THAT(log, Contains(FormatResourceStringValue(TextId{9784}, FormatStation(60), FormatStation(120))));
  EXPECT_THAT(log, Contains(FormatResourceStringValue(TextId{9781}, QString("'Main'"))));

  std::ignore = Import(road(R"(<ParaCurve length="130">60 101</ParaCurve>)"));
  EXPECT_TRUE(Roads().empty()) << "a curve that starts before the profile does";

  ASSERT_TRUE(Import(road(R"(<ParaCurve length="60">60 101</ParaCurve><ParaCurve length="60">120 100</ParaCurve>)")));
  EXPECT_EQ(Roads().size(), 1u);
}

// Curves designed to meet end to end, whose lengths the file gives to two decimals, overlap by the rounding: the
// design along them keeps to the tangent where they meet, to the millimetre it is staked to, and the road is stored.
TEST_F(LandXmlRoadImport, VerticalCurvesThatMeetAsTheFileRoundsThemAreStored) {
  ASSERT_TRUE(
      Import(LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="200" staStart="0">)"
                     R"(<CoordGeom><Line><Start>0 0</Start><End>0 200</End></Line></CoordGeom>)"
                     R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI><ParaCurve length="60.01">60 101</ParaCurve>)"
                     R"(<ParaCurve length="60.01">120.00 100</ParaCurve><PVI>200 100</PVI></ProfAlign></Profile>)"
                     R"(<CrossSects>)" +
                     Section("0", "Finished", kCrowned) + "</CrossSects></Alignment></Alignments>")));
  const CRoadRecord* road = GetJobRoads(job).FindNamed("Main");
  ASSERT_TRUE(road);
  // Where the curves meet they lie on the tangent from (60, 101) to (120, 100).
  for (const double station : {89.99, 90.0, 90.01}) {
    SCOPED_TRACE(station);
    const std::optional<ProfilePoint> design = road->GetAlignment().ElevationAtStation(station);
    ASSERT_TRUE(design);
    EXPECT_NEAR(design->elevation, 101 - (station - 60) / 60, 0.001);
  }
}

// A profile whose stations turn back, or whose first lies beyond the earth, stops the import, where the road's
// templates were held to a profile ending before it began and the program stopped.
TEST_F(LandXmlRoadImport, AProfileThatTurnsBackIsRefused) {
  const struct {
    const char* first;
    QString message;
  } cases[] = {
      {"150 100", FormatResourceStringValue(TextId{7996}, QString("'PVI'"), QString("100 100"), QString("150 100"))},
      {"1e308 100", FormatResourceStringValue(TextId{7997}, QString("PVI"), QString("1e308 100"))},
  };
  for (const auto& [first, message] : cases) {
    SCOPED_TRACE(first);
    const QByteArray road =
        LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="100" staStart="0">)"
                R"(<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line></CoordGeom>)"
                R"(<Profile><ProfAlign name="P"><PVI>)" +
                QByteArray(first) + R"(</PVI><PVI>100 100</PVI></ProfAlign></Profile><CrossSects>)" +
                Section("0", "Finished", kCrowned) + Section("100", "Finished", kCrowned) +
                "</CrossSects></Alignment></Alignments>");
    surveyor.ExpectMessage(message);
    EXPECT_FALSE(Import(road));
    EXPECT_TRUE(Roads().empty());
  }
}

TEST_F(LandXmlRoadImport, UnsymmetricAndCircularVerticalCurvesTurnLevelWhereTheirGradesSay) {
  // A road due east over 200 m, +2 % to a PVI at station 100, elevation 102, then -1 %.
  const auto road = [](const QByteArray& curve) {
    return LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="200" staStart="0">)"
                   R"(<CoordGeom><Line><Start>0 0</Start><End>0 200</End></Line></CoordGeom>)"
                   R"(<Profile><ProfAlign name="P"><PVI>0 100</PVI>)" +
                   curve + R"(<PVI>200 101</PVI></ProfAlign></Profile><CrossSects>)" +
                   Section("0", "Finished", kCrowned) +
                   Section("200", "Finished", "-10 100.8 -3.5 100.93 0 101 3.5 100.93 10 100.8") +
                   "</CrossSects></Alignment></Alignments>");
  };
  constexpr double kIn = 0.02;
  constexpr double kOut = -0.01;

  // 40 m in and 60 m out: the parabolas meet under the PVI, at 60 + 40 x (2 % + 0.2 %) / 2 = 101.64, on a grade of
  // (0.02 x 40 - 0.01 x 60) / 100 = 0.2 %, which the second parabola turns level 0.002 x 60 / 0.012 = 10 m on:
  // 101.64 + 0.002 x 10 - 0.012 x 10^2 / 120 = 101.65.
  ASSERT_TRUE(Import(road(R"(<UnsymParaCurve lengthIn="40" lengthOut="60">100 102</UnsymParaCurve>)")));
  ASSERT_EQ(Roads().size(), 1u);
  const CSurveyFileLnxVertAlignSeg unsymmetric = Roads().front()->m_verticalElements.at(1);
  EXPECT_EQ(unsymmetric.m_Type, LnxVerticalType::AsymmetricParabola);
  EXPECT_NEAR(unsymmetric.m_StartPoint.station, 60, 1e-9);
  EXPECT_NEAR(unsymmetric.m_StartPoint.elevation, 101.2, 1e-9);
  EXPECT_NEAR(unsymmetric.m_EndPoint.station, 160, 1e-9);
  EXPECT_NEAR(unsymmetric.m_EndPoint.elevation, 101.4, 1e-9);
  EXPECT_NEAR(unsymmetric.m_SagSummitPoint.station, 110, 1e-9);
  EXPECT_NEAR(unsymmetric.m_SagSummitPoint.elevation, 101.65, 1e-9);
  EXPECT_NEAR(unsymmetric.m_KFactor, 100 * 0.01 / 0.03, 1e-9);

  // A circle of radius 2000 touching both grade lines: its ends lie on them with the radius square to each, and its
  // highest point is a radius above its centre.
  constexpr double kRadius = 2000;
  ASSERT_TRUE(Import(road(R"(<CircCurve length="60" radius="2000">100 102</CircCurve>)")));
  ASSERT_EQ(Roads().size(), 2u);
  const CSurveyFileLnxVertAlignSeg circle = Roads().back()->m_verticalElements.at(1);
  EXPECT_EQ(circle.m_Type, LnxVerticalType::Arc);
  const auto onLine = [](const LnxProfilePoint& point, double grade) {
    return 102 + grade * (point.station - 100) - point.elevation;
  };
  const auto radiusTo = [&](const LnxProfilePoint& point) {
    return std::hypot(point.station - circle.m_CentrePoint.station, point.elevation - circle.m_CentrePoint.elevation);
  };
  const auto square = [&](const LnxProfilePoint& point, double grade) {
    return (point.station - circle.m_CentrePoint.station) + grade * (point.elevation - circle.m_CentrePoint.elevation);
  };
  EXPECT_LT(circle.m_StartPoint.station, 100);
  EXPECT_GT(circle.m_EndPoint.station, 100);
  EXPECT_NEAR(onLine(circle.m_StartPoint, kIn), 0, 1e-9);
  EXPECT_NEAR(onLine(circle.m_EndPoint, kOut), 0, 1e-9);
  EXPECT_NEAR(radiusTo(circle.m_StartPoint), kRadius, 1e-6);
  EXPECT_NEAR(radiusTo(circle.m_EndPoint), kRadius, 1e-6);
  EXPECT_NEAR(square(circle.m_StartPoint, kIn), 0, 1e-6);
  EXPECT_NEAR(square(circle.m_EndPoint, kOut), 0, 1e-6);
  EXPECT_LT(circle.m_CentrePoint.elevation, 100) << "a crest's centre lies below it";
  EXPECT_NEAR(circle.m_SagSummitPoint.station, circle.m_CentrePoint.station, 1e-9);
  EXPECT_NEAR(circle.m_SagSummitPoint.elevation, circle.m_CentrePoint.elevation + kRadius, 1e-9);
  EXPECT_NEAR(circle.m_KFactor, 60 * 0.01 / 0.03, 1e-9);
}

}  // namespace
}  // namespace corvane
