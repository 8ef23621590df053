/*
 * Checks how the RAW export writes projection records, with their ellipsoid, datum and site
 * adjustments, and the comments it writes for linked files. Each test fills a job, saves it, runs
 * ExportRaw and compares the resulting lines. The records hold radians, metres and plain scale
 * factors, while the lines use the job's units, angles packed as degrees.minutes-seconds and parts
 * per million, so much of what is tested is conversion.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// A projection record that lost its ellipsoid's flattening writes it empty, where the ES line gave IF-9990000000000...
TEST(RawCoordinateSystem, AnEllipsoidWithoutItsFlatteningGivesAnEmptyValue) {
  ExchangeJob job;
  job.AddUnits();
  auto& projection = job.AddProjection();
  projection.m_projectionType = 1;
  projection.m_ellipseA = 6378137;
  projection.m_ellipse1f = kUnset;
  projection.m_ellipseName = "WGS84";
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  // Stops the test here, since front() must not be called on an empty list.
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.front(), "ES,RD6378137.0,IF,EMWGS84");
}

TEST(RawCoordinateSystem, ADeletedAndALiveProjectionGiveTheirLinesInOrder) {
  ExchangeJob job;
  job.AddUnits();
  auto& old = job.AddProjection();
  old.m_projectionType = 1;
  old.m_zoneType = static_cast<ZoneType>(2065);
  old.m_ellipseA = 6378137;
  old.m_ellipse1f = 298.257223563;
  old.m_ellipseName = "WGS84";
  // A grid datum gives a DG line with the name of its file, where the live record's seven
  // parameters give a DT line.
  old.m_datumType = DatumType::Grid;
  old.m_datumName = "OSTN15";
  // An option of -1 comes out as CO4, whereas the live record's 3 is written as CO3.
  old.m_option = -1;
  // A deleted record is still written, but with each line turned into a comment by a leading --.
  // Its unset values leave the tag with nothing after it.
  old.SetRecordFlags(RecordFlag::Deleted);

  auto& live = job.AddProjection();
  live.m_projectionType = 1;
  live.m_zoneType = static_cast<ZoneType>(2064);
  live.m_ellipseA = 6378137;
  live.m_ellipse1f = 298.257223563;
  live.m_ellipseName = "WGS84";
  // 52.5° is 52°30' and is written packed as 52.30; likewise -1.25° becomes -1.15, the sign
  // standing for the whole angle.
  live.m_groundProjectLatitude = 52.5 * kRadiansPerDegree;
  live.m_groundProjectLongitude = -1.25 * kRadiansPerDegree;
  live.m_groundProjectHeight = 250;
  live.m_groundScale = 1.0001;
  live.m_groundFalseNorthOffset = 10000;
  live.m_groundFalseEastOffset = 20000;
  live.m_originLatitude = 52.5 * kRadiansPerDegree;
  live.m_originLongitude = -1.25 * kRadiansPerDegree;
  live.m_originHeight = 100;
  live.m_originNorth = 0;
  live.m_originEast = 400000;
  live.m_scaleFactor = 0.9996;
  live.m_orientationOne = 30 * kRadiansPerDegree;
  live.m_datumType = DatumType::SevenParameter;
  live.m_datumName = "ETRS89";
  // One second of arc, which packs to 0.0001 in the OX field.
  live.m_rotateX = 1.0 / 3600 * kRadiansPerDegree;
  // An unset rotation is written as OZ0.0 and not left empty.
  live.m_rotateZ = kUnset;
  live.m_translateX = 100.5;
  live.m_translateZ = -2;
  // Holds a factor despite its name: (1.0000025 - 1) * 1e6 gives SP2.500000000.
  live.m_scalePpm = 1.0000025;
  live.m_horizontalOriginNorth = 5000;
  live.m_horizontalOriginEast = 1000;
  live.m_horizontalTranslationNorth = 0.5;
  live.m_horizontalTranslationEast = -0.25;
  // 20.5 seconds of arc pack to 0.00205, the value of RT.
  live.m_horizontalRotation = 20.5 / 3600 * kRadiansPerDegree;
  live.m_horizontalScale = 1.00001;
  live.m_verticalOriginNorth = 5000;
  live.m_verticalOriginEast = 1000;
  live.m_verticalConstant = 0.25;
  // Slopes are written in parts per million, so 1e-6 becomes SO1.0000 and -2e-6 becomes SA-2.0000.
  live.m_verticalSlopeNorth = 1e-6;
  live.m_verticalSlopeEast = -2e-6;
  live.m_geoidName = "GEOID12";
  // South azimuth shows as AO2 and the south-west grid as GO2 in the CG line; the deleted record,
  // which sets neither, has AO1 and GO1.
  live.SetSouthAzimuth(true);
  live.SetGridOrientationCode(GridOrientation::SouthWest);
  live.m_option = 3;
  job.AddNote("Site calibrated", live.GetId());
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_EQ(exported.lines[1], "MO,AD1,UN1,SF1.000000000,EC0,EO0.0,AU0");
  const QStringList lines = exported.RecordLines();
  // Eight lines for the deleted record, one for the note and eight for the live record. The
  // indexes below rely on this count.
  ASSERT_EQ(lines.size(), 17) << lines.join('\n').toStdString();
  // The deleted record's lines as comments, then the live record's notes ahead of its lines.
  EXPECT_THAT(lines.mid(0, 9),
              ElementsAre("--ES,RD6378137.0,IF298.2572235630,EMWGS84", "--ST,LA,LN,HT,SC1.000000000,N 0.0,E 0.0",
                          "--PJ,TP2065,LA,LN,HT,N ,E ,EL,SC,OO,OT", "--DG,FIOSTN15", "--HA,N ,E ,TH,TE,RT,SC",
                          "--VA,PV1,N ,E ,LZ,SO,SA,GN", "--CG,AO1,GO1", "--CS,CO4,ZGLocal,ZNSite,DNOSTN15",
                          "--Site calibrated"));
  EXPECT_EQ(lines[9], "ES,RD6378137.0,IF298.2572235630,EMWGS84");
  EXPECT_EQ(lines[10], "ST,LA52.30000000000,LN-1.15000000000,HT250.0000,SC1.000100000,N 10000.0,E 20000.0");
  EXPECT_TRUE(
      lines[11].startsWith("PJ,TP2064,LA52.300000000,LN-1.150000000,HT100.0000,N 0.000000,E 400000.000000,"
                           "EL,SC0.999600000,OO30.000000000,OT,CT"))
      << lines[11].toStdString();
  // Sixteen commas make seventeen fields. The check above covers the start of the line, and this
  // one makes sure that the fields after it are present.
  EXPECT_EQ(lines[11].count(u','), 16);
  // The IF value here is not the record's own 298.257223563, which the ES line gives. The same
  // figure appears in the next test, where no ellipsoid is set.
  EXPECT_EQ(lines[12],
            "DT,DA515,RD6378137.0,IF298.2572229329,OX0.00010000000,OY0.00000000000,OZ0.0,LX100.5000,"
            "LY0.0000,LZ-2.0000,SP2.500000000");
  EXPECT_EQ(lines[13], "HA,N 5000.000000,E 1000.000000,TH0.500000,TE-0.250000,RT0.002050000,SC1.000010000");
  EXPECT_EQ(lines[14], "VA,PV3,N 5000.000000,E 1000.000000,LZ0.250,SO1.0000,SA-2.0000,GNGEOID12");
  EXPECT_EQ(lines[15], "CG,AO2,GO2");
  EXPECT_EQ(lines[16], "CS,CO3,ZGLocal,ZNSite,DNETRS89");
}

TEST(RawCoordinateSystem, FeetAndGonsReachTheDatumAndTheOrientations) {
  ExchangeJob job;
  // Both units matter below: the radius of 6378137 m divided by 0.3048 gives RD20925646.3, and
  // 0.001 rad times 200/π gives OX0.06366197724.
  job.AddUnits(DistanceUnit::InternationalFeet).m_angleUnit = AngleUnit::Gons;
  auto& projection = job.AddProjection();
  projection.m_projectionType = 1;
  projection.m_zoneType = static_cast<ZoneType>(2064);
  // 0.5 rad is 31.830988618 gons, the form in which zone type 2064 writes its orientation in this
  // job.
  projection.m_orientationOne = 0.5;
  projection.m_datumType = DatumType::ThreeParameter;
  projection.m_rotateX = 0.001;
  auto& shortForm = job.AddProjection();
  shortForm.m_projectionType = 1;
  shortForm.m_zoneType = static_cast<ZoneType>(2065);
  // Zone type 2065 keeps packed degrees even in a job in gons: -12.5° is written as -12.30, not as
  // -13.89 gons. Its line also ends at OT, without the CT field of type 2064.
  shortForm.m_orientationOne = -12.5 * kRadiansPerDegree;
  job.Save();
  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  const QStringList parameters = lines.filter(QRegularExpression("^PJ,"));
  ASSERT_EQ(parameters.size(), 2);
  EXPECT_TRUE(parameters[0].contains(",OO31.830988618,OT,")) << parameters[0].toStdString();
  EXPECT_TRUE(parameters[1].endsWith(",OO-12.300000000,OT")) << parameters[1].toStdString();
  const QStringList datum = lines.filter(QRegularExpression("^DT,"));
  // The second projection sets no datum type, so one DT line is expected for the two records.
  ASSERT_EQ(datum.size(), 1);
  EXPECT_TRUE(datum[0].startsWith("DT,DA513,RD20925646.3,IF298.2572229329,OX0.06366197724,")) << datum[0].toStdString();
  // A three-parameter datum states no scale, which reads as none.
  EXPECT_TRUE(datum[0].endsWith(",SP0.000000000")) << datum[0].toStdString();
}

TEST(RawLinkedFiles, EachKindOfFileHasItsComment) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint point = job.AddKeyinPoint("1", 5000, 1000, 100);
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::FeatureLibrary, "codes.kdl", {}));
  // Deleting a file's record turns the word Loaded into Unloaded.
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Basemap, "base.dxf", {})).SetRecordFlags(RecordFlag::Deleted);
  // A live picture attached to a point gets no comment of its own in the expected list; the
  // deleted copy below does.
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, "1.jpg", point.Id()));
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, "1.jpg", point.Id()))
      .SetRecordFlags(RecordFlag::Deleted);
  // A picture attached to nothing is listed as captured.
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, "site.jpg", {}));
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Road, "main.rxl", {}));
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::PostProcessing, "base.pdc", {}));
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Results, "adjust.htm", {}));
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::TextResults, "report.txt", {}));
  // A reference link gives no line, so the expected list ends with the report.
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "other.survey", {}));
  job.Save();
  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.RecordLines().mid(1),
              ElementsAre("--Loaded Feature File: codes.kdl", "--Unloaded Basemap File: base.dxf",
                          "--Unloaded Photo File: 1.jpg", "--Captured Photo File: site.jpg",
                          "--Loaded Road File: main.rxl", "--Loaded Post-Process File: base.pdc",
                          "--Loaded Results File: adjust.htm", "--Loaded Report File: report.txt"));
}

}  // namespace
}  // namespace converter::test
