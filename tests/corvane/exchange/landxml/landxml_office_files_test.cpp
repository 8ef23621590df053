#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

// Files as an office sends them to the field, read through the import commands, and what the job then holds,
// checked against geometry worked here from first principles.

namespace corvane {
namespace {

constexpr ControlId kImport{32851};
constexpr ControlId kExport{32855};
constexpr ControlId kManageRoads{32922};
constexpr ControlId kImportRoad{396};
constexpr DialogId kMethodChooser{21381};
constexpr DialogId kRoadManager{21406};
constexpr DialogId kFileChooser{15000};
constexpr DialogId kFormatPage{1970};
constexpr DialogId kLayersPage{20543};
constexpr DialogId kResults{20549};
constexpr ControlId kFileName{15003};
constexpr ControlId kMethods{3983};
constexpr ControlId kImportByMethod{3984};
constexpr ControlId kFormat{3989};

constexpr double kUsFoot = 1200.0 / 3937.0;
constexpr double kRadius = 500;
constexpr double kSpiral = 100;
constexpr double kDeflection = 0.3;

/// Where a path of that length ends from the start, heading as given along it: Simpson's rule, independent of the
/// program's own series for spirals.
CLocation Travel(const CLocation& from, double length, const std::function<double(double)>& heading) {
  constexpr int kSteps = 2000;
  const double h = length / kSteps;
  double x = 0;
  double y = 0;
  for (int k = 0; k <= kSteps; ++k) {
    const double weight = (k == 0 || k == kSteps) ? 1 : (k % 2 ? 4 : 2);
    x += weight * std::cos(heading(k * h));
    y += weight * std::sin(heading(k * h));
  }
  return {from.x + x * h / 3, from.y + y * h / 3};
}

/// The centre line, in feet from its start at the origin heading east: a straight of 300, a clothoid of 100 into a
/// curve of radius 500 turning left through 0.3 radians, a clothoid of 100 out of it and a straight of 200.
struct CentreLine {
  double entryHeading(double s) const { return s * s / (2 * kRadius * kSpiral); }
  double exitHeading(double s) const { return curveEnd + s / kRadius - s * s / (2 * kRadius * kSpiral); }

  CLocation At(double along) const {
    if (along <= 300) return {along, 0};
    if (along <= 400) return Travel({300, 0}, along - 300, [this](double s) { return entryHeading(s); });
    if (along <= 550) {
      const double heading = curveStart + (along - 400) / kRadius;
      return {centre.x + kRadius * std::sin(heading), centre.y - kRadius * std::cos(heading)};
    }
    if (along <= 650) return Travel(curveEndPoint, along - 550, [this](double s) { return exitHeading(s); });
    return exitEndPoint.PointAtDirectionDistance(curveEnd + kSpiral / (2 * kRadius), along - 650);
  }

  double curveStart = kSpiral / (2 * kRadius);
  double curveEnd = curveStart + kDeflection;
  CLocation curveStartPoint = Travel({300, 0}, kSpiral, [this](double s) { return entryHeading(s); });
  CLocation centre = curveStartPoint.PointAtDirectionDistance(curveStart + std::numbers::pi / 2, kRadius);
  CLocation curveEndPoint{centre.x + kRadius * std::sin(curveEnd), centre.y - kRadius* std::cos(curveEnd)};
  CLocation exitEndPoint = Travel(curveEndPoint, kSpiral, [this](double s) { return exitHeading(s); });
};

/// Where two tangents meet: the PI of a spiral.
CLocation Meet(const CLocation& a, double headingA, const CLocation& b, double headingB) {
  const double along = ((b.x - a.x) * std::sin(headingB) - (b.y - a.y) * std::cos(headingB)) /
                       (std::cos(headingA) * std::sin(headingB) - std::sin(headingA) * std::cos(headingB));
  return a.PointAtDirectionDistance(headingA, along);
}

QString NorthEast(const CLocation& at) {
  return QString::asprintf("%.6f %.6f", at.y, at.x);
}

/// The office's file of the centre line, in US survey feet from station 1000, with its profile: grades of +2 % and
/// -1 % meeting at station 1300 in a parabola 200 long. `more` goes into the alignment after its profile.
QByteArray OfficeFile(const CentreLine& line, const QString& more = {}) {
  const CLocation entryPi = Meet({300, 0}, 0, line.curveStartPoint, line.curveStart);
  const CLocation exitPi =
      Meet(line.curveEndPoint, line.curveEnd, line.exitEndPoint, line.curveEnd + kSpiral / (2 * kRadius));
  const QString geometry =
      QString(R"(<Line><Start>0 0</Start><End>0 300</End></Line>
        <Spiral length="100" radiusStart="INF" radiusEnd="500" rot="ccw" spiType="clothoid">
          <Start>0 300</Start><PI>%1</PI><End>%2</End></Spiral>
        <Curve rot="ccw"><Start>%2</Start><Center>%3</Center><End>%4</End></Curve>
        <Spiral length="100" radiusStart="500" radiusEnd="INF" rot="ccw" spiType="clothoid">
          <Start>%4</Start><PI>%5</PI><End>%6</End></Spiral>
        <Line><Start>%6</Start><End>%7</End></Line>)")
          .arg(NorthEast(entryPi), NorthEast(line.curveStartPoint), NorthEast(line.centre),
               NorthEast(line.curveEndPoint), NorthEast(exitPi), NorthEast(line.exitEndPoint), NorthEast(line.At(850)));
  return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
  <Units><Imperial areaUnit="squareFoot" linearUnit="USSurveyFoot" volumeUnit="cubicFeet"
    temperatureUnit="fahrenheit" pressureUnit="inHG" angularUnit="decimal degrees" directionUnit="decimal degrees"/>
  </Units>
  <CgPoints name="Control">
    <CgPoint name="101" code="CP" desc="Iron pin">5000.000 2000.000 100.000</CgPoint>
    <CgPoint name="102" code="TBM">5100.000 2100.000</CgPoint>
    <CgPoint name="103" desc="Nail">
      5200.000	2200.000
      101.500
    </CgPoint>
  </CgPoints>
  <Alignments name="Design">
    <Alignment name="CL" length="850" staStart="1000">
      <CoordGeom>%1</CoordGeom>
      <Profile><ProfAlign name="FG"><PVI>1000 100</PVI><ParaCurve length="200">1300 106</ParaCurve>
        <PVI>1850 100.5</PVI></ProfAlign></Profile>%2
    </Alignment>
  </Alignments>
  <Parcels name="Lots">
    <Parcel name="Lot 1"><CoordGeom>
      <Line><Start>1000 1000</Start><End>1000 1100</End></Line>
      <Line><Start>1000 1100</Start><End>1050 1100</End></Line>
      <Line><Start>1050 1100</Start><End>1050 1000</End></Line>
      <Line><Start>1050 1000</Start><End>1000 1000</End></Line>
    </CoordGeom></Parcel>
  </Parcels>
</LandXML>)")
      .arg(geometry, more)
      .toUtf8();
}

/// The profile's elevation in feet, from the grades and the parabola.
double DesignElevation(double station) {
  constexpr double kIn = 0.02;
  constexpr double kOut = -0.01;
  if (station <= 1200) return 100 + kIn * (station - 1000);
  if (station >= 1400) return 106 + kOut * (station - 1300);
  const double x = station - 1200;
  return 104 + kIn * x + (kOut - kIn) * x * x / (2 * 200);
}

QString InJobFolder(const QString& name, const QByteArray& contents) {
  const QString path = QDir(QFileInfo(GetJobDocument()->GetJobFilePath()).path()).filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
  return path;
}

/// Imports the file through the import command with the wizard's defaults, closing its summary.
void Import(
    test::RunningProgram& program, const QString& path, const test::Surveyor::Script& prompts = [] {}) {
  program.Expect(kMethodChooser, [&] {
    program.Choose(kMethods, "LandXML file (*.xml)");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, path);
      program.Ok();
    });
    program.Expect(kLayersPage, [&] {
      program.Next();
      prompts();
      program.Expect(kResults, [&] { program.Cancel(); });
      program.Finish();
    });
    program.Click(kImportByMethod);
  });
  program.RunCommand(kImport);
}

/// Imports the road file through Manage roads, closing its summary.
void ImportRoad(test::RunningProgram& program, const QString& path) {
  program.Expect(kRoadManager, [&] {
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, path);
      program.Ok();
    });
    program.Expect(kResults, [&] { program.Cancel(); });
    program.Click(kImportRoad);
    program.Cancel();
  });
  program.RunCommand(kManageRoads);
}

/// Exports the job as LandXML through the export command, into the job's folder; answers the file's path.
QString Export(test::RunningProgram& program) {
  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "LandXML file");
    program.Next();
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "back.xml");
      program.Ok();
    });
    program.ExpectMessage("The job is exported to back.xml in ");
    program.Finish();
  });
  program.RunCommand(kExport);
  return QDir(QFileInfo(GetJobDocument()->GetJobFilePath()).path()).filePath("back.xml");
}

std::vector<const CPolyRecord*> Lines() {
  std::vector<const CPolyRecord*> lines;
  for (CRecord* record : GetJobDocument()->GetRecordDatabase().Records(RecordKind::Polyline)) {
    if (const CPolyRecord* line = AsPolyline(record)) lines.push_back(line);
  }
  return lines;
}

const CPolyRecord* FindLine(const std::vector<const CPolyRecord*>& lines, bool alignment) {
  const auto found = std::ranges::find(lines, alignment, &CPolyRecord::IsAlignmentRecord);
  return found == lines.end() ? nullptr : *found;
}

CLocation Feet(const CLocation& metres) {
  return {metres.x / kUsFoot, metres.y / kUsFoot, metres.HasElevation() ? metres.z / kUsFoot : kUnset};
}

TEST(LandXmlOfficeFiles, AnAlignmentOfStraightsSpiralsAndACurveInUsSurveyFeetIsStakedWhereTheOfficeDrewIt) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  const CentreLine line;
  Import(program, InJobFolder("office.xml", OfficeFile(line)));

  const CPointDatabase& points = GetJobDocument()->GetPointDatabase();
  EXPECT_THAT(Feet(points.FindPointByName("101")->GetGridLocation()), IsAt({2000, 5000, 100}, 1e-9));
  EXPECT_EQ(points.FindPointByName("101")->GetDescription(), "Iron pin");
  EXPECT_THAT(Feet(points.FindPointByName("102")->GetGridLocation()), IsAt({2100, 5100, kUnset}, 1e-9));
  EXPECT_THAT(Feet(points.FindPointByName("103")->GetGridLocation()), IsAt({2200, 5200, 101.5}, 1e-9));

  const std::vector<const CPolyRecord*> lines = Lines();
  const CPolyRecord* centreLine = FindLine(lines, true);
  ASSERT_TRUE(centreLine);
  EXPECT_NEAR(centreLine->GetStartStation() / kUsFoot, 1000, 1e-9);
  EXPECT_NEAR(centreLine->GetLength() / kUsFoot, 850, 1e-4);
  // A station on each element: straight, entry spiral, curve, exit spiral and the last straight.
  for (const double along : {150.0, 350.0, 475.0, 575.0, 640.0, 750.0}) {
    const std::optional<StationPoint> at = centreLine->LocationAndElevationAtStation((1000 + along) * kUsFoot);
    ASSERT_TRUE(at) << along;
    const CLocation expected = line.At(along);
    EXPECT_THAT(Feet(at->location), IsAt({expected.x, expected.y, DesignElevation(1000 + along)}, 1e-4)) << along;
  }
  // The parcel's corners become points, and its area is that of 100 by 50 feet.
  const CPolyRecord* lot = FindLine(lines, false);
  ASSERT_TRUE(lot);
  EXPECT_EQ(lot->GetName(), "Lot 1");
  EXPECT_NEAR(lot->GetArea() / (kUsFoot * kUsFoot), 5000, 1e-6);
}

TEST(LandXmlOfficeFiles, ARoadWithCrossSectionsAndAStationEquationReadsThroughTheRoadManager) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  const CentreLine line;
  // A crown falling 2 % to 12 feet either side, its centre on the profile.
  const auto section = [](double station) {
    const double z = DesignElevation(station);
    return QString(R"(<CrossSect sta="%1"><CrossSectSurf name="FG"><PntList2D>-20 %2 -12 %3 0 %4 12 %3 20 %2)"
                   "</PntList2D></CrossSectSurf></CrossSect>")
        .arg(station)
        .arg(z - 0.4)
        .arg(z - 0.24)
        .arg(z);
  };
  const QString more = R"(<StaEquation staBack="1500" staAhead="2000" staInternal="1500"/><CrossSects>)" +
                       section(1000) + section(1850) + "</CrossSects>";
  const QString path = InJobFolder("CL.xml", OfficeFile(line, more));
  ImportRoad(program, path);

  CRoadRecord* road = GetJobRoads(*GetJobDocument()).FindNamed("CL");
  ASSERT_TRUE(road);
  const CPolyRecord& alignment = road->GetAlignment();
  EXPECT_NEAR(alignment.GetLength() / kUsFoot, 850, 1e-4);
  for (const double along : {150.0, 350.0, 475.0, 575.0, 750.0}) {
    const double station = (1000 + along) * kUsFoot;
    const std::optional<StationPoint> at = alignment.LocationAndElevationAtStation(station);
    ASSERT_TRUE(at) << along;
    const CLocation expected = line.At(along);
    EXPECT_THAT(Feet(at->location), IsAt({expected.x, expected.y, DesignElevation(1000 + along)}, 1e-4)) << along;
    const std::optional<CLocation> left = road->GetStationOffsetLocation(station, 12 * kUsFoot, true);
    ASSERT_TRUE(left) << along;
    EXPECT_NEAR(left->z / kUsFoot, DesignElevation(1000 + along) - 0.24, 1e-4) << along;
    // Past the equation at internal station 1500 the stations run on from 2000.
    EXPECT_NEAR(road->ToDisplayStation(station).station / kUsFoot, along < 500 ? 1000 + along : 1500 + along, 1e-6);
  }
}

// An office may write the ground's profile in a profile of its own before the one that holds the design: the road
// was stored with no elevation anywhere on it, and its cross sections with none, and the import said only that it had
// stored the road.
TEST(LandXmlOfficeFiles, ARoadWhoseDesignProfileFollowsAProfileOfTheGroundIsBuiltOnTheDesign) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  const auto section = [](double station) {
    const double z = DesignElevation(station);
    return QString(R"(<CrossSect sta="%1"><CrossSectSurf name="FG"><PntList2D>-12 %2 0 %3 12 %2)"
                   "</PntList2D></CrossSectSurf></CrossSect>")
        .arg(station)
        .arg(z - 0.24)
        .arg(z);
  };
  QByteArray file = OfficeFile(CentreLine(), "<CrossSects>" + section(1000) + section(1850) + "</CrossSects>");
  const QByteArray design = "<Profile><ProfAlign ";
  ASSERT_TRUE(file.contains(design));
  file.replace(design,
               R"(<Profile><ProfSurf name="EG"><PntList2D>1000 99 1850 98</PntList2D></ProfSurf></Profile>)" + design);
  const QString path = InJobFolder("CL.xml", file);
  ImportRoad(program, path);

  CRoadRecord* road = GetJobRoads(*GetJobDocument()).FindNamed("CL");
  ASSERT_TRUE(road);
  for (const double along : {0.0, 250.0, 475.0, 850.0}) {
    const double station = (1000 + along) * kUsFoot;
    const std::optional<StationPoint> at = road->GetAlignment().LocationAndElevationAtStation(station);
    ASSERT_TRUE(at) << along;
    EXPECT_NEAR(Feet(at->location).z, DesignElevation(1000 + along), 1e-4) << along;
    const std::optional<CLocation> right = road->GetStationOffsetLocation(station, 12 * kUsFoot, false);
    ASSERT_TRUE(right) << along;
    EXPECT_NEAR(right->z / kUsFoot, DesignElevation(1000 + along) - 0.24, 1e-4) << along;
  }
}

// A cross section's list of offsets and elevations that ends inside a point lost that point, and a surface given twice
// in one cross section was built from the first: each road was stored without a word of the rest.
TEST(LandXmlOfficeFiles, ACrossSectionCutInsideAPointOrGivingASurfaceTwiceIsNoRoad) {
  const auto crown = [](double station, double half) {
    const double z = DesignElevation(station);
    return QString("-%1 %2 0 %3 %1 %2").arg(half).arg(z - half * 0.02).arg(z);
  };
  const auto surface = [](const QString& points) {
    return QString(R"(<CrossSectSurf name="FG"><PntList2D>%1</PntList2D></CrossSectSurf>)").arg(points);
  };
  const QString last = "<CrossSect sta=\"1850\">" + surface(crown(1850, 12)) + "</CrossSect>";
  const struct {
    const char* what;
    QString first;
    QString message;  ///< the message box's; none: the import log names the station
  } cases[] = {
      {"cut inside a point", surface(crown(1000, 12) + " 20"),
       FormatResourceStringValue(TextId{9955}, QString("'PntList2D'"), 7, 2)},
      {"a surface twice", surface(crown(1000, 12)) + surface(crown(1000, 30)), {}},
  };
  int job = 0;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    test::RunningProgram program;
    program.StartWithNewJob(QString("Site%1").arg(++job));
    const QString path =
        InJobFolder("CL.xml", OfficeFile(CentreLine(), "<CrossSects><CrossSect sta=\"1000\">" + test.first +
                                                           "</CrossSect>" + last + "</CrossSects>"));
    QStringList log;
    program.Expect(kRoadManager, [&] {
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, path);
        program.Ok();
      });
      if (test.message.isEmpty()) {
        program.Expect(kResults, [&] {
          log = program.Entries(ControlId{539});
          program.Cancel();
        });
      } else {
        program.ExpectMessage(test.message);
      }
      program.Click(kImportRoad);
      program.Cancel();
    });
    program.RunCommand(kManageRoads);
    EXPECT_EQ(GetJobRoads(*GetJobDocument()).FindNamed("CL"), nullptr);
    if (test.message.isEmpty()) {
      EXPECT_THAT(log, testing::Contains(
                           FormatResourceStringValue(TextId{9888}, QString("FG"), FormatStation(1000 * kUsFoot))));
    }
  }
}

TEST(LandXmlOfficeFiles, TheLinearUnitIsReadInAnyCaseAsTheSurfacesOfTheFileAre) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  Import(program, InJobFolder("feet.xml", R"(<?xml version="1.0"?><LandXML version="1.2"><Units>
    <Imperial linearUnit="Foot" areaUnit="squareFoot" volumeUnit="cubicFeet" temperatureUnit="fahrenheit"
      pressureUnit="inHG"/></Units><CgPoints><CgPoint name="201">1000 2000 100</CgPoint></CgPoints></LandXML>)"));
  EXPECT_THAT(GetJobDocument()->GetPointDatabase().FindPointByName("201")->GetGridLocation(),
              IsAt({609.6, 304.8, 30.48}, 1e-9));
}

/// A job whose lines use a point of its reference file and whose point carries two coded features.
void FillJobThatExports() {
  CCorvaneDoc& job = *GetJobDocument();
  InJobFolder("codes.kdl", R"(<FeatureLibrary><Features><Feature code="FENCE" type="Point">)"
                           R"(<Attribute name="Height" kind="Real" decimals="2"/></Feature>)"
                           R"(<Feature code="TREE" type="Point"><Attribute name="Girth" kind="Real" decimals="2"/>)"
                           "</Feature></Features></FeatureLibrary>");
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  CNewKeyinPoint corner(job, "F1", "FENCE TREE", {100, 200, 30});
  for (const auto& [code, label] : {std::pair{"FENCE", "Height"}, std::pair{"TREE", "Girth"}}) {
    CFeatureCodeInfoItem item;
    item.definedName = item.userCode = code;
    item.attributes.SetCode(code);
    item.attributes.AddReal(label, 1.25, 2);
    corner.m_attributes.push_back(item);
  }
  ASSERT_TRUE(job.ReplacePoint(corner));
  CPointRecord* reference =
      job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R1", "Design", CLocation(150, 260, 31)));
  ASSERT_TRUE(reference);
  CPolyRecord fence(PolyKind::Polyline);
  ASSERT_TRUE(fence.AppendPoint(*job.GetPointDatabase().FindPointByName("F1")) && fence.AppendPoint(*reference));
  fence.SetName("Fence");
  fence.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  ASSERT_TRUE(job.Polylines().SavePolyline(fence));
}

TEST(LandXmlOfficeFiles, AJobExportedAsLandXmlReadsBackWithItsCodedPointsAndLines) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  FillJobThatExports();
  if (HasFailure()) return;
  const QString written = Export(program);
  const QString copy = QFileInfo(written).dir().filePath("../sent.xml");
  ASSERT_TRUE(QFile::copy(written, copy));

  program.StartWithNewJob("Other");
  Import(program, copy);
  // The point is written once, with both its features; the reference point is not the job's and is not written,
  // so the line keeps its own coordinates there.
  const CPointRecord* corner = GetJobDocument()->GetPointDatabase().FindPointByName("F1");
  ASSERT_TRUE(corner);
  EXPECT_THAT(corner->GetGridLocation(), IsAt({100, 200, 30}));
  EXPECT_FALSE(GetJobDocument()->GetPointDatabase().FindPointByName("R1"));
  const std::vector<const CPolyRecord*> lines = Lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_THAT(lines[0]->GetStartLocation(), IsAt({100, 200, 30}, 1e-6));
  EXPECT_THAT(lines[0]->GetEndLocation(), IsAt({150, 260, 31}, 1e-6));
}

}  // namespace
}  // namespace corvane
