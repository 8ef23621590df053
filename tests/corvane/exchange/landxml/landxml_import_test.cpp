#include "corvane/exchange/landxml/landxml_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kUsFoot = 1200.0 / 3937.0;

QByteArray LandXml(const QByteArray& body, const char* unit = "meter") {
  return QByteArray(R"(<?xml version="1.0"?><LandXML version="1.0"><Units><)") +
         (QByteArray(unit) == "meter" ? "Metric" : "Imperial") + R"( linearUnit=")" + unit +
         R"(" areaUnit="a" volumeUnit="v" temperatureUnit="t" pressureUnit="p"/></Units>)" + body + "</LandXML>";
}

/// Screens that keep the summary an import shows.
struct SummaryScreens : JobScreens {
  void ShowResults(TextId, const QStringList& lines) override { shown = lines; }
  QStringList shown;
};

/// Imports as the wizard does, with its pages' defaults: each point on the layer of its group, lines read.
struct Importer {
  explicit Importer(JobBuilder& job) : m_job(job) { job.SetScreens(&screens); }
  ~Importer() { m_job.SetScreens(nullptr); }
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  bool Import(const QByteArray& contents) {
    CVDataFileLoadXML importer(
        m_job,
        [this](const CPointRecord&, const ImportedPoint& point, bool, const QString&) {
          asked << point.name;
          return existing;
        },
        [this](const QString& invalid, const QString& proposal, const QString&) -> std::optional<ValidPointNameReply> {
          asked << invalid;
          if (!validName) return std::nullopt;
          return ValidPointNameReply{validName->isEmpty() ? proposal : *validName, true};
        });
    importer.SetReaderOptions(MakeLandXmlReaderOptions(m_job, choices));
    const bool imported = importer.Import(test::WriteFile("import.xml", contents), "import.xml");
    counts = importer.GetCounts();
    return imported;
  }

  [[nodiscard]] std::vector<const CPolyRecord*> Lines() const {
    std::vector<const CPolyRecord*> lines;
    for (CRecord* record : m_job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      if (const CPolyRecord* line = AsPolyline(record)) lines.push_back(line);
    }
    return lines;
  }

  JobBuilder& m_job;
  SummaryScreens screens;
  XmlImportChoices choices;
  ExistingPointReply existing{ExistingPointAnswer::Cancel};
  std::optional<QString> validName;
  QStringList asked;
  CVDataFileLoadXML::Counts counts;
};

TEST(LandXmlImport, StoresPointsInNorthEastElevationOrderOnTheLayersOfTheirGroups) {
  for (const auto& [unit, factor] : {std::pair{"meter", 1.0}, std::pair{"USSurveyFoot", kUsFoot}}) {
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(R"(
      <CgPoints name="Topo"><CgPoint name="1" code="IP" desc="iron pin">5000.0 4000.0 100.0</CgPoint>
        <CgPoints><CgPoint name="2">5010.0 4020.0</CgPoint></CgPoints></CgPoints>
      <Survey><CgPoints name="Control"><CgPoint name="C1">1000 2000 30</CgPoint></CgPoints></Survey>)",
                                        unit)));
    EXPECT_EQ(job.PointNames(), "1 2 C1") << unit;
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({4000.0 * factor, 5000.0 * factor, 100.0 * factor}));
    EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({4020.0 * factor, 5010.0 * factor, kUnset}));
    EXPECT_EQ(job.Point("1").GetDescription(), "iron pin");
    const CLayerDatabase& layers = job.GetLayerDatabase();
    EXPECT_EQ(layers.GetLayerName(job.Point("2").GetLayerId()), "Topo");  // the outermost named group's
    EXPECT_EQ(layers.GetLayerName(job.Point("C1").GetLayerId()), "Control");
    EXPECT_THAT(job.Notes(), testing::Contains(FormatResourceStringValue(TextId{2492}, QString("import.xml"))));
    EXPECT_EQ(importer.screens.shown.front(), FormatResourceStringValue(TextId{5630}, 3));
  }
}

// A note or an instruction inside a list of coordinates or of a line's points parts the numbers beside it, as its
// author meant, where the element's text alone read "200<!-- z -->300" as an east of 200300.
TEST(LandXmlImport, ACommentInsideAListOfNumbersPartsThem) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints>
      <CgPoint name="1">5000<!-- north -->4000<!-- east -->100</CgPoint>
      <CgPoint name="2">5010 4020<?editor height follows?>12.5</CgPoint>
      <CgPoint name="3">5020 <![CDATA[4040]]> 7</CgPoint></CgPoints>
      <Parcels><Parcel name="Lot"><CoordGeom><Line><Start>0 0</Start><End>10<!-- -->20</End></Line>
      </CoordGeom></Parcel></Parcels>)")));
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({4000, 5000, 100}));
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({4020, 5010, 12.5}));
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({4040, 5020, 7}));
  const std::vector<const CPolyRecord*> lines = importer.Lines();
  ASSERT_EQ(lines.size(), 1u);
  const CLocation end = lines.front()->GetEndLocation();
  EXPECT_DOUBLE_EQ(end.x, 20);
  EXPECT_DOUBLE_EQ(end.y, 10);
}

TEST(LandXmlImport, TakesTheCodeOrTheDescriptionAndOneLayerAsChosen) {
  JobBuilder job;
  const CDbId pegs = JobLayers(job).AddLayer("Pegs");
  Importer importer(job);
  importer.choices.allPointsOnOneLayer = true;
  importer.choices.pointLayerId = pegs;
  importer.choices.description = XmlDescriptionAttribute::Code;
  ASSERT_TRUE(importer.Import(
      LandXml(R"(<CgPoints name="Topo"><CgPoint name="1" code="IP" desc="pin">1 2</CgPoint></CgPoints>)")));
  EXPECT_EQ(job.Point("1").GetDescription(), "IP");
  EXPECT_EQ(job.Point("1").GetLayerId(), pegs);
  EXPECT_FALSE(job.GetLayerDatabase().FindLayerByName("Topo"));
}

TEST(LandXmlImport, SettlesNamesThatTheJobHasOrThatAreNoPointNames) {
  JobBuilder job;
  job.AddPoint("1", {4000, 5000, 100}, "pin");
  job.AddPoint("10", {0, 0, 0});
  job.AddPoint("25", {1, 1, 1});
  Importer importer(job);
  importer.existing = {ExistingPointAnswer::Rename, {}, true};
  importer.validName = QString();  // the proposal
  ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints>
      <CgPoint name="24">0 0</CgPoint>
      <CgPoint name="1" desc="PIN">5000 4000 100</CgPoint>
      <CgPoint name="10">7 8 9</CgPoint>
      <CgPoint name="A B">3 4</CgPoint>
      </CgPoints>
      <Parcels><Parcel name="Lot"><CoordGeom><Line><Start pntRef="A B"/><End pntRef="10"/></Line></CoordGeom></Parcel></Parcels>)")));
  // Point 1 is the job's own. 10 and "A B" are stored under the next free names after the last point stored, 24.
  EXPECT_EQ(importer.asked, (QStringList{"10", "A B"}));
  EXPECT_EQ(importer.counts.skipped, 1);
  EXPECT_EQ(importer.counts.renamed, 2);
  EXPECT_THAT(job.Point("26").GetGridLocation(), IsAt({8, 7, 9}));
  EXPECT_THAT(job.Point("27").GetGridLocation(), IsAt({4, 3, kUnset}));
  // The parcel finds its vertices under their new names.
  const std::vector<const CPolyRecord*> lines = importer.Lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0]->GetFirstPoint()->GetName(), "27");
  EXPECT_EQ(lines[0]->GetLastPoint()->GetName(), "26");
}

TEST(LandXmlImport, StopsWhenTheSurveyorCancelsAndSaysSo) {
  JobBuilder job;
  job.AddPoint("1", {0, 0, 0});
  Importer importer(job);
  EXPECT_FALSE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="0">1 1</CgPoint><CgPoint name="1">5 5</CgPoint>
      <CgPoint name="2">6 6</CgPoint></CgPoints>)")));
  EXPECT_EQ(importer.screens.shown.front(), LoadResourceString(TextId{3812}));
  EXPECT_EQ(job.PointNames(), "1");  // "0" is no name, and the surveyor cancelled its question
}

TEST(LandXmlImport, MakesParcelsIntoLinesThroughJobPointsWithArcs) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="P1">0 100</CgPoint><CgPoint name="P2">100 0</CgPoint>
      <CgPoint name="P3">200 0</CgPoint></CgPoints>
    <Parcels name="Lots"><Parcel name="Lot 1" desc="corner lot"><CoordGeom>
      <Curve rot="cw"><Start pntRef="P1">0 100</Start><Center>0 0</Center><End pntRef="P2">100 0</End></Curve>
      <Line><Start pntRef="P2">100 0</Start><End pntRef="P3">200 0</End></Line>
    </CoordGeom></Parcel>
    <Parcel name="Lot 2"><CoordGeom><Line><Start>500 500</Start><End>500 600</End></Line></CoordGeom></Parcel></Parcels>)")));
  const std::vector<const CPolyRecord*> lines = importer.Lines();
  ASSERT_EQ(lines.size(), 2U);
  const CPolyRecord& lot = *lines[0];
  EXPECT_EQ(lot.GetName(), "Lot 1");
  EXPECT_EQ(job.GetLayerDatabase().GetLayerName(lot.GetLayerId()), "Lots");
  ASSERT_EQ(lot.GetHorizontalSegmentCount(), 2);
  const auto* arc = dynamic_cast<const CArcSegment*>(lot.GetHorizontalSegment(0));
  ASSERT_TRUE(arc);
  EXPECT_NEAR(arc->GetRadius(), 100, 1e-9);
  EXPECT_FALSE(arc->TurnsLeft());
  EXPECT_NEAR(lot.GetLength(), 150 * std::numbers::pi + 100, 1e-6);  // clockwise the long way round
  // A boundary without points gets new points of its own, named on from the last point stored.
  EXPECT_EQ(job.PointNames(), "P1 P2 P3 P4 P5");
  EXPECT_THAT(job.Point("P5").GetGridLocation(), IsAt({600, 500, kUnset}));
  EXPECT_EQ(importer.screens.shown.back(), FormatResourceStringValue(TextId{5756}, 2));
}

// A lot's curve whose ends lie at two distances from its centre, half a metre apart, came into the job as the straight
// line between its ends without a word, where an alignment's such curve is told. A curve given by its PI is the arc
// between the tangents that meet there: one whose turn said the other way, as damage to "rot" gives, was drawn round
// the rest of its circle, a lot's boundary of 100 m running 1.5 km round.
TEST(LandXmlImport, ALotsCurveThatCannotBeTakenAsItStandsIsToldAsItsChord) {
  const struct {
    const char* curve;
    bool isArc;
  } cases[] = {
      {R"(<Curve rot="cw"><Start pntRef="P1"/><Center>0 0</Center><End pntRef="P2"/></Curve>)", true},
      {R"(<Curve rot="cw"><Start pntRef="P1"/><Center>0 0</Center><End>100.5 0</End></Curve>)", false},
      {R"(<Curve rot="cw"><Start pntRef="P1"/><Center>0 0</Center><End>100 10</End></Curve>)", false},
      {R"(<Curve rot="ccw"><Start pntRef="P1"/><PI>100 100</PI><End pntRef="P2"/></Curve>)", true},
      {R"(<Curve rot="cw"><Start pntRef="P1"/><PI>100 100</PI><End pntRef="P2"/></Curve>)", false},
      // A PI's tangents are those of both arcs: a loop's own length says it turns the longer way.
      {R"(<Curve rot="cw" length="471.24"><Start pntRef="P1"/><PI>100 100</PI><End pntRef="P2"/></Curve>)", true},
      {R"(<Curve rot="cw" length="157.08"><Start pntRef="P1"/><PI>100 100</PI><End pntRef="P2"/></Curve>)", false},
      // Round its centre the other way is the longer arc, as the file says; its own length says which it is.
      {R"(<Curve rot="ccw"><Start pntRef="P1"/><Center>0 0</Center><End pntRef="P2"/></Curve>)", true},
      {R"(<Curve rot="ccw" length="157.08"><Start pntRef="P1"/><Center>0 0</Center><End pntRef="P2"/></Curve>)", true},
      {R"(<Curve rot="cw" length="471.24"><Start pntRef="P1"/><Center>0 0</Center><End pntRef="P2"/></Curve>)", true},
      {R"(<Curve rot="cw" length="157.08"><Start pntRef="P1"/><Center>0 0</Center><End pntRef="P2"/></Curve>)", false},
      // A loop of 50 m round three quarters of its centre, its points and length to a centimetre: its arc is 236.016 m.
      {R"(<Curve rot="cw" length="236.05"><Start pntRef="P1"/><Center>0 150.05</Center><End>-50.05 149.89</End>)"
       R"(</Curve>)",
       true},
  };
  for (const auto& [curve, isArc] : cases) {
    SCOPED_TRACE(curve);
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(
        LandXml(QByteArray(R"(<CgPoints><CgPoint name="P1">0 100</CgPoint><CgPoint name="P2">100 0</CgPoint>)"
                           "</CgPoints><Parcels><Parcel name=\"Lot\"><CoordGeom>") +
                curve + "</CoordGeom></Parcel></Parcels>")));
    const std::vector<const CPolyRecord*> lines = importer.Lines();
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_EQ(lines[0]->GetHorizontalSegmentCount(), 1);
    EXPECT_EQ(lines[0]->GetHorizontalSegment(0)->GetKind(), isArc ? SegmentKind::Arc : SegmentKind::Line);
    EXPECT_EQ(importer.screens.shown.contains(FormatResourceStringValue(TextId{3826}, QString("Curve"))), !isArc);
  }
}

// A line through the job's points holds straight lines and arcs: a spiral of a lot, or of an alignment whose elements
// all name points of the file, became the straight line between its ends without a word.
TEST(LandXmlImport, ASpiralThroughTheJobsPointsIsToldAsItsChord) {
  const QByteArray geometry = R"(<CoordGeom><Line><Start pntRef="A"/><End pntRef="B"/></Line>
      <Spiral length="50" radiusStart="INF" radiusEnd="250" rot="cw" spiType="clothoid"><Start pntRef="B"/>
      <PI>0 116.667</PI><End pntRef="C"/></Spiral></CoordGeom>)";
  for (const QByteArray& owner :
       {QByteArray(R"(<Parcels><Parcel name="Lot">%1</Parcel></Parcels>)"),
        QByteArray(R"(<Alignments><Alignment name="M" length="150" staStart="0">%1</Alignment></Alignments>)")}) {
    SCOPED_TRACE(owner.toStdString());
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="A">0 0</CgPoint><CgPoint name="B">0 100</CgPoint>
      <CgPoint name="C">1.666 149.981</CgPoint></CgPoints>)" +
                                        QString(owner).arg(geometry).toUtf8())));
    ASSERT_EQ(importer.Lines().size(), 1U);
    EXPECT_EQ(importer.Lines()[0]->GetHorizontalSegmentCount(), 2);
    EXPECT_TRUE(importer.screens.shown.contains(FormatResourceStringValue(TextId{3826}, QString("Spiral"))));
  }
}

// A round lot's boundary is one curve from its corner round the centre back to it: its whole circle, 200π long, as
// its length says, where it was passed over as having no length and the lot was not imported. A curve whose ends are
// one place and whose length is none, or not given, turns nothing, as at a corner where a design left a curve of no
// size, and adds nothing.
TEST(LandXmlImport, MakesARoundLotOfACurveThatEndsWhereItStartsWhereItsLengthSaysSo) {
  {
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="P1">0 100</CgPoint></CgPoints>
    <Parcels name="Lots"><Parcel name="Tank"><CoordGeom>
      <Curve rot="ccw" length="628.319"><Start pntRef="P1">0 100</Start><Center>0 0</Center><End pntRef="P1">0 100</End>
      </Curve></CoordGeom></Parcel></Parcels>)")));
    const std::vector<const CPolyRecord*> lines = importer.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CPolyRecord& lot = *lines[0];
    ASSERT_EQ(lot.GetHorizontalSegmentCount(), 1);
    const auto* arc = dynamic_cast<const CArcSegment*>(lot.GetHorizontalSegment(0));
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->GetRadius(), 100, 1e-9);
    EXPECT_NEAR(lot.GetLength(), 200 * std::numbers::pi, 1e-6);
    EXPECT_FALSE(importer.screens.shown.contains(FormatResourceStringValue(TextId{3826}, "Curve")));
  }
  for (const QByteArray& length : {QByteArray(R"( length="0")"), QByteArray(), QByteArray(R"( length="62.8")")}) {
    SCOPED_TRACE(length.toStdString());
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="P1">0 0</CgPoint><CgPoint name="P2">0 50</CgPoint>
    <CgPoint name="P3">50 50</CgPoint></CgPoints><Parcels name="Lots"><Parcel name="Yard"><CoordGeom>
      <Line><Start pntRef="P1">0 0</Start><End pntRef="P2">0 50</End></Line>
      <Curve rot="ccw")" + length + R"(><Start pntRef="P2">0 50</Start><Center>10 50</Center><End pntRef="P2">0 50</End>
      </Curve><Line><Start pntRef="P2">0 50</Start><End pntRef="P3">50 50</End></Line>
      <Line><Start pntRef="P3">50 50</Start><End pntRef="P1">0 0</End></Line></CoordGeom></Parcel></Parcels>)")));
    const std::vector<const CPolyRecord*> lines = importer.Lines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0]->GetHorizontalSegmentCount(), 3);
    EXPECT_NEAR(lines[0]->GetLength(), 100 + 50 * std::numbers::sqrt2, 1e-6);
    // One whose length says it turns, where its ends say it does not, is told as not taken.
    EXPECT_EQ(importer.screens.shown.contains(FormatResourceStringValue(TextId{3826}, "Curve")),
              length.contains("62.8"));
  }
}

TEST(LandXmlImport, ABoundaryThatClosesOnItsFirstCornerMakesOnePointThere) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<Parcels><Parcel name="Lot 1"><CoordGeom>
      <Line><Start>5400 5400</Start><End>5420 5400</End></Line>
      <Line><Start>5420 5400</Start><End>5420 5420</End></Line>
      <Line><Start>5420 5420</Start><End>5400 5420</End></Line>
      <Line><Start>5400 5420</Start><End>5400 5400</End></Line>
    </CoordGeom></Parcel></Parcels>)")));
  EXPECT_EQ(job.PointNames(), "1 2 3 4");
  const std::vector<const CPolyRecord*> lines = importer.Lines();
  ASSERT_EQ(lines.size(), 1U);
  const CPolyRecord& lot = *lines[0];
  EXPECT_EQ(lot.GetPointCount(), 5);
  EXPECT_EQ(lot.GetFirstPoint(), lot.GetLastPoint());
  EXPECT_NEAR(lot.GetLength(), 80, 1e-9);
}

TEST(LandXmlImport, MakesAlignmentsWithTheirGeometryAndProfile) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(
      importer.Import(LandXml(R"(<Alignments name="Roads"><Alignment name="Main" length="257.08" staStart="1000">
      <CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line>
        <Curve rot="ccw"><Start>0 100</Start><Center>100 100</Center><End>100 200</End></Curve></CoordGeom>
      <Profile><ProfAlign name="FG"><PVI>1000 50</PVI><ParaCurve length="80">1100 52</ParaCurve><PVI>1257.08 52</PVI></ProfAlign></Profile>
    </Alignment></Alignments>)")));
  const std::vector<const CPolyRecord*> lines = importer.Lines();
  ASSERT_EQ(lines.size(), 1U);
  const CPolyRecord& main = *lines[0];
  EXPECT_TRUE(main.IsAlignmentRecord());
  EXPECT_EQ(main.GetName(), "Main");
  EXPECT_NEAR(main.GetStartStation(), 1000, 1e-9);
  EXPECT_NEAR(main.GetLength(), 100 + 50 * std::numbers::pi, 1e-6);
  EXPECT_THAT(main.GetEndLocation(), IsAt({200, 100, kUnset}, 1e-6));
  const auto at = [&](double station) { return main.ElevationAtStation(station)->elevation; };
  EXPECT_NEAR(at(1000), 50, 1e-6);
  EXPECT_NEAR(at(1060), 51.2, 1e-6);  // where the parabola begins, on the 2 % grade
  EXPECT_NEAR(at(1100), 51.8, 1e-6);  // half way between the PVI and the middle of the curve's chord
  EXPECT_NEAR(at(1200), 52, 1e-6);
}

// A curve that ends where it starts turns its whole circle where its length says so: a loop of 10 m round a centre
// 10 m north of the end of a line due east, then on east, is 100 + 20π long, where it was passed over as having no
// length and the alignment lost its loop, every station after it 62.8 m short. One whose length is none, or not given,
// turns nothing, as between tangents in line, and is passed over: taken as a loop, every station after it lay a
// circle on.
TEST(LandXmlImport, MakesACurveThatEndsWhereItStartsItsWholeCircleWhereItsLengthSaysSo) {
  const struct {
    QByteArray length;
    QByteArray alignmentLength;
    double loop;
  } cases[] = {{R"( length="62.832")", "162.832", 20 * std::numbers::pi},
               {R"( length="0")", "100", 0},
               {"", "100", 0},
               {R"( length="62.8")", "162.8", 0}};
  const QString notTaken = FormatResourceStringValue(TextId{3826}, "Curve");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.length.toStdString());
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(R"(<Alignments name="Roads"><Alignment name="Loop" staStart="0" length=")" +
                                        test.alignmentLength + R"(">
      <CoordGeom><Line><Start>0 0</Start><End>0 50</End></Line>
        <Curve rot="ccw")" + test.length +
                                        R"(><Start>0 50</Start><Center>10 50</Center><End>0 50</End></Curve>
        <Line><Start>0 50</Start><End>0 100</End></Line></CoordGeom></Alignment></Alignments>)")));
    const std::vector<const CPolyRecord*> lines = importer.Lines();
    ASSERT_EQ(lines.size(), 1U);
    const CPolyRecord& loop = *lines[0];
    EXPECT_NEAR(loop.GetLength(), 100 + test.loop, 1e-6);
    ASSERT_EQ(loop.GetHorizontalSegmentCount(), test.loop > 0 ? 3 : 2);
    EXPECT_THAT(loop.GetEndLocation(), IsAt({100, 0, kUnset}, 1e-6));
    // A length of neither nothing nor the circle, as one rounded to a decimetre, cannot say which: the surveyor is
    // told that the curve was not taken, where it went without a word.
    EXPECT_EQ(importer.screens.shown.contains(notTaken), test.length.contains("62.8\""));
  }
}

TEST(LandXmlImport, RefusesABadFileWithAMessageAndStoresNothing) {
  JobBuilder job;
  Importer importer(job);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(
      "The 'pntSurv' attribute of the 'CgPoint' element is missing or has a value that cannot be "
      "taken.");
  EXPECT_FALSE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="1" pntSurv="Control">1 2</CgPoint></CgPoints>)")));
  EXPECT_EQ(job.PointNames(), "");
}

// A north or an east alone as the value for none was taken as half a place.
// A Units element of both systems, or of one twice, was read in the first, whichever the file's distances are in.
TEST(LandXmlImport, RefusesAFileOfTwoSystemsOfUnitsAndStoresNothing) {
  constexpr const char* kSystems[] = {
      R"(<Metric linearUnit="meter" areaUnit="a" volumeUnit="v" temperatureUnit="t" pressureUnit="p"/>)"
      R"(<Imperial linearUnit="USSurveyFoot" areaUnit="a" volumeUnit="v" temperatureUnit="t" pressureUnit="p"/>)",
      R"(<Imperial linearUnit="foot" areaUnit="a" volumeUnit="v" temperatureUnit="t" pressureUnit="p"/>)"
      R"(<Imperial linearUnit="USSurveyFoot" areaUnit="a" volumeUnit="v" temperatureUnit="t" pressureUnit="p"/>)",
  };
  for (const char* systems : kSystems) {
    JobBuilder job;
    Importer importer(job);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(
        "The file's Units element gives more than one system of units, Metric and Imperial or one of them twice, so "
        "its distances could be in either. Keep the one that the file is written in and read the file again.");
    EXPECT_FALSE(importer.Import(QByteArray(R"(<?xml version="1.0"?><LandXML version="1.0"><Units>)") + systems +
                                 R"(</Units><CgPoints><CgPoint name="1">5000 2000 10</CgPoint></CgPoints></LandXML>)"));
    EXPECT_EQ(job.PointNames(), "");
  }
}

// A file in the code page that names no encoding or says it is UTF-8, as an older program saves it: each letter beyond
// ASCII was stored as the sign of a character that could not be read.
TEST(LandXmlImport, AFileInTheCodePageKeepsItsLettersWhetherItNamesNoEncodingOrSaysUtf8) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(
      importer.Import(LandXml("<CgPoints><CgPoint name=\"1\" desc=\"Caf\xE9 \x80\">5000 2000 10</CgPoint>"
                              "<CgPoint name=\"2\" desc=\"M\xFChle\">5001 2001 11</CgPoint></CgPoints>")));
  EXPECT_EQ(job.Point("1").GetDescription(), u"Caf\u00e9 \u20ac");
  EXPECT_EQ(job.Point("2").GetDescription(), u"M\u00fchle");

  // The same, though the file says that it is UTF-8.
  JobBuilder declared("Declared");
  Importer again(declared);
  QByteArray file = LandXml("<CgPoints><CgPoint name=\"1\" desc=\"Caf\xE9\">5000 2000 10</CgPoint></CgPoints>");
  file.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  ASSERT_TRUE(again.Import(file));
  EXPECT_EQ(declared.Point("1").GetDescription(), u"Caf\u00e9");

  // A file of UTF-8 with a line of the code page put into it keeps the letters of both, where every letter of UTF-8
  // became two of the code page ("CafÃ©").
  JobBuilder mixed("Mixed");
  Importer third(mixed);
  QByteArray both = LandXml(
      "<CgPoints><CgPoint name=\"1\" desc=\"Caf\xC3\xA9\">5000 2000 10</CgPoint>\n"
      "<CgPoint name=\"2\" desc=\"M\xFChle\">5001 2001 11</CgPoint></CgPoints>");
  both.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  ASSERT_TRUE(third.Import(both));
  EXPECT_EQ(mixed.Point("1").GetDescription(), u"Caf\u00e9");
  EXPECT_EQ(mixed.Point("2").GetDescription(), u"M\u00fchle");
}

// An attribute given twice, which XML forbids, was read as its first, whichever the file's author meant.
TEST(LandXmlImport, RefusesAPointThatGivesAnAttributeTwiceAndStoresNothing) {
  JobBuilder job;
  Importer importer(job);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(
      "The file is not well-formed XML (line 2: Attribute name given twice in element CgPoint). Check that it was "
      "written completely.");
  EXPECT_FALSE(importer.Import(
      LandXml("<CgPoints><CgPoint name=\"1\">5000 2000 10</CgPoint>\n<CgPoint name=\"2\" name=\"3\">5001 2001 11"
              "</CgPoint></CgPoints>")));
  EXPECT_EQ(job.PointNames(), "");
}

TEST(LandXmlImport, RefusesAPointFarBeyondTheEarthAndStoresNothing) {
  for (const char* coordinates : {"1e300 2 3", "-5e8 2 3", "5 2 1e200", "-9.99e27 2 3", "5 -9.99e27"}) {
    JobBuilder job;
    Importer importer(job);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(QString("The coordinates of the point 1 are not numbers: \"%1\". Correct the file and read "
                                   "it again.")
                               .arg(coordinates));
    EXPECT_FALSE(importer.Import(LandXml(QByteArray(R"(<CgPoints><CgPoint name="2">5 6</CgPoint><CgPoint name="1">)") +
                                         coordinates + "</CgPoint></CgPoints>")));
    EXPECT_EQ(job.PointNames(), "") << coordinates;
  }
  // The value that stands for no elevation is none.
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="1">5 2 -9.99e27</CgPoint></CgPoints>)")));
  EXPECT_FALSE(IsSet(job.Point("1").GetGridLocation().z));
}

// An escape or a NUL became part of the point's description, as it stood, and went on to every screen and export.
TEST(LandXmlImport, RefusesAPointWhoseDescriptionOrCodeHoldsAControlCharacterAndStoresNothing) {
  for (const char* attributes : {R"(desc="Kerb&#x1b;[31m")", R"(code="TREE&#x7;")", R"(desc="a&#x1;b")"}) {
    JobBuilder job;
    Importer importer(job);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(
        "The point 1 has a description or a code that holds a control character, such as a NUL or an escape, which "
        "a description cannot hold. Delete the character from the file, then read it again.");
    EXPECT_FALSE(importer.Import(LandXml(QByteArray(R"(<CgPoints><CgPoint name="2">5 6</CgPoint><CgPoint name="1" )") +
                                         attributes + ">1 2 3</CgPoint></CgPoints>")));
    EXPECT_EQ(job.PointNames(), "") << attributes;
  }
  // A tab is text.
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(
      importer.Import(LandXml(R"(<CgPoints><CgPoint name="1" desc="Kerb&#x9;line">5 2 1</CgPoint></CgPoints>)")));
  EXPECT_EQ(job.Point("1").GetDescription(), "Kerb\tline");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// An alignment along the easting axis, 200 m from station 0, with the profile given.
QByteArray StraightAlignment(const QByteArray& profile, const char* extra = "") {
  return LandXml(QByteArray(R"(<Alignments><Alignment name="A" length="200" staStart="0">)") +
                 "<CoordGeom><Line><Start>0 0</Start><End>0 200</End></Line></CoordGeom>" +
                 "<Profile><ProfAlign name=\"p\">" + profile + "</ProfAlign></Profile>" + extra +
                 "</Alignment></Alignments>");
}

/// The kind and stations of each vertical segment.
std::vector<std::tuple<SegmentKind, double, double>> Profile(const CPolyRecord& alignment) {
  std::vector<std::tuple<SegmentKind, double, double>> segments;
  for (const auto& segment : alignment.VerticalSegments())
    segments.emplace_back(segment->GetKind(), segment->GetStartStation(), segment->GetEndStation());
  return segments;
}

// A second geometry of an alignment, or a second start of its line, was passed over and the first taken, though
// which the file meant cannot be known.
TEST(LandXmlImport, RefusesAnAlignmentOrALineThatGivesItsGeometryTwiceAndStoresNothing) {
  const QByteArray line = "<Line><Start>0 0</Start><End>0 200</End></Line>";
  const struct {
    QByteArray geometry;
    const char* message;
  } kCases[] = {
      {"<CoordGeom>" + line + "</CoordGeom><CoordGeom><Line><Start>0 0</Start><End>500 500</End></Line></CoordGeom>",
       "The 'Alignment' element holds more than one 'CoordGeom', so it cannot be known which is meant. Keep one of "
       "them and read the file again."},
      {"<CoordGeom><Line><Start>0 0</Start><Start>9 9</Start><End>0 200</End></Line></CoordGeom>",
       "The 'Line' element holds more than one 'Start', so it cannot be known which is meant. Keep one of them and "
       "read the file again."},
      {"<CoordGeom><Curve rot=\"cw\"><Start>0 0</Start><Center>0 50</Center><End>50 50</End><End>50 0</End>"
       "</Curve></CoordGeom>",
       "The 'Curve' element holds more than one 'End', so it cannot be known which is meant. Keep one of them and "
       "read the file again."},
  };
  for (const auto& test : kCases) {
    JobBuilder job;
    Importer importer(job);
    test::Surveyor surveyor;
    surveyor.ExpectMessage(QString(test.message));
    EXPECT_FALSE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="1">5 6</CgPoint></CgPoints>)"
                                         R"(<Alignments><Alignment name="A" length="200" staStart="0">)" +
                                         test.geometry + "</Alignment></Alignments>")));
    EXPECT_EQ(job.PointNames(), "") << test.geometry.toStdString();
    EXPECT_TRUE(importer.Lines().empty());
  }
}

TEST(LandXmlImport, BuildsProfilesOfGradesAndVerticalCurves) {
  using enum SegmentKind;
  const struct {
    const char* what;
    const char* profile;
    std::vector<std::tuple<SegmentKind, double, double>> segments;
  } cases[] = {
      {"a symmetric parabola",
       "<PVI>0 100</PVI><ParaCurve length=\"80\">100 102</ParaCurve><PVI>200 101</PVI>",
       {{VerticalLine, 0, 60}, {VerticalParabola, 60, 140}, {VerticalLine, 140, 200}}},
      {"an asymmetric parabola",
       "<PVI>0 100</PVI><UnsymParaCurve lengthIn=\"40\" lengthOut=\"60\">100 102</UnsymParaCurve><PVI>200 101</PVI>",
       {{VerticalLine, 0, 60}, {VerticalParabola, 60, 100}, {VerticalParabola, 100, 160}, {VerticalLine, 160, 200}}},
      {"a profile that starts late and ends short",
       "<PVI>20 100</PVI><PVI>150 101</PVI>",
       {{VerticalLine, 0, 20}, {VerticalLine, 20, 150}, {VerticalLine, 150, 200}}},
      {"a profile that runs on past the end", "<PVI>0 100</PVI><PVI>250 105</PVI>", {{VerticalLine, 0, 250}}},
  };
  for (const auto& [what, profile, segments] : cases) {
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(StraightAlignment(profile))) << what;
    ASSERT_EQ(importer.Lines().size(), 1U) << what;
    const auto built = Profile(*importer.Lines()[0]);
    ASSERT_EQ(built.size(), segments.size()) << what;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      EXPECT_EQ(std::get<0>(built[k]), std::get<0>(segments[k])) << what << k;
      EXPECT_NEAR(std::get<1>(built[k]), std::get<1>(segments[k]), 1e-6) << what << k;
      EXPECT_NEAR(std::get<2>(built[k]), std::get<2>(segments[k]), 1e-6) << what << k;
    }
  }

  // Ending 50 short of the alignment is said in the log; running on past it is not, as the profile is the file's own.
  for (const auto& [profile, endsShort] : {std::pair{"<PVI>0 100</PVI><PVI>150 101</PVI>", true},
                                           std::pair{"<PVI>0 100</PVI><PVI>250 105</PVI>", false}}) {
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(StraightAlignment(profile)));
    EXPECT_EQ(importer.screens.shown.contains(LoadResourceString(TextId{6429})), endsShort) << profile;
  }
}

TEST(LandXmlImport, BuildsACircularVerticalCurveWithItsTextbookExternal) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(StraightAlignment(
      R"(<PVI>0 100</PVI><CircCurve length="30" radius="1000">100 102</CircCurve><PVI>200 101</PVI>)")));
  ASSERT_EQ(importer.Lines().size(), 1U);
  const CPolyRecord& alignment = *importer.Lines()[0];
  ASSERT_EQ(alignment.GetVerticalSegmentCount(), 3);
  EXPECT_EQ(alignment.GetVerticalSegment(1)->GetKind(), SegmentKind::VerticalCircle);
  // Grades of +2 % and -1 % on a 1000 m radius: tangents of 15 m, and the curve T^2 / 2R = 0.1125 below the PVI.
  EXPECT_NEAR(alignment.GetVerticalSegment(1)->GetStartStation(), 85, 0.01);
  EXPECT_NEAR(alignment.ElevationAtStation(100)->elevation, 102 - 0.1125, 0.002);
}

TEST(LandXmlImport, RefusesAProfileWhoseCurveDoesNotFitAndImportsNoLaterAlignment) {
  JobBuilder job;
  Importer importer(job);
  const QByteArray later = R"(<Alignment name="B" length="10" staStart="0"><CoordGeom><Line><Start>0 0</Start>)"
                           R"(<End>0 10</End></Line></CoordGeom></Alignment>)";
  ASSERT_TRUE(importer.Import(
      StraightAlignment("<PVI>70 100</PVI><ParaCurve length=\"80\">100 102</ParaCurve><PVI>200 101</PVI>", later)));
  EXPECT_TRUE(importer.Lines().empty());
  EXPECT_TRUE(importer.screens.shown.contains(FormatResourceStringValue(TextId{3829}, QString("'ProfAlign'"))));
}

TEST(LandXmlImport, LeadsInToAnAlignmentWhoseProfileStartsBeforeIt) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<Alignments><Alignment name="A" length="100" staStart="1000">
      <CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line></CoordGeom>
      <Profile><ProfAlign name="p"><PVI>980 50</PVI><PVI>1100 51.2</PVI></ProfAlign></Profile>
      </Alignment></Alignments>)")));
  ASSERT_EQ(importer.Lines().size(), 1U);
  const CPolyRecord& alignment = *importer.Lines()[0];
  EXPECT_NEAR(alignment.GetStartStation(), 980, 1e-6);
  EXPECT_NEAR(alignment.GetLength(), 120, 1e-6);
  EXPECT_THAT(alignment.GetStartPointLocation(), IsAt({-20, 0, 50}, 1e-6));
  EXPECT_NEAR(alignment.ElevationAtStation(1040)->elevation, 50.6, 1e-6);
  const QStringList& log = importer.screens.shown;
  EXPECT_TRUE(log.contains(LoadResourceString(TextId{6427})));
  EXPECT_TRUE(log.contains(LoadResourceString(TextId{6430})));
  // Each station beside its own label: the file's profile begins at 980, its alignment at 1000.
  EXPECT_TRUE(log.contains(LoadResourceString(TextId{6431}) + ' ' + FormatStation(980)))
      << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(LoadResourceString(TextId{6432}) + ' ' + FormatStation(1000)));
}

// Ahead of a curve the straight that leads in runs along the curve's tangent at its start, not along its chord: here
// due east into a quarter circle of radius 100 that turns right, from (0, 0) about (0, -100) to (100, -100).
TEST(LandXmlImport, LeadsInToACurveAlongItsTangent) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<Alignments><Alignment name="A" length="157.0796" staStart="1000">
      <CoordGeom><Curve rot="cw"><Start>0 0</Start><Center>-100 0</Center><End>-100 100</End></Curve></CoordGeom>
      <Profile><ProfAlign name="p"><PVI>980 50</PVI><PVI>1160 51.8</PVI></ProfAlign></Profile>
      </Alignment></Alignments>)")));
  ASSERT_EQ(importer.Lines().size(), 1U);
  const CPolyRecord& alignment = *importer.Lines()[0];
  EXPECT_NEAR(alignment.GetStartStation(), 980, 1e-6);
  EXPECT_THAT(alignment.GetStartPointLocation(), IsAt({-20, 0, 50}, 1e-6));
  ASSERT_EQ(alignment.GetHorizontalSegmentCount(), 2);
  EXPECT_NEAR(alignment.GetHorizontalSegment(0)->GetEndDirection(),
              alignment.GetHorizontalSegment(1)->GetStartDirection(), 1e-9);
  EXPECT_THAT(alignment.GetHorizontalSegment(1)->GetEndLocation(), IsAt({100, -100, kUnset}, 1e-6));
}

// Ahead of a spiral it runs towards the spiral's PI: a clothoid 100 long to radius 300 from (0, 0) due east, whose
// PI lies 66.764 east (its end, 99.7226 east and 5.5445 north, worked out by integrating the clothoid). A spiral that
// disagrees with its PI is taken as its chord, and led into along that chord.
TEST(LandXmlImport, LeadsInToASpiralTowardsItsPIOrAlongTheChordItIsTakenAs) {
  struct Case {
    const char* piAndEnd;
    SegmentKind taken;
    CLocation start;
  };
  const double chord = std::hypot(99.9, 5.5);
  for (const auto& [piAndEnd, taken, start] :
       {Case{"<PI>0 66.7639</PI><End>5.5445 99.7226</End>", SegmentKind::Spiral, {-20, 0, 50}},
        Case{"<PI>10 60</PI><End>5.5 99.9</End>", SegmentKind::Line, {-20 * 99.9 / chord, -20 * 5.5 / chord, 50}}}) {
    SCOPED_TRACE(piAndEnd);
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(QByteArray(R"(<Alignments><Alignment name="S" length="100" staStart="0">
        <CoordGeom><Spiral length="100" radiusStart="INF" radiusEnd="300" rot="ccw" spiType="clothoid">
        <Start>0 0</Start>)") + piAndEnd +
                                        R"(</Spiral></CoordGeom>
        <Profile><ProfAlign name="p"><PVI>-20 50</PVI><PVI>100 51.2</PVI></ProfAlign></Profile>
        </Alignment></Alignments>)")));
    ASSERT_EQ(importer.Lines().size(), 1U);
    const CPolyRecord& alignment = *importer.Lines()[0];
    EXPECT_THAT(alignment.GetStartPointLocation(), IsAt(start, 1e-6));
    ASSERT_EQ(alignment.GetHorizontalSegmentCount(), 2);
    EXPECT_EQ(alignment.GetHorizontalSegment(1)->GetKind(), taken);
    EXPECT_NEAR(alignment.GetHorizontalSegment(0)->GetEndDirection(),
                alignment.GetHorizontalSegment(1)->GetStartDirection(), 1e-6);
  }
}

// Ahead of a chain or an irregular line it runs along the first leg: each first component here goes due east from
// (0, 0) and then north to (10, 10), so its chord points north-east, and the line after it keeps the alignment off
// the job's points. The lead-in of 20 puts the start at (-20, 0).
TEST(LandXmlImport, LeadsInToAChainOrAnIrregularLineAlongItsFirstLeg) {
  const QByteArray points = R"(<CgPoints><CgPoint name="1">0 0</CgPoint><CgPoint name="2">0 10</CgPoint>
      <CgPoint name="3">10 10</CgPoint></CgPoints>)";
  const QByteArray lines[] = {
      "<Chain>1 2 3</Chain>",
      "<IrregularLine><Start>0 0</Start><End>10 10</End><PntList2D>0 0 0 10 10 10</PntList2D></IrregularLine>",
  };
  for (const QByteArray& first : lines) {
    SCOPED_TRACE(first.toStdString());
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(points + R"(<Alignments><Alignment name="A" length="30" staStart="0">
        <CoordGeom>)" + first + R"(<Line><Start>10 10</Start><End>20 10</End></Line></CoordGeom>
        <Profile><ProfAlign name="p"><PVI>-20 50</PVI><PVI>30 51</PVI></ProfAlign></Profile>
        </Alignment></Alignments>)")));
    ASSERT_EQ(importer.Lines().size(), 1U);
    const CPolyRecord& alignment = *importer.Lines()[0];
    ASSERT_TRUE(alignment.IsAlignmentRecord());
    EXPECT_NEAR(alignment.GetStartStation(), -20, 1e-6);
    EXPECT_THAT(alignment.GetStartPointLocation(), IsAt({-20, 0, 50}, 1e-6));
    EXPECT_NEAR(alignment.GetLength(), 50, 1e-6);
    EXPECT_THAT(alignment.GetLastSegment()->GetEndLocation(), IsAt({10, 20, kUnset}, 1e-6));
  }
}

TEST(LandXmlImport, TakesASpiralThatDisagreesWithItsPIAsAChord) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<Alignments><Alignment name="S" length="100" staStart="0"><CoordGeom>
      <Spiral length="100" radiusStart="INF" radiusEnd="300" rot="ccw" spiType="clothoid">
        <Start>0 0</Start><PI>10 60</PI><End>5.5 99.9</End></Spiral></CoordGeom></Alignment></Alignments>)")));
  ASSERT_EQ(importer.Lines().size(), 1U);
  const CPolyRecord& alignment = *importer.Lines()[0];
  ASSERT_EQ(alignment.GetHorizontalSegmentCount(), 1);
  EXPECT_EQ(alignment.GetHorizontalSegment(0)->GetKind(), SegmentKind::Line);
  EXPECT_TRUE(importer.screens.shown.contains(FormatResourceStringValue(TextId{3826}, QString("Spiral"))));
}

TEST(LandXmlImport, TakesAnAlignmentWithCrossSectionsAsALineAndStopsItsCollectionThere) {
  const auto alignment = [](const char* name, const char* sections) {
    return QByteArray("<Alignment name=\"") + name +
           R"(" length="10" staStart="0"><CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line></CoordGeom>)" +
           sections + "</Alignment>";
  };
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(
      importer.Import(LandXml("<Alignments>" + alignment("A", "") + alignment("B", "<CrossSects/><CrossSects/>") +
                              alignment("C", "") + "</Alignments>")));
  const std::vector<const CPolyRecord*> lines = importer.Lines();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0]->GetName(), "A");
  EXPECT_EQ(lines[1]->GetName(), "B");
  EXPECT_TRUE(importer.screens.shown.contains(FormatResourceStringValue(TextId{7070}, 2)));
  EXPECT_TRUE(importer.screens.shown.contains(LoadResourceString(TextId{7071})));
}

// Its point list starts again at its start and repeats a corner: each leg is drawn once, and none without length.
TEST(LandXmlImport, DrawsAnIrregularLineThroughItsPointsOnceEach) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<Alignments><Alignment name="Kerb" length="20" staStart="0"><CoordGeom>
      <IrregularLine><Start>0 0</Start><End>10 10</End><PntList2D>0 0 0 10 0 10 10 10</PntList2D></IrregularLine>
      </CoordGeom></Alignment></Alignments>)")));
  ASSERT_EQ(importer.Lines().size(), 1U);
  const CPolyRecord& kerb = *importer.Lines()[0];
  ASSERT_EQ(kerb.GetHorizontalSegmentCount(), 2);
  EXPECT_NEAR(kerb.GetHorizontalSegment(0)->GetStartDirection(), 0, 1e-9);  // due east
  EXPECT_NEAR(kerb.GetHorizontalSegment(1)->GetStartDirection(), std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(kerb.GetLength(), 20, 1e-9);
}

// An alignment whose elements have no length, as an irregular line of its start point alone, is not imported, and
// the log says so.
TEST(LandXmlImport, AnAlignmentWithNothingToDrawIsNotImportedAndTheLogSaysSo) {
  for (const char* elements :
       {"<IrregularLine><Start>0 0</Start><End>10 10</End><PntList2D>0 0</PntList2D></IrregularLine>",
        "<Line><Start>5 5</Start><End>5 5</End></Line>"}) {
    JobBuilder job;
    Importer importer(job);
    ASSERT_TRUE(importer.Import(LandXml(QByteArray(R"(<Alignments><Alignment name="Kerb" length="0" staStart="0">)") +
                                        "<CoordGeom>" + elements + "</CoordGeom></Alignment></Alignments>")));
    EXPECT_TRUE(importer.Lines().empty()) << elements;
    EXPECT_TRUE(importer.screens.shown.contains(FormatResourceStringValue(TextId{3828}, QString("'Alignment'"))))
        << elements;
  }
}

TEST(LandXmlImport, DrawsAChainThroughItsPointsOnceEach) {
  JobBuilder job;
  Importer importer(job);
  ASSERT_TRUE(importer.Import(LandXml(R"(<CgPoints><CgPoint name="1">0 0</CgPoint><CgPoint name="2">0 10</CgPoint>
      <CgPoint name="2b">0 10</CgPoint><CgPoint name="3">10 10</CgPoint></CgPoints>
      <Alignments><Alignment name="Fence" length="20" staStart="0"><CoordGeom><Chain>1 2 2b 3</Chain></CoordGeom>
      </Alignment></Alignments>)")));
  ASSERT_EQ(importer.Lines().size(), 1U);
  const CPolyRecord& fence = *importer.Lines()[0];
  EXPECT_FALSE(fence.IsAlignmentRecord());
  EXPECT_EQ(fence.GetHorizontalSegmentCount(), 2);
  EXPECT_EQ(fence.GetLastPoint()->GetName(), "3");
}

TEST(LandXmlImport, CutsLongLayerNamesAndPutsInvalidOnesOnTheDefaultLayer) {
  JobBuilder job;
  Importer importer(job);
  const QString forty = QString("L").repeated(40);
  ASSERT_TRUE(
      importer.Import(LandXml("<CgPoints name=\"" + forty.toUtf8() + R"("><CgPoint name="1">1 2</CgPoint></CgPoints>
      <CgPoints name=" Lead"><CgPoint name="2">3 4</CgPoint></CgPoints>)")));
  const CLayerDatabase& layers = job.GetLayerDatabase();
  EXPECT_EQ(layers.GetLayerName(job.Point("1").GetLayerId()), forty.left(32));
  EXPECT_EQ(job.Point("2").GetLayerId(), layers.GetDefaultLayerId());
}

}  // namespace
}  // namespace corvane
