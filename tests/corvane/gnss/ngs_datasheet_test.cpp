/*
 * Writes small datasheets to files, opens them with CGpsDataSheet and checks which marks come out,
 * with their angles, heights and properties. Sheets() joins the sample texts, each under a header
 * line of its own, and most broken sheets are made by replacing a piece of kMesa. A sheet whose
 * control lines or ellipsoid height cannot be read loses its mark and the surveyor is told, while
 * the sheets around it are still read. The last test hands the parts of an angle straight to the
 * two DMS parsers, without a file.
 */
#include <numbers>

#include "corvane/gnss/gps_data_sheet.h"
#include "corvane/gnss/ngs_datasheet_reader.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// In radians: about 0.006 mm on the ground, far below the 0.01 second that the sheets print.
constexpr double kAngleTolerance = 1e-12;

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// Joins label and value in the order they are held, so that one comparison also catches a property
// that is extra, lacking or out of place.
QStringList PropertiesOf(const CGpsDataSheetPoint& point) {
  QStringList lines;
  for (const auto& [label, value] : point.GetProperties()) lines.append(label + "=" + value);
  return lines;
}

constexpr char kHeader[] = "1        National Geodetic Survey,   Retrieval Date = MARCH 3, 2026\n";

// Columns: the identifier from 1, the star of current control in 7, keywords from 9 and their values from 22.
constexpr char kMesa[] = R"( AA1234 ***********************************************************************
 AA1234  DESIGNATION -  MESA 1
 AA1234  PID         -  AA1234
 AA1234  STATE/COUNTY-  CO/BOULDER
 AA1234
 AA1234 *CURRENT SURVEY CONTROL
 AA1234* NAD 83(1986)- 40 30 15.5(N) 105 12 45.25(W)   ADJUSTED
 AA1234* NAVD 88 - 1617.5 (meters) 5306.8 (feet) ADJUSTED
 AA1234
 AA1234  ELLIP HEIGHT-    1600.51  (meters)        (02/10/07)   GPS OBS
 AA1234  HORZ ORDER  -  FIRST
 AA1234  VERT ORDER  -  FIRST     CLASS II
 AA1234  ELLP ORDER  -  FOURTH    CLASS I
 AA1234
 AA1234;                    North         East     Units Scale Factor Converg.
 AA1234;SPC CO N     -   457,398.123   924,128.456   MT  0.99991234   -0 40 11.2
 AA1234   ELLIP HEIGHT-   9999.99
 AA1234 SUPERSEDED * NAD 83(1986)- 41 00 00.0(N) 106 00 00.0(W)
)";

// Degrees and minutes are all zero here, so only the hemisphere letter can give the side: 36
// seconds south is -0.01 degrees, 18 seconds east is 0.005.
constexpr char kRidge[] = R"( BB5678 ***********************************************************************
 BB5678  DESIGNATION -  RIDGE
 BB5678* NAD 83(1986)- 00 00 36.0(S) 000 00 18.0(E)   ADJUSTED
 BB5678* NAVD 88 -
)";

// The mirror of kRidge, north and west, and without the row of asterisks, so the sheet begins
// straight at a line with its identifier.
constexpr char kRidge2[] = R"( DD3456  DESIGNATION -  RIDGE 2
 DD3456* NAD 83(1986)- 00 00 36.0(N) 000 00 18.0(W)   ADJUSTED
 DD3456* NAVD 88 -
)";

// Copies each text up to its terminating zero, so a caller's QByteArray need only live through the
// call.
QByteArray Sheets(std::initializer_list<const char*> sheets) {
  QByteArray file;
  for (const char* sheet : sheets) file += QByteArray(kHeader) + sheet;
  return file;
}

TEST(NgsDatasheet, ReadsTheMarkTheSurveyorChecksAndEverySheetOfTheFile) {
  CGpsDataSheet sheet;
  // The empty line ahead of the first header must not keep the file from being recognised as a
  // datasheet.
  const QString path = test::WriteFile("marks.txt", "\n" + Sheets({kMesa, kRidge}));
  ASSERT_TRUE(sheet.Open(path));
  EXPECT_EQ(sheet.GetKind(), DataSheetKind::NgsDatasheet);
  ASSERT_EQ(sheet.GetPointNames(), QStringList({"AA1234", "BB5678"}));

  const CGpsDataSheetPoint& mesa = *sheet.FindPoint("AA1234");
  EXPECT_EQ(mesa.GetDesignation(), "MESA 1");
  EXPECT_EQ(mesa.GetSourcePath(), path);
  // The key is the text between the star and the dash, with its leading space kept.
  EXPECT_EQ(mesa.GetPreferredKey(), " NAD 83(1986)");
  DataSheetPosition position;
  ASSERT_TRUE(mesa.GetPreferredPosition(position));
  // The decimal value is written out by hand as a check on the formula below. It is rounded to
  // seven places, up to 5e-8 degrees or 9e-10 radians off, hence the wider tolerance.
  EXPECT_NEAR(position.latitude, Radians(40.5043056), 1e-9);
  EXPECT_NEAR(position.latitude, Radians(40 + 30.0 / 60 + 15.5 / 3600), kAngleTolerance);
  // West is negative: 105 12 45.25(W) is about -105.2125694 degrees.
  EXPECT_NEAR(position.longitude, Radians(-(105 + 12.0 / 60 + 45.25 / 3600)), kAngleTolerance);
  EXPECT_DOUBLE_EQ(position.height, 1600.51);  // the misplaced heights below are not read
  // The figure in metres is taken, not the 5306.8 feet after it on the same line.
  EXPECT_DOUBLE_EQ(mesa.GetOrthometricHeight(), 1617.5);
  EXPECT_FALSE(mesa.HasOnlyOrthometricHeight());
  // Values keep their inner spaces, as in "FIRST     CLASS II". Lines such as STATE/COUNTY and SPC
  // give no property, and neither does the ellipsoid height, which belongs to the position.
  EXPECT_EQ(PropertiesOf(mesa), QStringList({"HORIZONTAL SOURCE=ADJUSTED", "VERTICAL DATUM=NAVD 88",
                                             "VERTICAL CONTROL=1617.5", "VERTICAL SOURCE=ADJUSTED", "HORZ ORDER=FIRST",
                                             "VERT ORDER=FIRST     CLASS II", "ELLP ORDER=FOURTH    CLASS I"}));

  // Just south of the equator and east of Greenwich; a vertical line without a height; no ellipsoid height.
  const CGpsDataSheetPoint& ridge = *sheet.FindPoint("BB5678");
  // The variable still holds MESA 1 with its height of 1600.51, so the unset height below also
  // shows that the call overwrites every part.
  ASSERT_TRUE(ridge.GetPreferredPosition(position));
  EXPECT_NEAR(position.latitude, Radians(-0.01), kAngleTolerance);
  EXPECT_NEAR(position.longitude, Radians(0.005), kAngleTolerance);
  EXPECT_FALSE(platform::IsSet(position.height));
  EXPECT_FALSE(platform::IsSet(ridge.GetOrthometricHeight()));
  // A vertical line that ends at its dash still names its datum, but gives no VERTICAL CONTROL or
  // VERTICAL SOURCE, not even an empty one.
  EXPECT_EQ(PropertiesOf(ridge), QStringList({"HORIZONTAL SOURCE=ADJUSTED", "VERTICAL DATUM=NAVD 88"}));
}

// Opens each broken sheet twice, alone and between two good ones, since the result of Open depends
// on whether any mark is left.
TEST(NgsDatasheet, DropsTheMarkOfABrokenSheetAndKeepsTheOthers) {
  const QByteArray mesa(kMesa);
  // Blanking the star turns the vertical line into an ordinary one, so no second control line
  // follows the horizontal one.
  QByteArray noVertical = mesa;
  noVertical.replace(" AA1234* NAVD 88", " AA1234  NAVD 88");
  // Puts a further starred line in place of the bare identifier line that stands between the
  // control and the ellipsoid height.
  QByteArray thirdStar = mesa;
  thirdStar.replace(" AA1234\n AA1234  ELLIP", " AA1234* NAD 83(2011) ELLIP HT- 1600.5\n AA1234  ELLIP");
  // A replacement whose pattern is not found leaves the sheet whole. Open then succeeds and the
  // case fails, so a change to kMesa cannot quietly empty a case.
  const struct {
    const char* fault;
    QByteArray broken;
  } cases[] = {
      {"no vertical line after the horizontal one", noVertical},
      {"a third starred line without a position", thirdStar},
      {"a hemisphere that is no letter of its axis", QByteArray(mesa).replace("(N)", "(E)")},
      {"a latitude past the pole", QByteArray(mesa).replace(" 40 30 15.5", " 91 30 15.5")},
      // A minus and a hemisphere letter say the side twice: "-40 30 15.5(S)" was read in the north, and with "(N)"
      // in the south.
      {"a latitude signed as well as given its hemisphere", QByteArray(mesa).replace(" 40 30 15.5", " -40 30 15.5")},
      {"a southern latitude signed twice", QByteArray(mesa).replace(" 40 30 15.5(N)", " -40 30 15.5(S)")},
      {"a longitude signed as well as given its side", QByteArray(mesa).replace("105 12 45.25", "-0 12 45.25")},
      {"minutes past 60", QByteArray(mesa).replace("105 12 45.25", "105 61 45.25")},
      {"a longitude of two words", QByteArray(mesa).replace("105 12 45.25", "105 12")},
      {"a position cut short", QByteArray(mesa).replace("(W)   ADJUSTED", "")},
      {"a vertical line missing its words in feet", QByteArray(mesa).replace("5306.8 (feet) ADJUSTED", "")},
      {"an ellipsoid height without a value",
       QByteArray(mesa).replace("   1600.51  (meters)        (02/10/07)   GPS OBS", "")},
      {"an ellipsoid height that is no number",
       QByteArray(mesa).replace("   1600.51  (meters)", "   1600.5l  (meters)")},
      {"an orthometric height that is no number", QByteArray(mesa).replace("- 1617.5 (meters)", "- inf (meters)")},
      {"an orthometric height beyond the earth", QByteArray(mesa).replace("- 1617.5 (meters)", "- 1e300 (meters)")},
      // A height in another unit than the metres it is read in.
      {"an ellipsoid height in feet", QByteArray(mesa).replace("1600.51  (meters)", "5250.98  (feet)")},
      {"an orthometric height in feet before the metres",
       QByteArray(mesa).replace("1617.5 (meters) 5306.8 (feet)", "5306.8 (feet) 1617.5 (meters)")},
      {"an ellipsoid height beyond the earth", QByteArray(mesa).replace("   1600.51  (meters)", "   -2e5  (meters)")},
      {"an ellipsoid height given twice", mesa + " AA1234  ELLIP HEIGHT-    1700.51  (meters)\n"},
      {"a horizontal line that ends the sheet", mesa.left(mesa.indexOf(" AA1234* NAVD"))},
  };
  // Each time the surveyor is told which mark is left out.
  const QString leftOut =
      "These marks of the datasheet are left out, as a position or height of theirs cannot be read: AA1234. Download "
      "their sheets again.";
  for (const auto& [fault, broken] : cases) {
    test::Surveyor surveyor;
    CGpsDataSheet sheet;
    // Announced before Open, because the message comes up while Open runs; the second Open needs
    // its own announcement.
    surveyor.ExpectMessage(leftOut);
    // The only mark is dropped, so nothing is left to use and Open fails.
    EXPECT_FALSE(sheet.Open(test::WriteFile("broken.txt", Sheets({broken.constData()})))) << fault;
    surveyor.ExpectMessage(leftOut);
    // Two marks remain, so Open succeeds although the same message is given.
    EXPECT_TRUE(sheet.Open(test::WriteFile("mixed.txt", Sheets({kRidge, broken.constData(), kRidge2})))) << fault;
    // The same object was opened before, so the exact list also shows that nothing of the earlier
    // file stays, and that the sheet after the broken one is read.
    EXPECT_EQ(sheet.GetPointNames(), QStringList({"BB5678", "DD3456"})) << fault;
    DataSheetPosition ridge;
    ASSERT_TRUE(sheet.FindPoint("BB5678")->GetPreferredPosition(ridge)) << fault;
    // The mark ahead of the broken sheet keeps its own position; nothing of the broken one is
    // written over it.
    EXPECT_NEAR(ridge.latitude, Radians(-0.01), kAngleTolerance) << fault;
  }
}

TEST(NgsDatasheet, PassesOverTheRestOfADroppedSheetAndReadsTheSheetsAfterIt) {
  // The first sheet breaks on its horizontal line: its vertical line and height must not reach another mark.
  const QByteArray file = QByteArray(kHeader) + " AA1234 ****\n AA1234* NAD 83(1986)- 40 30 15.5(N)\n" +
                          " AA1234* NAVD 88 - 1617.5 (meters) 5306.8 (feet) ADJUSTED\n" +
                          " AA1234  ELLIP HEIGHT-    1600.51\n" + kHeader + kRidge;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(
      "These marks of the datasheet are left out, as a position or height of theirs cannot be read: AA1234. Download "
      "their sheets again.");
  CGpsDataSheet sheet;
  ASSERT_TRUE(sheet.Open(test::WriteFile("first_broken.txt", file)));
  ASSERT_EQ(sheet.GetPointNames(), QStringList{"BB5678"});
  const CGpsDataSheetPoint& ridge = *sheet.FindPoint("BB5678");
  DataSheetPosition position;
  ASSERT_TRUE(ridge.GetPreferredPosition(position));
  // The second sheet gives neither height, so a value here or in the next line could only have
  // come from the dropped sheet.
  EXPECT_FALSE(platform::IsSet(position.height));
  EXPECT_FALSE(platform::IsSet(ridge.GetOrthometricHeight()));

  // An ellipsoid height before the control has no position to go to; a header with nothing after it is no sheet.
  EXPECT_TRUE(sheet.Open(test::WriteFile(
      "early.txt", QByteArray(kHeader) + " CC9012\n CC9012  ELLIP HEIGHT-    1600.51\n" +
                       " CC9012* NAD 83(1986)- 40 30 15.5(N) 105 12 45.25(W)   ADJUSTED\n CC9012* NAVD 88 -\n")));
  // The early height is passed over without costing the mark: its position is read, with the
  // height left unset.
  ASSERT_TRUE(sheet.FindPoint("CC9012")->GetPreferredPosition(position));
  EXPECT_FALSE(platform::IsSet(position.height));
  EXPECT_FALSE(sheet.Open(test::WriteFile("header.txt", kHeader)));
  // A line of spaces alone counts as nothing after the header.
  EXPECT_FALSE(sheet.Open(test::WriteFile("blank.txt", QByteArray(kHeader) + "   \n")));
}

// Gives the same three parts to both parsers, as their limits differ: 180 degrees is a longitude
// but no latitude. Minutes and seconds may be 60 and carry over, so 89 60 0 is the pole itself.
TEST(NgsDatasheet, ChecksTheRangeOfEachPartOfAnAngle) {
  const struct {
    // Kept as text, so that signs, empty parts and words such as "nan" reach the parsers as a
    // sheet would give them.
    const char* degrees;
    const char* minutes;
    const char* seconds;
    bool latitudeRead;
    // In degrees, and compared only when the parse should succeed. The minus of "-0" must survive
    // a zero: -0 30 0 is -0.5.
    double latitude;
    bool longitudeRead;
    // In degrees, brought back past the half turn: 180 0 1 becomes -(180 - 1/3600), and 360 60 60
    // adds up to 361 1/60 and becomes 1 1/60. Exactly 180 stays positive.
    double longitude;
  } cases[] = {
      {"90", "0", "0", true, 90, true, 90},
      {"-90", "0", "0", true, -90, false, 0},
      {"-0", "30", "0", true, -0.5, true, 0.5},
      {"90", "0", "0.1", false, 0, true, 90 + 0.1 / 3600},  // past the pole, though each part is in range
      {"89", "60", "0", true, 90, true, 90},
      {"180", "0", "0", false, 0, true, 180},
      {"180", "0", "1", false, 0, true, -(180 - 1.0 / 3600)},
      {"360", "60", "60", false, 0, true, 1 + 1.0 / 60},
      {"359", "60", "60", false, 0, true, 1.0 / 60},
      {"10", "-1", "0", false, 0, false, 0},
      // Each part is wholly a number, where it was read as its leading number or 0.
      {"N", "", "", false, 0, false, 0},
      {"40x", "30", "0", false, 0, false, 0},
      {"40", "30", "nan", false, 0, false, 0},
      {"1e400", "0", "0", false, 0, false, 0},
      {"40", "3,5", "0", false, 0, false, 0},
  };
  for (const auto& [degrees, minutes, seconds, latitudeRead, latitude, longitudeRead, longitude] : cases) {
    double radians = 0;
    EXPECT_EQ(ParseLatitudeDms(degrees, minutes, seconds, radians), latitudeRead) << degrees << " " << seconds;
    if (latitudeRead) EXPECT_NEAR(radians, Radians(latitude), kAngleTolerance) << degrees;
    // Writes to the same variable as the latitude, which therefore has to be compared before this
    // call.
    EXPECT_EQ(ParseLongitudeDms(degrees, minutes, seconds, radians), longitudeRead) << degrees << " " << seconds;
    if (longitudeRead) EXPECT_NEAR(radians, Radians(longitude), kAngleTolerance) << degrees << " " << seconds;
  }
}

}  // namespace
}  // namespace corvane
