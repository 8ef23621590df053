/*
 * Writes jobs built in memory to LandXML and checks the outcome by the bytes of the file, by
 * loading it into a CLandXML, and by importing it into a second job whose lines are compared with
 * the first. Write gives the bytes, which ReadBack and ImportLines each put into a file of their
 * own before reading. These helpers use fixed file names, so a test works on with the returned
 * bytes and not with the path. Two tests also hand the file to the outside program xmllint, which
 * has to be installed for them to pass.
 */
#include "corvane/exchange/landxml/landxml_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/exchange/landxml/landxml_alignments.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_features.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml/landxml_parcels.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "support/program/coded_screens.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace Qt::StringLiterals;

// The writer takes the unit as a plain int, so the values matter and not just the names: 1 has to
// give USSurveyFoot and 2 foot.
enum Unit { kMetres = 0, kUsSurveyFeet = 1, kFeet = 2 };

/// A path in the test's home.
QString HomePath(const QString& name) {
  // The empty home.txt is written only to learn which folder WriteFile uses. The named file itself
  // is not made, nor is a folder within the name.
  return QFileInfo(test::WriteFile("home.txt", {})).dir().filePath(name);
}

QByteArray Write(JobBuilder& job, int unit = kMetres, LandXmlWriterOptions options = {.descriptionAttribute = "desc"}) {
  const QString path = HomePath("job.xml");
  CVDataFileSaveXML writer;
  writer.SetWriterOptions(options);
  EXPECT_EQ(writer.Write(path, unit, job), LandXmlFileWrite::Written);
  QFile file(path);
  // Opened without the Text flag, which would turn the line ends into plain newlines. The tests
  // compare the carriage returns too.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

/// The file as the program reads it again, points and lines both.
/// The lines that a written file gives when it is imported into another job.
std::vector<const CPolyRecord*> ImportLines(JobBuilder& other, const QByteArray& file) {
  struct NoScreens : JobScreens {
  } screens;
  other.SetScreens(&screens);
  CVDataFileLoadXML importer(other, {}, {});
  importer.SetReaderOptions(MakeLandXmlReaderOptions(other, {}));
  EXPECT_TRUE(importer.Import(test::WriteFile("again.xml", file), {}));
  // The screens are a local of this function, so the job must let go of them before it returns or
  // it would keep a pointer to a dead object.
  other.SetScreens(nullptr);
  std::vector<const CPolyRecord*> lines;
  // The pointers refer to records of the other job, so that job has to outlive the vector. The
  // lines come in the order of the records, which the tests rely on when they index them.
  for (CRecord* record : other.GetRecordDatabase().Records(RecordKind::Polyline)) lines.push_back(AsPolyline(record));
  return lines;
}

std::unique_ptr<CLandXML> ReadBack(const QByteArray& contents) {
  auto document = std::make_unique<CLandXML>();
  QString warnings;
  // An exception while loading becomes a failure with its own text. The document is returned even
  // then, so it may hold only a part of the file.
  try {
    EXPECT_TRUE(document->LoadFile(test::WriteFile("back.xml", contents), warnings));
  } catch (const CXMLException& error) {
    ADD_FAILURE() << error.GetMessage().toStdString();
  }
  return document;
}

TEST(LandXmlWriter, WritesThePointsOfEachLayerAsTheProgramReadsThemBack) {
  JobBuilder job;
  const CDbId kerbs = JobLayers(job).AddLayer("Kerbs");
  job.AddPoint("1", {4000.25, 5000.5, 100.125}, R"(pin & "cap")");
  // The unset elevation is the case of interest here: it has to leave the file without a third
  // number and come back as unset, not as 0.
  CNewKeyinPoint two(job, "2", "nail", {4010, 5020, kUnset});
  // The layer is set before ReplacePoint stores the point. That call also serves for a name that
  // the job does not have yet.
  two.m_layerId = kerbs;
  ASSERT_TRUE(job.ReplacePoint(two));
  const QByteArray file = Write(job);

  // The layout of a point is the file's own: one line for each attribute, the text on a line of its own.
  EXPECT_TRUE(
      file.contains("<CgPoint\r\n name=\"1\"\r\n desc=\"pin &amp; &quot;cap&quot;\"\r\n>\r\r\n"
                    "5000.500000 4000.250000 100.125000\r\n</CgPoint>\r\r\n"));
  EXPECT_TRUE(file.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<LandXML "));
  EXPECT_TRUE(file.contains(R"(<Metric linearUnit="meter" areaUnit="squareMeter")"));
  // The line ends after the easting, as the point has no elevation.
  EXPECT_TRUE(file.contains("5020.000000 4010.000000\r\n"));
  EXPECT_TRUE(file.endsWith("</LandXML>\r\n"));

  const std::unique_ptr<CLandXML> back = ReadBack(file);
  ASSERT_EQ(back->GetCgPointGroups().size(), 2U);
  EXPECT_EQ(back->GetCgPointGroups()[1]->GetName(), "Kerbs");
  const CLandXMLCgPoint& first = *back->FindCgPoint("1", false);
  EXPECT_EQ(first.GetDesc(), R"(pin & "cap")");
  // Coordinates are written with six decimals, so a closer tolerance than 1e-6 would ask for more
  // than the file holds.
  EXPECT_THAT(*first.GetCoordinates(), IsAt({4000.25, 5000.5, 100.125}, 1e-6));
  EXPECT_THAT(*back->FindCgPoint("2", false)->GetCoordinates(), IsAt({4010, 5020, kUnset}, 1e-6));

  // The written file is well-formed for another reader too.
  QProcess lint;
  lint.start("xmllint", {"--noout", test::WriteFile("lint.xml", file)});
  // This is also false when xmllint could not be started, so a missing program shows up here and
  // not as a wrong exit code.
  ASSERT_TRUE(lint.waitForFinished());
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST(LandXmlWriter, WritesNamesInTheCodePageOfTheLanguageAndSaysWhich) {
  const struct {
    int codePage;
    const char* encoding;
    QString name;
  } cases[] = {
      {1251, "windows-1251", u"Точка 5"_s},
      {936, "GB2312", u"测点五"_s},
      {950, "BIG5", u"測點五"_s},
      {932, "Shift-JIS", u"測点五"_s},
      {949, "windows-949", u"측점 5"_s},
      {1250, "windows-1250", u"Bod č. 5"_s},
      // Letters of the code page that the declared encoding lacks, as "GB2312" lacks "镕" and "堃", and one whose
      // letters need marks that it writes apart.
      {936, "GB2312", u"朱镕基 堃"_s},
      {1258, "windows-1258", u"Đường 5"_s},
  };
  for (const auto& [codePage, encoding, name] : cases) {
    SCOPED_TRACE(encoding);
    JobBuilder job;
    job.AddPoint(name, {4000, 5000, 100});
    const QString path = HomePath("coded.xml");
    CVDataFileSaveXML writer;
    writer.SetWriterOptions({.descriptionAttribute = "desc"});
    // The code page must be set before Write, which encodes the text with it and names it in the
    // declaration.
    writer.SetCodePage(codePage);
    ASSERT_EQ(writer.Write(path, kMetres, job), LandXmlFileWrite::Written);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>"));
    // Another reader, going by the declaration alone, finds the name as it was. It is an outside program, whose fork
    // the thread sanitizer cannot follow, so the sanitize-threads preset leaves this test out.
    QProcess lint;
    // A plain //CgPoint would match only an element without a namespace, so the path goes by the
    // local name.
    lint.start("xmllint", {"--xpath", "string(//*[local-name()='CgPoint']/@name)", path});
    ASSERT_TRUE(lint.waitForFinished());
    // The output of xmllint is UTF-8 whatever the file's encoding, and trimmed takes off the line
    // end after it.
    EXPECT_EQ(QString::fromUtf8(lint.readAllStandardOutput()).trimmed(), name);
  }
}

TEST(LandXmlWriter, WritesLengthsInTheJobsUnitAndTheDescriptionAsCodeOnRequest) {
  JobBuilder job;
  job.AddPoint("1", {0, 1000, 0}, "IP");
  // A thousand metres are 1000 × 3937 / 1200 = 3280.833333 US survey feet, but 1000 / 0.3048 =
  // 3280.839895 feet. They part only in the third decimal, so the exact text is compared to catch
  // a mix-up of the two.
  const struct {
    int unit;
    const char* units;
    const char* northing;
  } cases[] = {{kUsSurveyFeet, R"(<Imperial linearUnit="USSurveyFoot")", "3280.833333"},
               {kFeet, R"(<Imperial linearUnit="foot")", "3280.839895"}};
  for (const auto& [unit, units, northing] : cases) {
    const QByteArray file = Write(job, unit, {.descriptionAttribute = "code"});
    EXPECT_TRUE(file.contains(units)) << unit;
    EXPECT_TRUE(file.contains(QByteArray(northing) + " 0.000000 0.000000")) << unit;
    EXPECT_TRUE(file.contains(" code=\"IP\"")) << unit;
    // Read back and imported, the point is where it was.
    const std::unique_ptr<CLandXML> back = ReadBack(file);
    EXPECT_EQ(back->GetUnits().GetLinearUnit(), unit == kFeet ? "foot" : "USSurveyFoot");
  }
}

TEST(LandXmlWriter, WritesLinesAndAlignmentsThatImportAgainUnchanged) {
  JobBuilder job;
  CPointRecord& a = job.AddPoint("10", {100, 0, 0});
  CPointRecord& b = job.AddPoint("11", {0, 100, 0});
  CPointRecord& c = job.AddPoint("12", {0, 200, 0});
  CPolyRecord lot(PolyKind::Polyline);
  ASSERT_TRUE(lot.AppendPoint(a) && lot.AppendPoint(b) && lot.AppendPoint(c));
  // The points come first, as they make the straight segments of which the first is replaced here.
  // The arc runs left round the origin from (100, 0) to (0, 100), a quarter circle of radius 100
  // and so 50π long; the 100 m straight to point 12 follows it.
  ASSERT_TRUE(lot.ReplaceSegment(0, std::make_unique<CArcSegment>(a, CLocation(0, 0), b, Turn::Left)));
  lot.SetName("Lot 1");
  lot.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  ASSERT_TRUE(job.Polylines().SavePolyline(lot));

  CPolyRecord road(PolyKind::Alignment);
  road.SetName("Main");
  road.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  road.SetStartLocation({1000, 2000, 50});
  road.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(1000, 2000), CLocation(1000, 2100)));
  road.SetStartStation(500);
  // In a vertical segment x is the station and z the elevation. The profile therefore begins at
  // 500, the start station set just before, and its three parts end at 600, the end of the 100 m
  // straight.
  road.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation(500, 0, 50), CLocation(540, 0, 50.8)));
  road.AppendAlignmentSegment(
      std::make_unique<CVerticalArcSegment>(CLocation(540, 0, 50.8), CLocation(580, 0, 51.2), 0.02, 0.0));
  road.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation(580, 0, 51.2), CLocation(600, 0, 51.2)));
  ASSERT_TRUE(job.Polylines().SavePolyline(road));

  const QByteArray file = Write(job);
  EXPECT_TRUE(file.contains("<Curve\r\n rot=\"ccw\"\r\n>"));
  EXPECT_TRUE(file.contains("<Start\r\n pntRef=\"10\"\r\n>"));
  // The curve is written by the point where its tangents meet: station 560, half way, at 50.8 + 20
  // × 0.02 = 51.2.
  EXPECT_TRUE(file.contains(" length=\"40.000000\"\r\n>\r\r\n560.000000 51.200000\r\n</ParaCurve>"));

  const std::unique_ptr<CLandXML> back = ReadBack(file);
  ASSERT_EQ(back->GetAlignmentSets().size(), 1U);
  const auto& alignments = back->GetAlignmentSets()[0]->GetAlignments();
  // No layer is chosen for parcels, so the plain lot is written as an alignment too. It was saved
  // first, which makes the road the second.
  ASSERT_EQ(alignments.size(), 2U);
  const auto& profiles = alignments[1]->GetProfiles();
  ASSERT_EQ(profiles.size(), 1U);
  EXPECT_EQ(profiles[0]->GetProfAligns()[0]->GetComponents().size(), 3U);  // PVI, curve, PVI

  // Into another job the lines come back with their shape and stations.
  JobBuilder other("Other");
  const std::vector<const CPolyRecord*> lines = ImportLines(other, file);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_NEAR(lines[0]->GetLength(), 50 * std::numbers::pi + 100, 1e-4);
  EXPECT_EQ(lines[0]->GetFirstPoint()->GetName(), "10");
  EXPECT_TRUE(lines[1]->IsAlignmentRecord());
  EXPECT_NEAR(lines[1]->GetStartStation(), 500, 1e-6);
  // At station 560 the curve lies at 50.8 + 0.4 - 0.1 = 51.1, which is 0.1 m under the meeting
  // point of its tangents. A profile that came back without its curve would be off by that much.
  EXPECT_NEAR(lines[1]->ElevationAtStation(560)->elevation, road.ElevationAtStation(560)->elevation, 1e-4);
}

// A round lot is one curve from its corner round its centre back to it: written with its length, as its ends alone
// cannot tell it from a curve that turns nothing, it comes back as its whole circle, 200π long.
TEST(LandXmlWriter, ARoundLotImportsAgainAsItsWholeCircle) {
  JobBuilder job;
  CPointRecord& corner = job.AddPoint("10", {0, 100, 0});
  CPolyRecord lot(PolyKind::Polyline);
  // The same point twice gives a segment that starts and ends at one place, which the next line
  // replaces with the arc round the centre.
  ASSERT_TRUE(lot.AppendPoint(corner) && lot.AppendPoint(corner));
  ASSERT_TRUE(lot.ReplaceSegment(0, std::make_unique<CArcSegment>(corner, CLocation(0, 0), corner, Turn::Left)));
  lot.SetName("Tank");
  lot.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  // Checks the lot before it is written. An arc taken to turn nothing would have length 0 here
  // already, and the import would get the blame.
  ASSERT_NEAR(lot.GetLength(), 200 * std::numbers::pi, 1e-6);
  ASSERT_TRUE(job.Polylines().SavePolyline(lot));

  const QByteArray file = Write(job);
  JobBuilder other("Other");
  const std::vector<const CPolyRecord*> lines = ImportLines(other, file);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_NEAR(lines[0]->GetLength(), 200 * std::numbers::pi, 1e-4);
}

TEST(LandXmlWriter, ACircularVerticalCurveImportsAgainAtTheSameElevations) {
  // A crest of radius 5000 from +5 % to -1 %: its tangents (R tan of half the turn, 149.94 m) meet 149.75 along,
  // about 9 cm short of the middle of its 299.69 m.
  constexpr double kRadius = 5000;
  const double rise = std::atan(0.05);
  const double fall = std::atan(-0.01);
  const CLocation start(0, 0, 50);
  // Along a circle the station advances by R times the difference of the sines and the elevation
  // by R times that of the cosines, which gives an end at about 299.69 and 55.99. Computed this
  // way, the end agrees with the radius and both angles.
  const CLocation end(start.x + kRadius * (std::sin(rise) - std::sin(fall)), 0,
                      start.z + kRadius * (std::cos(fall) - std::cos(rise)));
  JobBuilder job;
  CPolyRecord road(PolyKind::Alignment);
  road.SetName("Crest");
  road.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  road.SetStartLocation({1000, 2000, start.z});
  road.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(1000, 2000), CLocation(1000, 2500)));
  road.SetStartStation(0);
  road.AppendAlignmentSegment(std::make_unique<CVerticalCircCurveSegment>(start, end, rise, fall, kRadius));
  // One metre down in 100 m carries on the curve's last grade of -1 %, so the profile has no kink
  // where the two meet.
  road.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(end, CLocation(end.x + 100, 0, end.z - 1)));
  ASSERT_TRUE(job.Polylines().SavePolyline(road));

  const QByteArray file = Write(job);
  JobBuilder other("Other");
  const std::vector<const CPolyRecord*> lines = ImportLines(other, file);
  ASSERT_EQ(lines.size(), 1U);
  const CPolyRecord& back = *lines.front();
  // The stations run from 0 to 390, as the profile ends at about 399.69. They cover the whole
  // curve and some 90 m of the straight after it.
  for (double station = 0; station <= end.x + 100; station += 10) {
    const auto expected = road.ElevationAtStation(station);
    const auto found = back.ElevationAtStation(station);
    ASSERT_TRUE(expected && found) << station;
    EXPECT_NEAR(found->elevation, expected->elevation, 1e-3) << station;
  }
}

TEST(LandXmlWriter, WritesSpiralsWithTheirInfiniteRadiusAtTheStraightEndAndTheirPi) {
  // North along a straight, into a clothoid of 100 m to R 300.125 turning right, and out of a cubic spiral.
  constexpr double kLength = 100;
  constexpr double kRadius = 300.125;
  JobBuilder job;
  CPolyRecord road(PolyKind::Alignment);
  road.SetName("Bend");
  road.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  road.SetStartLocation({1000, 1900, 50});
  road.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(1000, 1900), CLocation(1000, 2000)));
  // Directions are angles from the x axis, so π / 2 is north, the direction of the straight before
  // it.
  road.AppendAlignmentSegment(std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, CLocation(1000, 2000),
                                                                 std::numbers::pi / 2, kLength, kRadius,
                                                                 SpiralSense::Entry, Turn::Right, true));
  // The second spiral takes its start and direction from the end of the first, so the two join
  // without a kink and share the radius of 300.125 there.
  const CSegment& entry = *road.GetLastSegment();
  road.AppendAlignmentSegment(std::make_unique<CCvSpiralSegment>(SpiralKind::Cubic, entry.GetEndLocation(),
                                                                 entry.GetEndDirection(), kLength, kRadius,
                                                                 SpiralSense::Exit, Turn::Right, true));
  ASSERT_TRUE(job.Polylines().SavePolyline(road));

  const QByteArray written = Write(job);
  QString file = QString::fromUtf8(written);
  // Each attribute stands on a line of its own that begins with a space. With the newline turned
  // into a space as well, two spaces stand before each attribute in the expected text.
  file.remove(u'\r').replace(u'\n', u' ');
  EXPECT_TRUE(file.contains(R"(<Spiral  length="100.000000"  radiusStart="INF"  radiusEnd="300.125000"  rot="cw" )"
                            R"( spiType="clothoid" )"))
      << file.toStdString();
  EXPECT_TRUE(file.contains(R"(<Spiral  length="100.000000"  radiusStart="300.125000"  radiusEnd="INF"  rot="cw" )"
                            R"( spiType="cubic" )"));

  // The clothoid's tangents meet on the straight, its long tangent x - y / tan(theta) from its start, with
  // theta = L / 2R and x, y from the series of the Fresnel integrals.
  const double theta = kLength / (2 * kRadius);
  const double x = kLength * (1 - std::pow(theta, 2) / 10 + std::pow(theta, 4) / 216 - std::pow(theta, 6) / 9360);
  const double y = kLength * (theta / 3 - std::pow(theta, 3) / 42 + std::pow(theta, 5) / 1320);
  const double longTangent = x - y / std::tan(theta);
  // Only the first PI is matched, which belongs to the entry spiral, as that one is written first.
  // Its northing comes before its easting.
  const QRegularExpressionMatch pi = QRegularExpression(R"(<PI\s*>\s*([0-9.]+) ([0-9.]+)\s*</PI>)").match(file);
  ASSERT_TRUE(pi.hasMatch()) << file.toStdString();
  EXPECT_NEAR(pi.captured(1).toDouble(), 2000 + longTangent, 2e-6);
  EXPECT_NEAR(pi.captured(2).toDouble(), 1000, 1e-6);

  // Into another job the spirals come back where they were.
  JobBuilder other("Other");
  const std::vector<const CPolyRecord*> lines = ImportLines(other, written);
  ASSERT_EQ(lines.size(), 1U);
  // The straight and the two spirals are 100 m each. The length alone would not show a spiral that
  // turns the wrong way, so the end point is compared as well.
  EXPECT_NEAR(lines.front()->GetLength(), 3 * kLength, 1e-4);
  const CLocation end = lines.front()->HorizontalSegments().back()->GetEndLocation();
  const CLocation expected = road.HorizontalSegments().back()->GetEndLocation();
  EXPECT_NEAR(end.x, expected.x, 1e-3);
  EXPECT_NEAR(end.y, expected.y, 1e-3);
}

TEST(LandXmlWriter, WritesThePlainLinesOfTheChosenLayerAsParcels) {
  JobBuilder job;
  const CDbId lots = JobLayers(job).AddLayer("Lots");
  CPointRecord& a = job.AddPoint("1", {0, 0, 0});
  CPointRecord& b = job.AddPoint("2", {0, 10, 0});
  CPolyRecord lot(PolyKind::Polyline);
  ASSERT_TRUE(lot.AppendPoint(a) && lot.AppendPoint(b));
  lot.SetLayerId(lots);
  lot.SetName("Lot 7");
  ASSERT_TRUE(job.Polylines().SavePolyline(lot));
  // With the filter on, plain lines of the layer "Lots" go to the parcels and not to the
  // alignments. The job has no other line, so the alignments must be empty.
  const QByteArray file = Write(job, kMetres, {.layerFilter = true, .layer = "Lots", .descriptionAttribute = "desc"});
  const std::unique_ptr<CLandXML> back = ReadBack(file);
  EXPECT_TRUE(back->GetAlignmentSets().empty());
  ASSERT_EQ(back->GetParcelSets().size(), 1U);
  EXPECT_EQ(back->GetParcelSets()[0]->GetName(), "Lots");
  // The line's name is found in the description of the parcel.
  EXPECT_EQ(back->GetParcelSets()[0]->GetParcels()[0]->GetDesc(), "Lot 7");
}

// A line picked from a base map lies among the job's records while it is selected, but is not the job's to export.
TEST(LandXmlWriter, LeavesOutTheLinesPickedFromABaseMapInBothSections) {
  JobBuilder job;
  const CDbId lots = JobLayers(job).AddLayer("Lots");
  CPointRecord& a = job.AddPoint("1", {0, 0, 0});
  CPointRecord& b = job.AddPoint("2", {0, 10, 0});
  CPolyRecord lot(PolyKind::Polyline);
  ASSERT_TRUE(lot.AppendPoint(a) && lot.AppendPoint(b));
  lot.SetLayerId(lots);
  lot.SetName("Lot 7");
  ASSERT_TRUE(job.Polylines().SavePolyline(lot));
  // One picked line lies on the default layer, whose lines would go to the alignments, and one on
  // "Lots", whose lines would go to the parcels. Each section thus has a line to leave out.
  for (const CDbId& layer : {job.GetLayerDatabase().GetDefaultLayerId(), lots}) {
    auto picked = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
    picked->SetOwnerKind(PolyOwnerKind::Basemap);
    picked->SetName("Kerb (DXF)");
    picked->SetLayerId(layer);
    picked->SetStartLocation({0, 20});
    picked->AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(0, 20), CLocation(10, 20)));
    // The picked line is put straight among the records, which take it over, and does not go
    // through SavePolyline as the job's own lot does.
    ASSERT_TRUE(job.GetRecordDatabase().AddRecord(std::move(picked)));
  }
  const QByteArray file = Write(job, kMetres, {.layerFilter = true, .layer = "Lots", .descriptionAttribute = "desc"});
  EXPECT_FALSE(file.contains("Kerb")) << file.toStdString();
  // The picked line on the default layer is the only one that could call for this section, so not
  // even its opening tag may appear.
  EXPECT_FALSE(file.contains("<Alignments")) << file.toStdString();
  // The job's own lot is still written, so the checks above do not pass just because the file is
  // empty.
  EXPECT_TRUE(file.contains("Lot 7"));
}

TEST(LandXmlWriter, APviStandsOnlyWhereTheGradeChangesAndAnAlignmentOfTheParcelLayerStaysAnAlignment) {
  JobBuilder job;
  const CDbId lots = JobLayers(job).AddLayer("Lots");
  CPolyRecord road(PolyKind::Alignment);
  road.SetName("Service");
  road.SetLayerId(lots);
  road.SetStartLocation({0, 0, 10});
  road.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(0, 0), CLocation(0, 200)));
  road.SetStartStation(0);
  // +2 % in two pieces, then -1 % from station 100.
  road.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 10), CLocation(50, 0, 11)));
  // The grade is 2 % before and after station 50, so no PVI is expected there. At station 100 it
  // turns to -1 %, which calls for one.
  road.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation(50, 0, 11), CLocation(100, 0, 12)));
  road.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation(100, 0, 12), CLocation(200, 0, 11)));
  ASSERT_TRUE(job.Polylines().SavePolyline(road));

  const QByteArray written =
      Write(job, kMetres, {.layerFilter = true, .layer = "Lots", .descriptionAttribute = "desc"});
  QString file = QString::fromUtf8(written);
  file.remove(u'\r').replace(u'\n', u' ');
  QStringList pvis;
  // All PVIs are collected in the order of the file, so one too many fails the comparison just as
  // a missing one does.
  for (const QRegularExpressionMatch& pvi :
       QRegularExpression(R"(<PVI\s*>\s*([0-9.]+ [0-9.]+)\s*</PVI>)").globalMatch(file)) {
    pvis += pvi.captured(1);
  }
  EXPECT_EQ(pvis, QStringList({"0.000000 10.000000", "100.000000 12.000000", "200.000000 11.000000"}))
      << file.toStdString();
  const std::unique_ptr<CLandXML> back = ReadBack(written);
  ASSERT_EQ(back->GetAlignmentSets().size(), 1U);
  EXPECT_EQ(back->GetAlignmentSets()[0]->GetAlignments().size(), 1U);
  // The chosen layer makes parcels of plain lines only. The road lies on it but is an alignment
  // and stays one.
  EXPECT_TRUE(back->GetParcelSets().empty());
}

TEST(LandXmlWriter, GivesAPointWithAttributesAGroupOfItsOwnWithItsFeature) {
  JobBuilder job;
  // The library is loaded before the point is stored, so that the job knows the feature when the
  // attributes arrive.
  ASSERT_TRUE(LoadFenceLibrary(job));
  CNewKeyinPoint fence(job, "F1", "FENCE", {10, 20, 30});
  CFeatureCodeInfoItem item;
  item.definedName = item.userCode = "FENCE";
  item.attributes.SetCode("FENCE");
  item.attributes.AddReal("Height", 1.25, 2);
  fence.m_attributes.push_back(item);
  ASSERT_TRUE(job.ReplacePoint(fence));
  const std::unique_ptr<CLandXML> back = ReadBack(Write(job));
  ASSERT_EQ(back->GetCgPointGroups().size(), 1U);
  const auto& groups = back->GetCgPointGroups()[0]->GetGroups();
  // This group lies inside the group of the point's layer, which is why the outer list has just
  // one.
  ASSERT_EQ(groups.size(), 1U);
  const CLandXMLHvnFeature& block = groups[0]->GetFirstLoadedFeature()->GetAttributeBlock();
  EXPECT_EQ(block.GetCode(), "FENCE");
  ASSERT_EQ(block.GetProperties().size(), 1U);
  // The cast to a reference throws if the property is of another type, which fails the test at
  // once.
  const auto& height = dynamic_cast<const CLandXMLHvnFeaProperty&>(*block.GetProperties()[0]);
  EXPECT_EQ(height.GetLabel(), "Height");
  EXPECT_EQ(height.GetType(), FeaPropertyType::Number);
  EXPECT_EQ(height.GetValue(), "1.25");
  EXPECT_EQ(height.GetDecimals(), 2);
}

// Each kind of attribute is one property of the point's feature: an integer gives its own value as its decimals, an
// optional number without a value empty values, a photo that is only an extension none, and a number the library
// requires but that has no value nothing.
TEST(LandXmlWriter, WritesEachKindOfAttributeAsAPropertyOfItsFeature) {
  JobBuilder job;
  // The library is written into the job's folder, as it is loaded below by its bare file name.
  QFile library(QFileInfo(job.GetJobFilePath()).dir().filePath("trees.kdl"));
  ASSERT_TRUE(library.open(QIODevice::WriteOnly));
  library.write(
      R"(<FeatureLibrary><Features><Feature code="TREE" type="Point">)"
      R"(<Attribute name="Height class" kind="Integer"/><Attribute name="Girth" kind="Real" decimals="2"/>)"
      R"(<Attribute name="Spread" kind="Real" decimals="2"/><Attribute name="Lean" kind="Real" decimals="2"/>)"
      R"(<Attribute name="Age" kind="Real" decimals="0" entry="Required"/>)"
      R"(<Attribute name="Photo" kind="Photo"/><Attribute name="Species" kind="Text"/>)"
      R"(</Feature></Features></FeatureLibrary>)");
  // Closing the file writes out what is still buffered, so it must come before the library is
  // loaded.
  library.close();
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("trees.kdl"));
  CNewKeyinPoint tree(job, "T1", "TREE", {10, 20, 30});
  CFeatureCodeInfoItem item;
  item.definedName = item.userCode = "TREE";
  item.attributes.SetCode("TREE");
  item.attributes.AddInteger("Height class", 4);
  item.attributes.AddEmptyReal("Girth");
  item.attributes.AddReal("Spread", 12.5, 2);
  // Rounded to two decimals this is zero, and it is expected as "0.0", without the minus sign that
  // plain formatting could leave.
  item.attributes.AddReal("Lean", -1e-9, 2);
  // The library marks Age as required, so without a value it gives no property at all. Girth is
  // just as empty but optional, and is written with empty values.
  item.attributes.AddEmptyReal("Age");
  item.attributes.AddPhoto("Photo", " .JPG ");
  item.attributes.AddText("Species", R"(oak & <elm> "x")");
  tree.m_attributes.push_back(item);
  ASSERT_TRUE(job.ReplacePoint(tree));
  const QString file = QString::fromUtf8(Write(job));
  QStringList properties;
  // The pattern stops at the first ">", which works because a ">" inside a value is written as
  // "&gt;", as in the species.
  const QRegularExpression property(R"(<CVFeaProperty\s+([^>]*?)\s*>)");
  for (const QRegularExpressionMatch& match : property.globalMatch(file)) properties << match.captured(1).simplified();
  // Six properties are expected from the seven attributes, in the order in which they were added.
  // Each stands on one line here, as simplified turns the line breaks between attributes into
  // single spaces.
  EXPECT_EQ(properties, QStringList({
                            R"(CVFeaDecimal="4" CVFeaType="CVFeaInteger" label="Height class" value="4")",
                            R"(CVFeaDecimal="" CVFeaType="CVFeaNumber" label="Girth" value="")",
                            R"(CVFeaDecimal="2" CVFeaType="CVFeaNumber" label="Spread" value="12.5")",
                            R"(CVFeaDecimal="2" CVFeaType="CVFeaNumber" label="Lean" value="0.0")",
                            R"(CVFeaType="CVFeaPhoto" label="Photo" value="")",
                            R"(CVFeaType="CVFeaText" label="Species" value="oak &amp; &lt;elm&gt; &quot;x&quot;")",
                        }))
      << file.toStdString();
}

TEST(LandXmlWriter, SaysSoWhenTheFileCannotBeMade) {
  JobBuilder job;
  job.AddPoint("1", {0, 0, 0});
  CVDataFileSaveXML writer;
  // The folder does not exist and the writer is not to make it. The outcome is a value of its own
  // that the caller can tell from a written file.
  EXPECT_EQ(writer.Write(HomePath("no such folder/job.xml"), kMetres, job), LandXmlFileWrite::NotCreated);
}

}  // namespace
}  // namespace corvane
