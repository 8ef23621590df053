#include "corvane/gnss/gps_data_sheet.h"

#include <numbers>

#include <QDir>

#include "corvane/gnss/ngs_datasheet_reader.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr TextId kCannotParseAtLine{6610};
constexpr double kAngleTolerance = 1e-12;  // radians: some 0.01 mm on the ground

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

/// The position stored under the key, or all unset when there is none.
DataSheetPosition PositionOf(const CGpsDataSheetPoint& point, const QString& key) {
  DataSheetPosition position;
  std::ignore = point.GetPosition(key, position);
  return position;
}

QStringList PropertiesOf(const CGpsDataSheetPoint& point) {
  QStringList lines;
  for (const auto& [label, value] : point.GetProperties()) lines.append(label + "=" + value);
  return lines;
}

/// A report as the processing service mails it, for a mark near Boulder, with the values a surveyor checks: the NAD 83
/// and IGS positions, the orthometric height and the state plane coordinates (which the import takes from the job's
/// projection, not from the report).
QByteArray OpusReport(
    const QByteArray& latitude = "<DEGREES>40</DEGREES><MINUTES>30</MINUTES><SECONDS>15.5</SECONDS>") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<OPUS_SOLUTION>
  <CONTRIBUTOR><EMAIL>crew@example.com</EMAIL></CONTRIBUTOR>
  <DATA_SOURCES>
    <RINEX_FILE>site0010.09o</RINEX_FILE>
    <ANTENNA><NAME>ANT2000  NONE</NAME><ARP_HEIGHT>1.500</ARP_HEIGHT></ANTENNA>
  </DATA_SOURCES>
  <SOLUTION_TIME>2009-01-02T14:05:33</SOLUTION_TIME>
  <OBSERVATION_TIME START="2009-01-01T13:00:00" END="2009-01-01T17:00:00"/>
  <POSITION>
    <REF_FRAME>NAD_83(2011)</REF_FRAME><EPOCH>2010.0000</EPOCH>
    <COORD_SET><ELLIP_COORD>
      <LAT>)" +
         latitude + R"(</LAT>
      <EAST_LONG><DEGREES>254</DEGREES><MINUTES>47</MINUTES><SECONDS>14.75</SECONDS></EAST_LONG>
      <EL_HEIGHT UNIT="m">1600.512</EL_HEIGHT>
    </ELLIP_COORD></COORD_SET>
  </POSITION>
  <POSITION>
    <REF_FRAME>IGS08</REF_FRAME><EPOCH>2009.0027</EPOCH>
    <COORD_SET><ELLIP_COORD>
      <LAT><DEGREES>40</DEGREES><MINUTES>30</MINUTES><SECONDS>15.53</SECONDS></LAT>
      <EAST_LONG><DEGREES>254</DEGREES><MINUTES>47</MINUTES><SECONDS>14.70</SECONDS></EAST_LONG>
      <EL_HEIGHT>1599.731</EL_HEIGHT>
    </ELLIP_COORD></COORD_SET>
  </POSITION>
  <ORTHO_HGT SOURCE="GEOID12A">1617.500</ORTHO_HGT>
  <PLANE_COORD_SPEC TYPE="SPC" ZONE="0501">
    <NORTHING UNIT="m">457398.123</NORTHING><EASTING UNIT="m">924128.456</EASTING>
  </PLANE_COORD_SPEC>
</OPUS_SOLUTION>
)";
}

QByteArray WithPositions(const QByteArray& positions) {
  return OpusReport().replace("<ORTHO_HGT", positions + "<ORTHO_HGT");
}

QByteArray Position(const char* frame, const char* epoch, const char* seconds) {
  return QByteArray("<POSITION><REF_FRAME>") + frame + "</REF_FRAME><EPOCH>" + epoch +
         "</EPOCH><COORD_SET><ELLIP_COORD><LAT><DEGREES>40</DEGREES><MINUTES>0</MINUTES><SECONDS>" + seconds +
         "</SECONDS></LAT><EAST_LONG><DEGREES>250</DEGREES><MINUTES>0</MINUTES><SECONDS>0</SECONDS></EAST_LONG>"
         "<EL_HEIGHT>10</EL_HEIGHT></ELLIP_COORD></COORD_SET></POSITION>";
}

TEST(OpusSolutionReport, ReadsTheMarkWithItsFramesAndWhatTheSurveyorChecks) {
  CGpsDataSheet sheet;
  const QString path = test::WriteFile("site0010.xml", OpusReport());
  ASSERT_TRUE(sheet.Open(path));
  EXPECT_EQ(sheet.GetKind(), DataSheetKind::OpusXml);
  EXPECT_EQ(sheet.GetPath(), path);
  ASSERT_EQ(sheet.GetPointNames(), QStringList{"site0010"});
  const CGpsDataSheetPoint& mark = *sheet.FindPoint("site0010");
  EXPECT_EQ(mark.GetSourcePath(), path);
  EXPECT_TRUE(mark.GetDesignation().isEmpty());
  EXPECT_EQ(
      PropertiesOf(mark),
      QStringList({"USER=crew@example.com", "RINEX FILE=site0010.09o", "ANT NAME=ANT2000  NONE", "ARP HEIGHT=1.500",
                   "DATE=2009-01-02", "TIME=14:05:33", "START=2009-01-01T13:00:00", "STOP=2009-01-01T17:00:00"}));
  QStringList keys;
  mark.GetPositionKeys(keys);
  EXPECT_EQ(keys, QStringList({"IGS08 2009.0027", "NAD_83(2011) 2010.0000"}));
  EXPECT_EQ(mark.GetPreferredKey(), "NAD_83(2011) 2010.0000");

  // 40°30'15.5" N; 254°47'14.75" east is 105°12'45.25" west.
  DataSheetPosition nad;
  ASSERT_TRUE(mark.GetPreferredPosition(nad));
  EXPECT_NEAR(nad.latitude, Radians(40 + 30.0 / 60 + 15.5 / 3600), kAngleTolerance);
  EXPECT_NEAR(nad.longitude, Radians(-(105 + 12.0 / 60 + 45.25 / 3600)), kAngleTolerance);
  EXPECT_DOUBLE_EQ(nad.height, 1600.512);
  EXPECT_DOUBLE_EQ(PositionOf(mark, "IGS08 2009.0027").height, 1599.731);
  // The report's orthometric height is not the mark's: its heights are all above the ellipsoid.
  EXPECT_FALSE(mark.HasOnlyOrthometricHeight());

  // The sheet hands the mark on, and then holds nothing.
  std::unique_ptr<CGpsDataSheetPoint> taken = sheet.TakeFirstPoint();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->GetName(), "site0010");
  EXPECT_EQ(sheet.GetPointCount(), 0);
  EXPECT_FALSE(sheet.TakeFirstPoint());
}

TEST(OpusSolutionReport, TakesTheSignOfTheDegreesForMinutesAndSeconds) {
  const struct {
    const char* degrees;
    const char* minutes;
    const char* seconds;
    double expected;
  } cases[] = {
      {"-33", "12", "30.0", -(33 + 12.0 / 60 + 30.0 / 3600)},
      {"0", "30", "0", 0.5},
      {"-0", "30", "0", -0.5},  // a mark just south of the equator
      {" 40 ", "\n30\n", "\t15.5\t", 40 + 30.0 / 60 + 15.5 / 3600},
  };
  for (const auto& [degrees, minutes, seconds, expected] : cases) {
    CGpsDataSheet sheet;
    ASSERT_TRUE(
        sheet.Open(test::WriteFile("dms.xml", OpusReport(QByteArray("<DEGREES>") + degrees + "</DEGREES><MINUTES>" +
                                                         minutes + "</MINUTES><SECONDS>" + seconds + "</SECONDS>"))))
        << degrees;
    DataSheetPosition position;
    ASSERT_TRUE(sheet.FindPoint("site0010")->GetPreferredPosition(position));
    EXPECT_NEAR(position.latitude, Radians(expected), kAngleTolerance) << degrees << " " << minutes;
  }
}

TEST(OpusSolutionReport, KeepsTheFirstPositionOfAFrameAndPrefersTheLastNadFrame) {
  CGpsDataSheet sheet;
  ASSERT_TRUE(sheet.Open(test::WriteFile(
      "frames.xml", WithPositions(Position("IGS08", "2009.0027", "59") + Position("NAD_83(CORS96)", "2002.0", "1")))));
  const CGpsDataSheetPoint& mark = *sheet.FindPoint("site0010");
  EXPECT_EQ(mark.GetPreferredKey(), "NAD_83(CORS96) 2002.0");
  EXPECT_NEAR(PositionOf(mark, "IGS08 2009.0027").latitude, Radians(40 + 30.0 / 60 + 15.53 / 3600), kAngleTolerance);
  EXPECT_NEAR(PositionOf(mark, "NAD_83(CORS96) 2002.0").latitude, Radians(40 + 1.0 / 3600), kAngleTolerance);
  EXPECT_NEAR(PositionOf(mark, "NAD_83(CORS96) 2002.0").longitude, Radians(-110), kAngleTolerance);
}

TEST(OpusSolutionReport, NamesTheMarkByTheObservationFileAndSplitsTheSolutionTime) {
  const struct {
    QByteArray rinex, time;
    QString name, date, clock;
  } cases[] = {
      {"site0010.09o", "2009-01-02T14:05:33", "site0010", "2009-01-02", "14:05:33"},
      {"C:\\gps\\base.day1.09o", "2009-01-02", "base.day1", "", "2009-01-02"},
      {"site0010", "T", "site0010", "", ""},
  };
  for (const auto& [rinex, time, name, date, clock] : cases) {
    QByteArray report = OpusReport();
    report.replace("site0010.09o", rinex).replace("2009-01-02T14:05:33", time);
    CGpsDataSheet sheet;
    ASSERT_TRUE(sheet.Open(test::WriteFile("named.xml", report))) << rinex.constData();
    ASSERT_EQ(sheet.GetPointNames(), QStringList{name});
    const QStringList properties = PropertiesOf(*sheet.FindPoint(name));
    EXPECT_EQ(properties[4], "DATE=" + date);
    EXPECT_EQ(properties[5], "TIME=" + clock);
  }
}

// The look for an element given twice went through every element of the report, one level a call: an element the
// report does not read, nested 300,000 deep, ran the program out of its stack.
TEST(OpusSolutionReport, AnElementNestedFarDeeperThanTheMarkIsNoHarm) {
  constexpr int kLevels = 300'000;
  QByteArray nested;
  for (int level = 0; level < kLevels; ++level) nested += "<NOTE>";
  for (int level = 0; level < kLevels; ++level) nested += "</NOTE>";
  CGpsDataSheet sheet;
  ASSERT_TRUE(sheet.Open(test::WriteFile("nested.xml", OpusReport().replace("<ORTHO_HGT", nested + "<ORTHO_HGT"))));
  EXPECT_EQ(sheet.GetPointNames(), QStringList{"site0010"});
}

TEST(OpusSolutionReport, RefusesCutDamagedAndIncompleteReports) {
  const QByteArray report = OpusReport();
  CGpsDataSheet sheet;
  test::Surveyor surveyor;
  // Cut in the middle, as a mail that did not arrive whole; and text that only names the report.
  for (const QByteArray& damaged :
       {report.left(report.size() / 2), QByteArray("NGS OPUS-RS SOLUTION REPORT\nno xml")}) {
    surveyor.ExpectMessage(kCannotParseAtLine);
    EXPECT_FALSE(sheet.Open(test::WriteFile("damaged.xml", damaged)));
  }
  EXPECT_EQ(sheet.GetKind(), DataSheetKind::OpusRapidStatic);

  // A report that parses but lacks what the surveyor must check is refused without a message.
  for (const char* missing :
       {"<EMAIL>crew@example.com</EMAIL>", "<ARP_HEIGHT>1.500</ARP_HEIGHT>", "<REF_FRAME>NAD_83(2011)</REF_FRAME>",
        "<SECONDS>15.5</SECONDS>", R"(<EL_HEIGHT UNIT="m">1600.512</EL_HEIGHT>)"}) {
    QByteArray incomplete = report;
    incomplete.replace(missing, "");
    ASSERT_NE(incomplete, report) << missing;
    EXPECT_FALSE(sheet.Open(test::WriteFile("incomplete.xml", incomplete))) << missing;
  }
  // A number that is not wholly one, or out of its range, is refused with the element that holds it.
  const struct {
    QByteArray from, to, message;
  } numbers[] = {
      {"<DEGREES>40</DEGREES>", "<DEGREES>40abc</DEGREES>", "LAT DEGREES \"40abc\" is not a number"},
      {"<MINUTES>30</MINUTES>", "<MINUTES>x</MINUTES>", "LAT MINUTES \"x\" is not a number"},
      {"<SECONDS>15.5</SECONDS>", "<SECONDS>nan</SECONDS>", "LAT SECONDS \"nan\" is not a number"},
      {"<SECONDS>15.5</SECONDS>", "<SECONDS>60</SECONDS>", "LAT SECONDS 60 is out of range"},
      {"<DEGREES>40</DEGREES>", "<DEGREES>91</DEGREES>", "LAT DEGREES 91 is out of range"},
      {"<DEGREES>254</DEGREES>", "<DEGREES>1e400</DEGREES>", "EAST_LONG DEGREES \"1e400\" is not a finite number"},
      {">1600.512<", ">1600,512<", "ELLIP_COORD EL_HEIGHT \"1600,512\" is not a number"},
      {">1600.512<", ">-200000<", "ELLIP_COORD EL_HEIGHT -200000 is out of range"},
  };
  for (const auto& [from, to, message] : numbers) {
    QByteArray bad = report;
    bad.replace(bad.indexOf(from), from.size(), to);
    surveyor.ExpectMessage(QString::fromUtf8(message));
    EXPECT_FALSE(sheet.Open(test::WriteFile("bad_number.xml", bad))) << to.constData();
  }
  // A height in feet is refused rather than taken as metres, and the surveyor is told why.
  QByteArray feet = report;
  feet.replace(R"(UNIT="m")", R"(UNIT="ft")");
  surveyor.ExpectMessage(
      "This OPUS report gives its heights in \"ft\", which this program does not read. Download the report again "
      "with heights in metres.");
  EXPECT_FALSE(sheet.Open(test::WriteFile("feet.xml", feet)));
  // An XML file that is another program's is no report.
  EXPECT_FALSE(
      sheet.Open(test::WriteFile("other.xml", "<?xml version=\"1.0\"?>\n<LandXML><OPUS_SOLUTIONS/></LandXML>")));
  EXPECT_FALSE(sheet.Open(test::WriteFile("elsewhere.xml", "<!-- <OPUS_SOLUTION -->\n<Report/>")));
}

TEST(ControlDataSheet, RecognisesAReportOnlyByTheHeadOfTheFile) {
  CGpsDataSheet sheet;
  const QByteArray report = OpusReport();
  const QByteArray body = report.mid(report.indexOf("<OPUS_SOLUTION>"));
  EXPECT_TRUE(sheet.Open(test::WriteFile("sixth.xml", QByteArray("<!-- -->\n").repeated(5) + body)));
  EXPECT_FALSE(sheet.Open(test::WriteFile("seventh.xml", QByteArray("<!-- -->\n").repeated(6) + body)));
  EXPECT_EQ(sheet.GetKind(), DataSheetKind::None);
  // The line that passes 1024 characters is still looked at; the one after it is not.
  const auto comment = [](int length) { return "<!--" + QByteArray(length - 7, ' ') + "-->\n"; };
  EXPECT_TRUE(sheet.Open(test::WriteFile("long.xml", comment(1020) + body)));
  EXPECT_FALSE(sheet.Open(test::WriteFile("longer.xml", comment(1025) + body)));
  EXPECT_TRUE(sheet.DetectKind("<OPUS_SOLUTION> NGS OPUS-RS SOLUTION REPORT"));
  EXPECT_EQ(sheet.GetKind(), DataSheetKind::OpusXml);
  for (const QString& path : {QString(), QDir::tempPath(), QDir::temp().filePath("absent.xml")}) {
    EXPECT_FALSE(sheet.Open(path)) << path.toStdString();
  }
  EXPECT_FALSE(sheet.Open(test::WriteFile("points.txt", "1,100.0,200.0,10.0,CP\n")));
}

TEST(ControlDataSheet, KeepsTheFirstPositionOfAKeyAndKnowsAVerticalOnlyMark) {
  CGpsDataSheetPoint mark("sheet.txt");
  EXPECT_TRUE(mark.AddPosition("NAD 83", {0.7, -1.8, 1600}));
  EXPECT_FALSE(mark.AddPosition("NAD 83", {0.1, 0.2, 0.3}));
  EXPECT_EQ(PositionOf(mark, "NAD 83"), (DataSheetPosition{0.7, -1.8, 1600}));
  EXPECT_FALSE(mark.SetPosition("WGS 84", {}));

  // An orthometric height with no preferred position, or one without an ellipsoid height, is vertical control alone.
  mark.SetOrthometricHeight(1617.5);
  EXPECT_TRUE(mark.HasOnlyOrthometricHeight());
  EXPECT_DOUBLE_EQ(mark.GetControlOrthometricHeight(), 1617.5);
  mark.SetPreferredKey("NAD 83");
  EXPECT_FALSE(mark.HasOnlyOrthometricHeight());
  EXPECT_FALSE(platform::IsSet(mark.GetControlOrthometricHeight()));
  EXPECT_TRUE(mark.SetPreferredPosition({0.7, -1.8, platform::kUnset}));
  EXPECT_TRUE(mark.HasOnlyOrthometricHeight());

  mark.Clear();
  QStringList keys{"left over"};
  mark.GetPositionKeys(keys);
  EXPECT_TRUE(keys.isEmpty());
  EXPECT_EQ(mark.GetPreferredKey(), "NAD 83");
  EXPECT_EQ(mark.GetSourcePath(), "sheet.txt");
  EXPECT_FALSE(mark.HasOnlyOrthometricHeight());
}

}  // namespace
}  // namespace corvane
