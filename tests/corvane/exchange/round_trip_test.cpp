#include <QFileInfo>
#include <QProcess>

#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "support/program/code_page.h"
#include "support/program/coordinate_systems.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kExport{32855};
constexpr ControlId kImport{32851};
constexpr DialogId kFormatPage{1970};
constexpr DialogId kFileChooser{15000};
constexpr DialogId kImportChooser{21381};
constexpr DialogId kImportReport{20549};
constexpr ControlId kFileName{15003};
constexpr ControlId kFormat{3989};
constexpr ControlId kMethods{3983};
constexpr ControlId kChooseFile{3984};
constexpr ControlId kReportLines{539};

struct KeyedPoint {
  const char* name;
  const char* code;
  CLocation at;
};

/// A small job: a kerb line of three points, a tree and a manhole.
constexpr KeyedPoint kPoints[] = {
    {"101", "KERB", {1000.0, 2000.0, 50.125}}, {"102", "KERB", {1010.0, 2000.0, 50.250}},
    {"103", "KERB", {1020.0, 2005.0, 50.375}}, {"104", "TREE", {1005.0, 2012.5, 51.000}},
    {"105", "MH", {1015.5, 1995.25, 49.875}},
};

class RoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Kerb");
    for (const KeyedPoint& keyed : kPoints) {
      CNewKeyinPoint point(*GetJobDocument(), keyed.name, keyed.code, keyed.at);
      ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
    }
    CPolyRecord line(PolyKind::Polyline);
    line.SetName("KERB");
    line.SetLayerId(GetJobDocument()->GetLayerDatabase().GetDefaultLayerId());
    for (const char* name : {"101", "102", "103"}) ASSERT_TRUE(line.AppendPoint(*Point(name)));
    ASSERT_TRUE(GetJobDocument()->Polylines().SavePolyline(line));
  }

  static CPointRecord* Point(const QString& name) { return GetJobDocument()->GetPointDatabase().FindPointByName(name); }
  static QString Folder() { return QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/"; }

  void ChooseFile(const QString& name) {
    program.Expect(kFileChooser, [&, name] {
      program.Type(kFileName, name);
      program.Ok();
    });
  }

  void Export(const QString& format, const QString& name, const test::Surveyor::Script& pages = {}) {
    program.Expect(kFormatPage, [&] {
      program.Choose(kFormat, format);
      if (pages) pages();
      ChooseFile(name);
      program.ExpectMessage("The job is exported to " + name);
      program.Finish();
    });
    program.RunCommand(kExport);
  }

  void ExpectTheKeyedPoints() {
    for (const KeyedPoint& keyed : kPoints) {
      SCOPED_TRACE(keyed.name);
      const CPointRecord* point = Point(keyed.name);
      ASSERT_TRUE(point);
      EXPECT_EQ(point->GetDescription(), keyed.code);
      const CLocation at = point->GetGridLocation();
      EXPECT_NEAR(at.x, keyed.at.x, 1e-4);
      EXPECT_NEAR(at.y, keyed.at.y, 1e-4);
      EXPECT_NEAR(at.z, keyed.at.z, 1e-4);
    }
  }

  /// Imports the job file or exchange-XML job into a new job through the import command, answering as `answers` does
  /// before the import's report.
  void ImportJobIntoANewJob(const QString& method, const QString& path, const test::Surveyor::Script& answers = {}) {
    program.StartWithNewJob("Back");
    program.Expect(kImportChooser, [&] {
      program.Choose(kMethods, method);
      ChooseFile(path);
      if (answers) answers();
      program.Expect(kImportReport, [&] { program.Cancel(); });
      program.Click(kChooseFile);
    });
    program.RunCommand(kImport);
  }

  /// Imports the LandXML file into a new job through the import command, with the wizard's choices as it offers them.
  /// Answers the lines of the import's report.
  QStringList ImportLandXmlIntoANewJob(const QString& path) {
    QStringList report;
    program.StartWithNewJob("Back");
    program.Expect(kImportChooser, [&] {
      program.Choose(kMethods, "LandXML file (*.xml)");
      ChooseFile(path);
      program.Expect(DialogId{20543}, [&] {
        program.Next();
        program.Expect(kImportReport, [&] {
          report = program.Entries(kReportLines);
          program.Cancel();
        });
        program.Finish();
      });
      program.Click(kChooseFile);
    });
    program.RunCommand(kImport);
    return report;
  }

  static void ExpectTheKerbLine() {
    QStringList lines;
    for (const CRecord* record : GetJobDocument()->GetRecordDatabase().Records(RecordKind::Polyline)) {
      const auto* line = dynamic_cast<const CPolyRecord*>(record);
      if (!line) continue;
      QStringList vertices;
      int position = 0;
      while (const CPointRecord* point = line->GetNextPoint(position)) vertices.append(point->GetName());
      lines.append(vertices.join(","));
    }
    EXPECT_THAT(lines, testing::ElementsAre("101,102,103"));
  }

  test::RunningProgram program;
};

// The job's lines go to road files only where the conversion writes linework, which this export does not.
TEST_F(RoundTrip, AnExchangeXmlJobHoldsThePointsAndReadsBackTheSame) {
  Export("Exchange XML job", "kerb");
  const QString path = Folder() + "kerb.QWF";
  const QByteArray file = test::ReadFile(path);
  EXPECT_TRUE(file.contains("<North>1995.2500</North>")) << file.toStdString();
  EXPECT_TRUE(file.contains("<East>1015.5000</East>")) << file.toStdString();
  EXPECT_TRUE(file.contains("<Description1 Name=\"Description\">MH</Description1>")) << file.toStdString();

  ImportJobIntoANewJob("Exchange-XML job (*.qwf)", path);
  ExpectTheKeyedPoints();
}

TEST_F(RoundTrip, ALandXmlFileHoldsThePointsAndTheLineAndReadsBackTheSame) {
  Export("LandXML file", "kerb", [&] {
    EXPECT_THAT(program.Entries(kFormat),
                testing::ElementsAre("Job file", "Exchange XML job", "Text file", "LandXML file", "RAW data file",
                                     "CSV file", "Legacy coordinate file", "DXF drawing"));
    program.Next();
  });
  const QString path = Folder() + "kerb.xml";
  const QByteArray file = test::ReadFile(path);
  // Northing, easting and elevation, and the line through the points it joins.
  EXPECT_TRUE(file.contains("1995.250000 1015.500000 49.875000")) << file.toStdString();
  EXPECT_TRUE(file.contains(" length=\"21.180340\"")) << file.toStdString();
  ImportLandXmlIntoANewJob(path);
  ExpectTheKeyedPoints();
  // The line is read back under the name that the file gives it, and keeps its own in the description.
  ExpectTheKerbLine();
}

// A carriage return in a description was written as it stands, which an XML reader takes as a line end: "Gate", a
// carriage return and a line feed came back as two line feeds, a carriage return alone as a line feed.
TEST_F(RoundTrip, AnExchangeXmlJobKeepsEveryLineEndOfTheDescriptions) {
  const struct {
    const char* name;
    const char* description;
  } cases[] = {{"201", "Gate\r\nnorth side"}, {"202", "Post\rleft"}, {"203", "Wall\nto the east"}};
  for (const auto& [name, description] : cases) {
    CNewKeyinPoint point(*GetJobDocument(), name, description, {1100.0, 2100.0, 51.0});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  Export("Exchange XML job", "lines");
  ImportJobIntoANewJob("Exchange-XML job (*.qwf)", Folder() + "lines.QWF");
  ExpectTheKeyedPoints();
  for (const auto& [name, description] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Point(name));
    EXPECT_EQ(Point(name)->GetDescription(), description);
  }
}

// A benchmark keyed in by its elevation alone has no horizontal source, by which the export lists a point in the
// file's reductions, where this program and other collectors read the points from: the import left it out without a
// word, as it did every point of an elevation alone.
TEST_F(RoundTrip, AnExchangeXmlJobKeepsABenchmarkOfAnElevationAlone) {
  CNewVerticalKeyinPoint benchmark(*GetJobDocument(), "BM1", "Benchmark", 101.234);
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreVerticalKeyinPoint(benchmark));
  Export("Exchange XML job", "levels");
  ImportJobIntoANewJob("Exchange-XML job (*.qwf)", Folder() + "levels.QWF");
  ExpectTheKeyedPoints();
  const CPointRecord* back = Point("BM1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetDescription(), "Benchmark");
  EXPECT_FALSE(back->HasHorizontal());
  EXPECT_NEAR(back->GetElevation(), 101.234, 1e-4);
}

// The exchange file wrote the height of a geodetic position that has none as 0, and the import, which takes a point's
// geodetic position where it has one, stored the point at a height and an elevation of 0 m without a word.
TEST_F(RoundTrip, AnExchangeXmlJobKeepsAGeodeticPointWithoutAHeightWithoutOne) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
  const auto project = [] {
    ASSERT_TRUE(GetJobDocument()->CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  };
  project();
  CNewKeyinPoint withHeight(*GetJobDocument(), "G1", "Mark",
                            {50.0001 * kRadiansPerDegree, 10.0002 * kRadiansPerDegree, 450.125},
                            CoordinateKind::Geodetic);
  CNewKeyinPoint withoutHeight(*GetJobDocument(), "G2", "Nail",
                               {49.9 * kRadiansPerDegree, 9.1 * kRadiansPerDegree, kUnset}, CoordinateKind::Geodetic);
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(withHeight));
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(withoutHeight));
  ASSERT_FALSE(IsSet(Point("G2")->GetGeodeticHeight()));
  Export("Exchange XML job", "gnss");
  const QString path = Folder() + "gnss.QWF";

  ImportJobIntoANewJob("Exchange-XML job (*.qwf)", path,
                       [&] { program.ExpectMessage("Take it over for this job?", framework::DialogResult::Yes); });
  ExpectTheKeyedPoints();
  ASSERT_TRUE(Point("G1") && Point("G2"));
  EXPECT_NEAR(Point("G1")->GetLatitude(), 50.0001 * kRadiansPerDegree, 1e-11);
  EXPECT_NEAR(Point("G1")->GetGeodeticHeight(), 450.125, 1e-4);
  EXPECT_FALSE(Point("G2")->HasElevation());
  EXPECT_FALSE(IsSet(Point("G2")->GetGeodeticHeight()));
  EXPECT_NEAR(Point("G2")->GetLatitude(), 49.9 * kRadiansPerDegree, 1e-11);
}

// A job without a coordinate system knows its GNSS and keyed-in geodetic points by latitude and longitude alone. The
// job file export wrote each point as a key-in of its grid position, which such a point lacks, so the points came into
// the other job with no position at all, without a word.
TEST_F(RoundTrip, AJobFileKeepsThePointsThatHaveALatitudeAndLongitudeAlone) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
  const struct {
    const char* name;
    CLocation position;
  } cases[] = {
      {"G1", {50.0001 * kRadiansPerDegree, 10.0002 * kRadiansPerDegree, 450.125}},
      {"G2", {-33.9 * kRadiansPerDegree, -70.6 * kRadiansPerDegree, kUnset}},
  };
  for (const auto& [name, position] : cases) {
    CNewKeyinPoint point(*GetJobDocument(), name, "Mark", position, CoordinateKind::Geodetic);
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
    ASSERT_FALSE(Point(name)->GetGridLocation().HasPosition()) << "a job without a coordinate system";
  }
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "Job file");
    ChooseFile("card");
    program.ExpectMessage("exported to card.survey");
    program.Finish();
  });
  program.RunCommand(kExport);
  ImportJobIntoANewJob("Job (*.survey)", Folder() + "card.survey");
  ExpectTheKeyedPoints();
  for (const auto& [name, position] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Point(name));
    EXPECT_EQ(Point(name)->GetDescription(), "Mark");
    EXPECT_NEAR(Point(name)->GetLatitude(), position.x, 1e-11);
    EXPECT_NEAR(Point(name)->GetLongitude(), position.y, 1e-11);
    EXPECT_EQ(IsSet(Point(name)->GetGeodeticHeight()), IsSet(position.z));
    if (IsSet(position.z)) EXPECT_NEAR(Point(name)->GetGeodeticHeight(), position.z, 1e-4);
  }
}

// The export wrote the type of a transition of either cubic parabola empty, which no reader takes: this program refused
// the whole file, its points too, as one whose spiral type cannot be taken. Both are written as LandXML's cubic
// parabola, which the import takes over as a straight line between the transition's ends, and says so.
TEST_F(RoundTrip, ALandXmlFileOfCubicParabolaTransitionsReadsBack) {
  constexpr double kPi = 3.14159265358979323846;
  // North along a straight, into a transition of 80 m to a curve of R 250 turning right, and along the curve.
  for (const SpiralKind kind : {SpiralKind::NSWCubicParabola, SpiralKind::KoreanCubicParabola}) {
    CPolyRecord bypass(PolyKind::Alignment);
    bypass.SetName(QString("Bypass %1").arg(static_cast<int>(kind)));
    bypass.SetLayerId(GetJobDocument()->GetLayerDatabase().GetDefaultLayerId());
    bypass.SetStartLocation({1000, 1900, 50});
    bypass.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(1000, 1900), CLocation(1000, 2000)));
    bypass.AppendAlignmentSegment(std::make_unique<CCvSpiralSegment>(kind, CLocation(1000, 2000), kPi / 2, 80.0, 250.0,
                                                                     SpiralSense::Entry, Turn::Right, true));
    const CSegment& transition = *bypass.GetLastSegment();
    bypass.AppendAlignmentSegment(std::make_unique<CArcSegment>(transition.GetEndLocation(),
                                                                transition.GetEndDirection(), 250.0, 0.3, Turn::Right));
    ASSERT_TRUE(GetJobDocument()->Polylines().SavePolyline(bypass));
  }
  Export("LandXML file", "bypass", [&] { program.Next(); });
  const QString path = Folder() + "bypass.xml";
  const QByteArray file = test::ReadFile(path);
  EXPECT_EQ(file.count("spiType=\"cubicParabola\""), 2) << file.toStdString();

  const QStringList report = ImportLandXmlIntoANewJob(path);
  EXPECT_EQ(report.filter("a straight line between its ends takes its place").size(), 2)
      << report.join('\n').toStdString();
  ExpectTheKeyedPoints();
  int alignments = 0;
  for (const CRecord* record : GetJobDocument()->GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* line = dynamic_cast<const CPolyRecord*>(record);
    if (!line || !line->IsAlignmentRecord()) continue;
    ++alignments;
    // The straight, the transition's chord and the curve.
    EXPECT_NEAR(line->GetLength(), 100 + 80 + 250 * 0.3, 0.5);
  }
  EXPECT_EQ(alignments, 2);
}

// The file is in the code page of the program's texts: a letter beyond it was written as "?", and XML reads a tab or a
// line end inside an attribute as a blank, so the descriptions came back changed without a word.
TEST_F(RoundTrip, ALandXmlFileKeepsEveryLetterAndBlankOfTheDescriptions) {
  const struct {
    const char* name;
    QString description;
  } cases[] = {
      {"201", QStringLiteral("\u0141\u00f3d\u017a kerb")},  // beyond the Western code page but for "ó"
      {"202", QStringLiteral("\U0001F333 oak")},            // beyond the first 65,536 characters
      {"203", "Gate\r\nnorth side"},
      {"204", "Post\tleft"},
      {"205", QStringLiteral("Caf\u00e9 \u20ac5")},  // both in the code page, written as they stand
  };
  for (const auto& [name, description] : cases) {
    CNewKeyinPoint point(*GetJobDocument(), name, description, {1100.0, 2100.0, 51.0});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  Export("LandXML file", "letters", [&] { program.Next(); });
  const QString path = Folder() + "letters.xml";
  const QByteArray file = test::ReadFile(path);
  EXPECT_TRUE(file.contains(QByteArray("desc=\"&#x141;\xf3") + "d&#x17A; kerb\"")) << file.toStdString();
  EXPECT_TRUE(file.contains("desc=\"&#x1F333; oak\"")) << file.toStdString();
  EXPECT_TRUE(file.contains("desc=\"Gate&#13;&#10;north side\"")) << file.toStdString();
  EXPECT_TRUE(file.contains(QByteArray("desc=\"Caf\xe9 \x80") + "5\"")) << file.toStdString();
  EXPECT_EQ(QProcess::execute("xmllint", {"--noout", path}), 0);

  ImportLandXmlIntoANewJob(path);
  ExpectTheKeyedPoints();
  for (const auto& [name, description] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Point(name));
    EXPECT_EQ(Point(name)->GetDescription(), description);
  }
}

// A LandXML file of the Simplified Chinese code page is declared "GB2312", which lacks many of that code page's
// letters: a description such as "朱镕基 堃" came back from the program's own import as other letters, and another
// reader refused the file. Such letters are written as references.
TEST_F(RoundTrip, ALandXmlFileOfTheSimplifiedChineseCodePageKeepsEveryLetter) {
  const test::CodePageOfTheProgram simplifiedChinese(936);
  const QString descriptions[] = {QStringLiteral("\u6D4B\u70B9"), QStringLiteral("\u6731\u9555\u57FA \u5803")};
  const QString names[] = {"301", "302"};
  for (int index = 0; index < 2; ++index) {
    CNewKeyinPoint point(*GetJobDocument(), names[index], descriptions[index], {1100.0, 2100.0 + index, 51.0});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(point));
  }
  Export("LandXML file", "gb", [&] { program.Next(); });
  const QString path = Folder() + "gb.xml";
  const QByteArray file = test::ReadFile(path);
  EXPECT_TRUE(file.startsWith(R"(<?xml version="1.0" encoding="GB2312"?>)")) << file.left(60).toStdString();
  EXPECT_TRUE(file.contains("desc=\"\xD6\xEC&#x9555;\xBB\xF9 &#x5803;\"")) << file.toStdString();
  EXPECT_EQ(QProcess::execute("xmllint", {"--noout", path}), 0);

  ImportLandXmlIntoANewJob(path);
  for (int index = 0; index < 2; ++index) {
    ASSERT_TRUE(Point(names[index]));
    EXPECT_EQ(Point(names[index])->GetDescription(), descriptions[index]);
  }
}

}  // namespace
}  // namespace corvane
