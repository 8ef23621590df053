/*
 * Checks with GoogleTest an importer that loads an XML definition and uses it to turn text files
 * into the points and lines of a job. The helpers at the top build the XML, write it to disk and
 * load it, either for a usable definition or for the text of its refusal. From there the tests
 * enter at three depths: the loaded settings, the fields and records read from lines in memory,
 * and Import, which fills a JobBuilder and returns a summary. Reader tests see a refused record by
 * its absent name, while Import tests compare the whole summary, so a changed wording breaks them.
 * The files give north before east, but locations are compared as east, north, elevation.
 */
#include <map>
#include <numbers>

#include "corvane/exchange/custom_import_definition.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "platform/unset.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

// Converts the degrees written in the test texts to the radians in which GetAngle and geodetic
// positions are compared.
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Puts body before the Fields element and fields inside it. Neither is escaped, so both must be
// well-formed markup. The default fields give a name, a north and an east, enough for the loader
// to accept a point definition, even one of fixed format whose columns a test does not read.
QString Definition(const QString& body, const QString& fields =
                                            "<PointName><CSVField>1</CSVField></PointName>"
                                            "<Northing><CSVField>2</CSVField></Northing>"
                                            "<Easting><CSVField>3</CSVField></Easting>") {
  return "<?xml version=\"1.0\"?><ImportFormat><FileSpecification>*.txt;*.csv</FileSpecification>" + body + "<Fields>" +
         fields + "</Fields></ImportFormat>";
}

// A load that fails is reported with the importer's own message, but does not end the test: EXPECT
// is used because ASSERT needs a function that returns void. The caller then goes on with whatever
// the definition holds.
CIXLCustomImporter Load(const QString& xml) {
  CIXLCustomImporter definition;
  QString error;
  EXPECT_TRUE(definition.LoadDefinition(test::WriteFile("def.ixl", xml.toUtf8()), error)) << error.toStdString();
  return definition;
}

// The counterpart of Load: the definition must be refused, and the text set by the refusal is
// handed back for comparison. If it loads after all, the failure is reported here and the caller
// compares whatever error holds.
QString LoadError(const QString& xml) {
  CIXLCustomImporter definition;
  QString error;
  EXPECT_FALSE(definition.LoadDefinition(test::WriteFile("bad.ixl", xml.toUtf8()), error));
  return error;
}

// Reads until the reader gives an empty optional, which means the end of the lines. A record that
// is passed over does not end the loop and leaves no entry, so a test notices it by the gap in the
// result.
std::vector<CustomImportPoint> ReadAll(const CIXLCustomImporter& definition, const QStringList& lines) {
  CustomRecordReader reader(definition, lines);
  std::vector<CustomImportPoint> points;
  while (auto point = reader.ReadNextPointRecord()) points.push_back(*point);
  return points;
}

// Keeps the order in which the records were read, so comparing the names checks order and number
// as well.
QStringList NamesOf(const std::vector<CustomImportPoint>& points) {
  QStringList names;
  for (const CustomImportPoint& point : points) names.append(point.name);
  return names;
}

TEST(CustomImportDefinition, TakesDefaultsAndRefusesWhatIsMissing) {
  // The format is recognised in lower case and between blanks: " csv " gives CommaDelimited. No
  // other setting is given, so the checks below pin the defaults: points, a comma, angles in
  // degrees, minutes and seconds, and no header.
  const CIXLCustomImporter plain = Load(Definition("<FormatType> csv </FormatType>"));
  EXPECT_EQ(plain.GetFormatType(), IxlFormat::CommaDelimited);
  EXPECT_EQ(plain.GetEntityType(), IxlEntity::Point);
  EXPECT_EQ(plain.GetDelimiter(), ",");
  EXPECT_TRUE(plain.HasDmsAngles());
  EXPECT_EQ(plain.GetHeaderLinesToSkip(), 0);
  // One text is split at its semicolon into two patterns.
  EXPECT_EQ(plain.GetFileSpecification(), QStringList({"*.txt", "*.csv"}));

  // "Tab" is a keyword that stands for the tab character, and its case matters: "tab" is taken as
  // a delimiter of three letters. A delimiter of one blank must also survive loading, so this
  // element cannot be trimmed as FormatType is.
  EXPECT_EQ(Load(Definition("<FormatType>Delimited</FormatType><Delimiter>Tab</Delimiter>")).GetDelimiter(), "\t");
  EXPECT_EQ(Load(Definition("<FormatType>Delimited</FormatType><Delimiter>tab</Delimiter>")).GetDelimiter(), "tab");
  EXPECT_EQ(Load(Definition("<FormatType>Delimited</FormatType><Delimiter> </Delimiter>")).GetDelimiter(), " ");

  const CIXLCustomImporter fixed = Load(Definition("<FormatType>Fixed</FormatType>",
                                                   "<PointName><Component><StartColumn>1</StartColumn>"
                                                   "<Length>4</Length></Component><Component><Line>3</Line>"
                                                   "<Prefix> </Prefix></Component></PointName>"
                                                   "<Elevation><StartColumn>5</StartColumn></Elevation>"));
  // ASSERT, because the next line indexes the second component.
  ASSERT_EQ(fixed.Field(IxlField::PointName)->Components().size(), 2u);
  EXPECT_EQ(fixed.Field(IxlField::PointName)->Components()[1].prefix, " ");
  // Columns are counted from 1 in the definition and from 0 in the component, so column 5 is held
  // as 4.
  EXPECT_EQ(fixed.Field(IxlField::Elevation)->Components()[0].startColumn, 4);
  // The number of lines in a record is not written anywhere: it follows from the highest Line that
  // a field names, here the 3 of the second name component.
  EXPECT_EQ(fixed.GetLinesPerRecord(), 3);

  // The element is present, but between its semicolons stands no pattern, which is refused as if
  // it were absent.
  EXPECT_EQ(LoadError("<ImportFormat><FileSpecification>;;</FileSpecification></ImportFormat>"),
            "The element <FileSpecification> of the import definition is missing or wrong.");
  EXPECT_EQ(LoadError(Definition("<FormatType>Other</FormatType>")),
            "The element <FormatType> of the import definition has a value that is not known.");
  // A latitude and a longitude without a height beside them do not count as coordinates. A name
  // with an elevation alone does, and other tests below load such definitions.
  EXPECT_EQ(LoadError(Definition("<FormatType>CSV</FormatType>", "<PointName/><WGS84Latitude/><WGS84Longitude/>")),
            "The import definition gives no coordinates.");
  // An azimuth with a distance counts as a way to the end of a line, which is of no use without a
  // point to start from.
  EXPECT_EQ(LoadError(Definition("<FormatType>CSV</FormatType><EntityType>Line</EntityType>",
                                 "<LineName/><Azimuth/><Distance/>")),
            "The import definition gives a line an end but no start point.");
  // The start point is demanded just where an end is given: a definition with the line's name
  // alone loads.
  EXPECT_TRUE(
      Load(Definition("<FormatType>CSV</FormatType><EntityType>Line</EntityType>", "<LineName/>")).GetEntityType() ==
      IxlEntity::Line);
  // Only the beginning is compared, up to the line number; what follows the colon is left open.
  EXPECT_TRUE(LoadError("<ImportFormat>").startsWith("The import definition is not well formed (line 1): "));
  // The second Northing names another column than the first. It is refused all the same, instead
  // of one of them winning silently.
  EXPECT_EQ(LoadError(Definition("<FormatType>CSV</FormatType>",
                                 "<PointName><CSVField>1</CSVField></PointName>"
                                 "<Northing><CSVField>2</CSVField></Northing><Easting><CSVField>3</CSVField></Easting>"
                                 "<Northing><CSVField>4</CSVField></Northing>")),
            "The import definition gives the field <Northing> twice. Keep the one that is meant and delete the other.");

  // Despite its name, folder holds the path of the file; QFileInfo takes the directory out of it
  // below. The second file is well-formed XML without a file specification, so it is left out of
  // the result and does not stop the good one from loading.
  const QString folder = test::WriteFile("IXL/good.ixl", Definition("<FormatType>CSV</FormatType>").toUtf8());
  test::WriteFile("IXL/bad.ixl", "<ImportFormat/>");
  EXPECT_EQ(LoadImportDefinitions(QFileInfo(folder).path()).size(), 1u);
}

// A definition parted by the comma that it reads as the decimal separator stored "P1,5000,5,1000,25" at a north of 5000
// and an east of 5, without a word. A delimiter that holds the separator among other characters cuts no number.
TEST(CustomImportDefinition, RefusesADelimiterThatIsItsDecimalSeparator) {
  // The parameters come in the other order than the placeholders: comma fills %1 and delimiter
  // fills %2.
  const auto body = [](const char* delimiter, const char* comma) {
    return Definition(QString("<FormatType>Delimited</FormatType><CommaAsDecimalSeparator>%1</CommaAsDecimalSeparator>"
                              "<Delimiter>%2</Delimiter>")
                          .arg(comma, delimiter));
  };
  const QString refusal =
      "The import definition parts its fields by \"%1\", which it also reads as the decimal separator, so that every "
      "number with decimals would be cut in two. Give the definition another Delimiter, or correct "
      "CommaAsDecimalSeparator.";
  EXPECT_EQ(LoadError(body(",", "Yes")), refusal.arg(","));
  EXPECT_EQ(LoadError(body(".", "No")), refusal.arg("."));
  // The same two characters are accepted once their roles differ: a comma delimiter goes with a
  // decimal point, and a point delimiter with a decimal comma.
  EXPECT_EQ(Load(body(";", "Yes")).GetDelimiter(), ";");
  EXPECT_EQ(Load(body(",", "No")).GetDelimiter(), ",");
  EXPECT_EQ(Load(body(".", "Yes")).GetDelimiter(), ".");
  // The delimiter is the three characters blank, comma, blank. The line therefore splits into
  // "P1", "5000,5" and "1000,25", and the commas inside the numbers stay to be read as decimals.
  const std::vector<CustomImportPoint> spaced = ReadAll(Load(body(" , ", "Yes")), {"P1 , 5000,5 , 1000,25"});
  ASSERT_EQ(spaced.size(), 1u);
  EXPECT_DOUBLE_EQ(spaced[0].location.y, 5000.5);
  EXPECT_DOUBLE_EQ(spaced[0].location.x, 1000.25);
}

TEST(CustomImportReader, TakesFieldsOutOfLines) {
  const CIXLCustomImporter csv = Load(Definition("<FormatType>CSV</FormatType>"));
  // Fields are numbered from 1. Members of the component that are not named keep their defaults,
  // so just the delimited field is tested.
  const auto field = [&](const QString& line, int number) {
    return CIXLMatch::ExtractComponent(line, {.delimitedField = number}, csv);
  };
  // An empty field between two delimiters is empty text, but an empty field at the end of the line
  // counts as absent, like one beyond the end. The difference matters to callers: empty text can
  // be a value left out, while nullopt says the line has no such field.
  EXPECT_EQ(field("A,,C", 2), "");
  EXPECT_EQ(field("A,B,", 3), std::nullopt);
  EXPECT_EQ(field("A,B", 4), std::nullopt);
  // Number 0 means that no field is chosen, which gives empty text and not a failure.
  EXPECT_EQ(field("A,B", 0), "");

  const CIXLCustomImporter fixed = Load(Definition("<FormatType>Fixed</FormatType>"));
  // A line of 32 characters has indexes 0 to 31, so a start of 30 with a length of 10 has just two
  // characters left to take, and a start of 40 has none. Both are cut to the line without a
  // failure.
  const QString line(32, u'x');
  // Read as the lowest integer, a column far below 1 made the column before it overflow.
  for (const char* column : {"0", "-5", "-2147483648", "-99999999999"}) {
    // The elevation is there because a point definition without any coordinate would not load. The
    // last column in the list does not fit in 32 bits, so the loader has to cope with a value it
    // cannot hold.
    const CIXLCustomImporter below =
        Load(Definition("<FormatType>Fixed</FormatType>",
                        QString("<PointName><StartColumn>%1</StartColumn><Length>4</Length></PointName>"
                                "<Elevation><StartColumn>5</StartColumn><Length>4</Length></Elevation>")
                            .arg(column)));
    // The definition still loads, and the field reads as empty instead of taking the first four
    // characters of the line.
    EXPECT_EQ(below.Field(IxlField::PointName)->GetText({line}, below), "") << column;
  }
  EXPECT_EQ(CIXLMatch::ExtractComponent(line, {.startColumn = 30, .length = 10}, fixed), "xx");
  EXPECT_EQ(CIXLMatch::ExtractComponent(line, {.startColumn = 40, .length = 10}, fixed), "");

  // With a decimal comma the fields are parted by semicolons.
  const CIXLCustomImporter comma =
      Load(Definition("<FormatType>CSV</FormatType><CommaAsDecimalSeparator>yes</CommaAsDecimalSeparator>",
                      "<PointName><CSVField>1</CSVField></PointName><Elevation><CSVField>2</CSVField>"
                      "<NullValue>-</NullValue></Elevation><WGS84Latitude><CSVField>3</CSVField></WGS84Latitude>"));
  // A reference into comma, which must outlive it. The same holds for latitude below.
  const CIXLMatch& elevation = *comma.Field(IxlField::Elevation);
  EXPECT_EQ(elevation.GetNumber({"P;1,5"}, comma), 1.5);
  for (const char* text : {"P;abc", "P;12,5ft", "P;nan", "P;inf", "P;1e400", "P;1,5,5", "P;\"5000,5\"", "P;1e308",
                           "P;-1e308", "P;-1e11"}) {
    // The entire field has to be a number: trailing letters, a second decimal comma and quotation
    // marks are refused. So are finite values of a size no coordinate has, such as -1e11, and not
    // just those a double cannot hold.
    EXPECT_EQ(elevation.GetNumber({text}, comma), std::nullopt) << text;
  }
  // Three results must be kept apart. An empty last field gives nullopt, which fails the record;
  // the definition's null value "-" gives kUnset, which means that no value was measured; and a
  // whole number needs no decimal comma.
  EXPECT_EQ(elevation.GetNumber({"P;"}, comma), std::nullopt);
  EXPECT_EQ(elevation.GetNumber({"P;-"}, comma), kUnset);
  EXPECT_EQ(elevation.GetNumber({"P;1"}, comma), 1);

  const CIXLMatch& latitude = *comma.Field(IxlField::Wgs84Latitude);
  // Puts the text into field 3, the one the latitude reads, behind a name and an elevation.
  const auto dms = [&](const QString& text) { return latitude.GetAngle({"P;1;" + text}, comma); };
  // 45 degrees, 30/60 and 15/3600 add up to 45.504167 degrees, which is then turned into radians.
  EXPECT_NEAR(dms("45°30'15\"").value(), (45 + 30 / 60.0 + 15 / 3600.0) * kRadiansPerDegree, 1e-12);
  EXPECT_NEAR(dms("45°").value(), 45 * kRadiansPerDegree, 1e-12);
  EXPECT_NEAR(dms("30'15\"").value(), (30 / 60.0 + 15 / 3600.0) * kRadiansPerDegree, 1e-12);
  // Without a minute sign the seconds are read from the start of the text, as older definitions expect.
  EXPECT_NEAR(dms("12°30\"").value(), (12 + 12 / 3600.0) * kRadiansPerDegree, 1e-12);
  // The sign belongs to the whole angle: -45°30' is -45.5 degrees, not -45 plus a half, which
  // would be -44.5.
  EXPECT_NEAR(dms("-45°30'").value(), -45.5 * kRadiansPerDegree, 1e-12);
  // The parts must stand in the order degrees, minutes, seconds.
  EXPECT_EQ(dms("30'45°"), std::nullopt);
  // A sign before the minutes or the seconds, and what follows the last sign, belong to no part: "45°-30'" was read as
  // 45° 30', and "45°30'15" without its second sign as 45° 30'.
  for (const char* text : {"45°99'", "45°30'60\"", "45x°", "45°3O'", "45°-30'", "45°+30'", "45°30'-15\"", "45°30'15",
                           "45°30'15\"5", "45°30'15\"\"", "-45°"}) {
    // The last text of the list is the valid one and shows that a sign before the degrees is
    // accepted. The string_view makes the comparison one of characters; two plain char pointers
    // would be compared by address. Among the others are 99 minutes, 60 seconds and a letter O in
    // place of a zero.
    EXPECT_EQ(dms(text), text == std::string_view("-45°") ? std::optional(-45 * kRadiansPerDegree) : std::nullopt)
        << text;
  }
  // A plain decimal number has no degree sign, so a definition that reads degrees, minutes and
  // seconds refuses it.
  EXPECT_EQ(dms("45,5"), std::nullopt);
}

TEST(CustomImportReader, AFixedFieldTakesItsImpliedDecimalPlaces) {
  // The name takes columns 1 to 4, the north 5 to 12, the east 13 to 20 and the elevation 21 to
  // 28.
  const CIXLCustomImporter fixed =
      Load(Definition("<FormatType>Fixed</FormatType>",
                      "<PointName><StartColumn>1</StartColumn><Length>4</Length></PointName>"
                      "<Northing><StartColumn>5</StartColumn><Length>8</Length>"
                      "<ImpliedDecimalPlaces>3</ImpliedDecimalPlaces></Northing>"
                      "<Easting><StartColumn>13</StartColumn><Length>8</Length></Easting>"
                      "<Elevation><StartColumn>21</StartColumn><Length>8</Length>"
                      "<ImpliedDecimalPlaces>40</ImpliedDecimalPlaces></Elevation>"));
  const CIXLMatch& northing = *fixed.Field(IxlField::Northing);
  // The implied places apply to bare digits: 01234567 with 3 places is 1234.567, and the sign is
  // kept. A number with its own decimal point or exponent is taken as written, so 5000.250 and 1e3
  // are not divided by 1000. A line that ends before the field gives kUnset, while text that is no
  // number gives nullopt.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"P1  01234567", 1234.567}, {"P1   -123456", -123.456},     {"P1        12", 0.012}, {"P1  +0000005", 0.005},
      {"P1  5000.250", 5000.25},  {"P1  nan     ", std::nullopt}, {"P1", kUnset},          {"P1  1e3     ", 1000},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(northing.GetNumber({line}, fixed), expected) << line;
  // Not more places than a double holds digits.
  EXPECT_EQ(fixed.Field(IxlField::Elevation)->GetNumber({"P1  1       2       123"}, fixed), std::nullopt);
  // The first line ends at column 20, before the elevation, so its point is kept without one. The
  // second has digits in the elevation columns, where 40 implied places cannot be applied, and
  // that fails the whole record.
  EXPECT_EQ(NamesOf(ReadAll(fixed, {"P1  01234567 5000.25", "P2  01234567 5000.25 123"})), QStringList({"P1"}));
}

// A number stands in its fixed columns with the blanks that fill them: a field of blanks alone, as a point without an
// elevation leaves it, passed the point over, and the null value among blanks was stored as an elevation of -9999 m.
TEST(CustomImportRun, AFieldOfBlanksOrOfItsNullValueAmongBlanksHoldsNoNumber) {
  const QString elevation = "<NullValue>-9999</NullValue>";
  // The same four points are given once in fixed columns and once by commas, so that both ways of
  // reading are held to one rule. P2 has blanks for its elevation, P3 the null value after blanks
  // and P4 the null value before them.
  const struct {
    QString format;
    QString fields;
    const char* file;
  } cases[] = {
      {"<FormatType>Fixed</FormatType>",
       "<PointName><StartColumn>1</StartColumn><Length>6</Length></PointName>"
       "<Northing><StartColumn>7</StartColumn><Length>10</Length></Northing>"
       "<Easting><StartColumn>17</StartColumn><Length>10</Length></Easting>"
       "<Elevation><StartColumn>27</StartColumn><Length>8</Length>" +
           elevation + "</Elevation>",
       "P1      5000.000  2000.000  101.250\r\n"
       "P2      5001.000  2001.000        \r\n"
       "P3      5002.000  2002.000   -9999\r\n"
       "P4      5003.000  2003.000-9999   \r\n"},
      {"<FormatType>CSV</FormatType>",
       "<PointName><CSVField>1</CSVField></PointName><Northing><CSVField>2</CSVField></Northing>"
       "<Easting><CSVField>3</CSVField></Easting><Elevation><CSVField>4</CSVField>" +
           elevation + "</Elevation>",
       "P1,5000,2000,101.25\r\nP2,5001,2001,  \r\nP3,5002,2002, -9999\r\nP4,5003,2003,-9999 \r\n"},
  };
  for (const auto& [format, fields, file] : cases) {
    SCOPED_TRACE(format.toStdString());
    JobBuilder job;
    const CIXLCustomImporter definition = Load(Definition(format, fields));
    const auto summary =
        definition.Import(job, test::WriteFile("levels.txt", file), job.GetLayerDatabase().GetDefaultLayerId(), {});
    ASSERT_TRUE(summary);
    // All four must be stored: a missing elevation is no reason to lose a point.
    EXPECT_EQ(*summary, QStringList({"File: levels.txt", "Points stored: 4"}));
    EXPECT_THAT(job.Point("P1").GetGridLocation(), IsAt({2000, 5000, 101.25}));
    for (const char* name : {"P2", "P3", "P4"}) {
      // Checked beside the elevation, because a point that lost its position too would pass the
      // next check alone.
      EXPECT_TRUE(job.Point(name).HasHorizontal()) << name;
      EXPECT_FALSE(job.Point(name).HasElevation()) << name;
    }
  }
}

TEST(CustomImportReader, ALatitudePast90OrALongitudePast360PassesTheRecordOver) {
  const QString fields =
      "<PointName><CSVField>1</CSVField></PointName><WGS84Latitude><CSVField>2</CSVField></WGS84Latitude>"
      "<WGS84Longitude><CSVField>3</CSVField></WGS84Longitude><WGS84Height><CSVField>4</CSVField></WGS84Height>";
  // The limits themselves are allowed: N and S lie on 90, -180, -90 and 360. Longitudes are thus
  // accepted both from -180 to 180 and from 0 to 360. A to D each step over one limit, and E has a
  // valid position with a height too large to be one.
  const CIXLCustomImporter degrees =
      Load(Definition("<FormatType>CSV</FormatType><LatLongFormat>DecimalDegrees</LatLongFormat>", fields));
  EXPECT_EQ(NamesOf(ReadAll(degrees, {"N,90,-180,1", "S,-90,360,1", "A,91,0,1", "B,-90.5,0,1", "C,0,720,1",
                                      "D,0,-180.5,1", "E,0,0,1e308"})),
            QStringList({"N", "S"}));
  // The same limits have to hold when angles are read as degrees, minutes and seconds, which is
  // another way through the code: F has a latitude of 400 degrees and G a longitude of 400.
  const CIXLCustomImporter dms = Load(Definition("<FormatType>CSV</FormatType>", fields));
  EXPECT_EQ(
      NamesOf(ReadAll(dms, {"N,45°00'00\",10°00'00\",1", "F,400°00'00\",10°00'00\",1", "G,45°00'00\",400°00'00\",1"})),
      QStringList({"N"}));
}

// A description holding a NUL or an escape was stored as it stood; the record is passed over and counted as one not
// imported, as a record whose number is none is.
TEST(CustomImportReader, ADescriptionHoldingAControlCharacterPassesTheRecordOver) {
  // A tab is the control character that stays allowed, as record A shows. The NUL of record B is
  // appended as a QChar because a string literal would end there.
  const CIXLCustomImporter definition = Load(Definition("<FormatType>CSV</FormatType>",
                                                        "<PointName><CSVField>1</CSVField></PointName>"
                                                        "<Northing><CSVField>2</CSVField></Northing>"
                                                        "<Easting><CSVField>3</CSVField></Easting>"
                                                        "<Description1><CSVField>4</CSVField></Description1>"));
  const std::vector<CustomImportPoint> points =
      ReadAll(definition, {"A,1,2,Peg\tkerb", QString("B,1,2,Pe") + QChar(0) + "g", "C,1,2,\x1b[31mRed", "D,1,2,Nail"});
  EXPECT_EQ(NamesOf(points), QStringList({"A", "D"}));
  EXPECT_EQ(points.at(0).description, "Peg\tkerb");
}

TEST(CustomImportReader, FindsTheRecordsAmongTheLines) {
  // Match picks the lines that begin a record, by the start of the field's text: "P" matches "P1".
  // Omit takes lines out, and its count includes the omitting line itself.
  const CIXLCustomImporter matched = Load(
      Definition("<FormatType>CSV</FormatType><Match><CSVField>1</CSVField><Text>P</Text></Match>"
                 "<Omit><CSVField>1</CSVField><Text>SKIP</Text><NumberOfLinesToOmit>3</NumberOfLinesToOmit></Omit>"
                 "<Omit><CSVField>1</CSVField><Text>ONE</Text><NumberOfLinesToOmit>0</NumberOfLinesToOmit></Omit>"));
  // H and X match nothing. SKIP removes three lines, itself, P3 and P4. ONE has a count of 0,
  // which must not take P5 with it.
  EXPECT_EQ(NamesOf(ReadAll(matched, {"H", "P1,1,2", "X", "P2,3,4", "SKIP", "P3,5,6", "P4,7,8", "ONE", "P5,9,9"})),
            QStringList({"P1", "P2", "P5"}));
  // A record whose numbers are not numbers is passed over, also one whose quoted number a comma cut in two.
  const auto points = ReadAll(matched, {"P1,1,2", "P2,3", "P3,x,y", "P4,\"5000,5\",2", "P5,nan,1", "P6,3,4"});
  // P2 has no third field, so a record too short for its coordinates is passed over as well, and
  // reading goes on to P6.
  EXPECT_EQ(NamesOf(points), QStringList({"P1", "P6"}));
  EXPECT_THAT(points.at(0).location, IsAt({2, 1}));

  const CIXLCustomImporter fixed = Load(Definition(
      "<FormatType>Fixed</FormatType><Match><StartColumn>1</StartColumn><Length>3</Length><Text>PT</Text></Match>",
      "<PointName><StartColumn>2</StartColumn><Length>4</Length></PointName>"
      "<Elevation><StartColumn>7</StartColumn><Length>5</Length></Elevation>"));
  // The match reads columns 1 to 3 and ignores the blank in front: " PT" matches "PT", and "xPT"
  // does not.
  const auto levels = ReadAll(fixed, {" PT12 10.5", "xPT13 11.0"});
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].name, "PT12");
  // With no north or east in the definition the point is kept by its elevation, and its horizontal
  // position stays unset.
  EXPECT_THAT(levels[0].location, IsAt({kUnset, kUnset, 10.5}));

  // A default data line stands before each later record as its first line.
  const CIXLCustomImporter coded = Load(Definition(
      "<FormatType>CSV</FormatType><Match><CSVField>1</CSVField><Text>L</Text></Match>"
      "<Match><Line>2</Line><CSVField>1</CSVField><Text>D</Text></Match>",
      "<PointName><Line>2</Line><CSVField>2</CSVField></PointName>"
      "<Northing><Line>2</Line><CSVField>3</CSVField></Northing><Easting><Line>2</Line><CSVField>4</CSVField></Easting>"
      "<Description1><CSVField>2</CSVField></Description1>"
      "<DefaultDataLineMatch><CSVField>1</CSVField><Text>L</Text></DefaultDataLineMatch>"));
  const auto fence = ReadAll(coded, {"L,FENCE", "D,1,10,20", "D,2,30,40"});
  ASSERT_EQ(NamesOf(fence), QStringList({"1", "2"}));
  EXPECT_EQ(fence[1].description, "FENCE");
  // A default line gives values to later records but is none itself.
  EXPECT_TRUE(ReadAll(coded, {"L,FENCE"}).empty());
}

TEST(CustomImportRun, AHeaderThatTakesTheWholeFileSaysThatNothingWasImported) {
  // The first count equals the lines of the file; the second is the largest 32-bit integer, to
  // which nothing can be added without overflow. Both must lead to the same message, which repeats
  // the count as given.
  for (const char* count : {"2", "2147483647"}) {
    JobBuilder job;
    const CIXLCustomImporter definition =
        Load(Definition(QString("<FormatType>CSV</FormatType><HeaderLinesToSkip>%1</HeaderLinesToSkip>").arg(count),
                        "<PointName><CSVField>1</CSVField></PointName><Northing><CSVField>2</CSVField></Northing>"
                        "<Easting><CSVField>3</CSVField></Easting>"));
    // Two lines: the line end after the last one does not begin a third.
    const QString path = test::WriteFile("survey.csv", "1,10,20\r\n2,1,2\r\n");
    const auto summary = definition.Import(job, path, job.GetLayerDatabase().GetDefaultLayerId(), {});
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary,
              QStringList({"File: survey.csv",
                           QString("The definition skips %1 header lines, and the file has only 2: nothing in "
                                   "it was imported. Correct HeaderLinesToSkip in the definition.")
                               .arg(count)}));
    EXPECT_EQ(job.PointNames(), "");
  }
}

// A file none of whose lines makes a record of the definition ended with its name alone, as if it held nothing: no
// line matched, a field's line lay beyond every record, or every line was a default data line.
TEST(CustomImportRun, AFileOfNoRecordOfTheDefinitionSaysSo) {
  const QString fields = "<PointName><CSVField>1</CSVField></PointName><Elevation><CSVField>2</CSVField></Elevation>";
  // An empty expected list stands for the general message that no line makes a record.
  const struct {
    QString body;
    QString fields;
    QStringList expected;
  } cases[] = {
      {"<FormatType>CSV</FormatType><Match><CSVField>1</CSVField><Text>P</Text></Match>", fields, {}},
      {"<FormatType>CSV</FormatType>",
       "<PointName><CSVField>1</CSVField></PointName><Elevation><Line>9</Line><CSVField>2</CSVField></Elevation>",
       {}},
      {"<FormatType>CSV</FormatType>",
       fields + "<DefaultDataLineMatch><CSVField>1</CSVField><Text>L</Text></DefaultDataLineMatch>",
       {}},
      // A record that fails is counted, which says enough.
      {"<FormatType>CSV</FormatType>", fields, {"Points skipped: 2"}},
  };
  for (const auto& [body, definitionFields, expected] : cases) {
    SCOPED_TRACE(body.toStdString() + definitionFields.toStdString());
    JobBuilder job;
    const CIXLCustomImporter definition = Load(Definition(body, definitionFields));
    // The same two lines fail for another reason in each case. No line begins with P; a record of
    // nine lines never fills; both lines are default lines; or, in the last case, x and y are no
    // elevations, so two records are found and counted as skipped.
    const QString path = test::WriteFile("levels.csv", "L1,x\r\nL2,y\r\n");
    const auto summary = definition.Import(job, path, job.GetLayerDatabase().GetDefaultLayerId(), {});
    ASSERT_TRUE(summary);
    // The general message and a count exclude each other, so the summary has exactly one line
    // after the file's name.
    EXPECT_EQ(*summary, QStringList({"File: levels.csv"}) +
                            (expected.isEmpty() ? QStringList({"No line of the file makes a record of the definition, "
                                                               "so nothing was imported. Check that the definition is "
                                                               "the file's, and its Match rules and the lines of its "
                                                               "fields."})
                                                : expected));
    EXPECT_EQ(job.PointNames(), "");
  }
}

// Lines ended by a carriage return alone: read as one line, the header took the whole file and nothing was imported.
TEST(CustomImportRun, AFileWhoseLinesEndInACarriageReturnAloneIsReadLineByLine) {
  JobBuilder job;
  const CIXLCustomImporter definition =
      Load(Definition("<FormatType>CSV</FormatType><HeaderLinesToSkip>1</HeaderLinesToSkip>"));
  // The header is dropped and two records remain; the carriage return at the end adds no empty
  // one.
  const QString path = test::WriteFile("survey.csv", "name,north,east\r1,10,20\r2,30,40\r");
  const auto summary = definition.Import(job, path, job.GetLayerDatabase().GetDefaultLayerId(), {});
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, QStringList({"File: survey.csv", "Points stored: 2"}));
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({40, 30}));
}

// A file of records of three lines that ended inside its last record lost that point without a word.
TEST(CustomImportRun, ARecordThatTheEndOfTheFileCutsShortIsCountedAsSkipped) {
  // Each field lies on its own line, so three lines make one point and the definition needs no
  // Match to know it.
  const QString fields =
      "<PointName><Line>1</Line><CSVField>1</CSVField></PointName><Northing><Line>2</Line><CSVField>1</CSVField>"
      "</Northing><Easting><Line>3</Line><CSVField>1</CSVField></Easting>";
  // In the first case five lines give one full record and two lines of another, counted as one
  // skipped. With a Match, "remark" begins nothing, so it is not counted, but "P2" does begin a
  // record and is. Blank lines at the end are not taken for a record cut short.
  const struct {
    const char* body;
    const char* file;
    QStringList summary;
  } cases[] = {
      {"", "P1\r\n5000\r\n1000\r\nP2\r\n5001\r\n", {"File: cut.csv", "Points stored: 1", "Points skipped: 1"}},
      {"<Match><CSVField>1</CSVField><Text>P</Text></Match>",
       "P1\r\n5000\r\n1000\r\nremark\r\nP2\r\n",
       {"File: cut.csv", "Points stored: 1", "Points skipped: 1"}},
      // What follows the last record and begins none is no record.
      {"<Match><CSVField>1</CSVField><Text>P</Text></Match>",
       "P1\r\n5000\r\n1000\r\nremark\r\n",
       {"File: cut.csv", "Points stored: 1"}},
      {"", "P1\r\n5000\r\n1000\r\n\r\n \r\n", {"File: cut.csv", "Points stored: 1"}},
  };
  for (const auto& [body, file, summary] : cases) {
    SCOPED_TRACE(file);
    JobBuilder job;
    const CIXLCustomImporter definition = Load(Definition(QString("<FormatType>CSV</FormatType>") + body, fields));
    const auto shown =
        definition.Import(job, test::WriteFile("cut.csv", file), job.GetLayerDatabase().GetDefaultLayerId(), {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, summary);
    // Nothing of the cut record may reach the job, not even its name.
    EXPECT_EQ(job.PointNames(), "P1");
  }
}

TEST(CustomImportRun, StoresGridAndGeodeticPoints) {
  JobBuilder job;
  // Given as east, north, elevation, this is the point in the file's first row. The descriptions
  // differ just in case, "same" and "SAME", and that still counts as the same point.
  job.AddPoint("1", {20, 10, 5}, "same");
  // One definition has both grid and geodetic fields; which kind a row gives depends on the fields
  // it fills. The row named "A B" also ends in an empty last field, and a description may be
  // absent in that way without failing the record.
  const CIXLCustomImporter definition = Load(Definition(
      "<FormatType>CSV</FormatType><HeaderLinesToSkip>1</HeaderLinesToSkip><LatLongFormat>DecimalDegrees</"
      "LatLongFormat>",
      "<PointName><CSVField>1</CSVField></PointName><Northing><CSVField>2</CSVField></Northing>"
      "<Easting><CSVField>3</CSVField></Easting><Elevation><CSVField>4</CSVField></Elevation>"
      "<WGS84Latitude><CSVField>5</CSVField></WGS84Latitude><WGS84Longitude><CSVField>6</CSVField></WGS84Longitude>"
      "<WGS84Height><CSVField>7</CSVField></WGS84Height><Description1><CSVField>8</CSVField></Description1>"));
  const QString path =
      test::WriteFile("survey.csv", "header\r\n1,10,20,5,,,,SAME\r\nA B,1,2,3,,,,\r\nG,,,,-33.5,151.25,40,Geo\r\n");
  const auto summary = definition.Import(job, path, job.GetLayerDatabase().GetDefaultLayerId(), {});
  ASSERT_TRUE(summary);
  // The name that no point can have was given up for the next free one without a word.
  EXPECT_EQ(*summary, QStringList({"File: survey.csv", "Points stored: 2", "Points already in the job: 1",
                                   "Points stored under the next free names, as the names that the file gives them "
                                   "are names that no point can have: 1, such as \"A B\". A point name has 1 to 32 "
                                   "characters, not only zeros, without blanks, control characters or any of $ % & [ "
                                   "\\ ] { }."}));
  // The name 1 is taken by the point already in the job, so the row whose name is refused gets 2,
  // the next free one.
  EXPECT_EQ(job.PointNames(), "1 2 G");
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({2, 1, 3}));
  // The file's decimal degrees are stored as radians, and the height stays as it is.
  EXPECT_THAT(job.Point("G").GetGeodeticPosition(),
              IsAt({-33.5 * kRadiansPerDegree, 151.25 * kRadiansPerDegree, 40}, 1e-9));
  EXPECT_TRUE(job.Point("G").IsKeyedInGeodetic());
}

TEST(CustomImportRun, StoresLinesToAnEndPointOrAtAnAzimuthAndDistance) {
  JobBuilder job;
  // A and B can carry a line. H has an elevation without a position, and G a position in radians
  // without grid coordinates, so they serve as start points that exist and still cannot be used.
  job.AddPoint("A", {100, 200, 5});
  job.AddPoint("B", {150, 250, 6});
  job.AddPoint("H", {kUnset, kUnset, 50});
  job.AddGeodeticPoint("G", {-0.5, 2.6, 10});
  const CIXLCustomImporter definition = Load(
      Definition("<FormatType>CSV</FormatType><EntityType>Line</EntityType>",
                 "<LineName><CSVField>1</CSVField></LineName><StartPointName><CSVField>2</CSVField></StartPointName>"
                 "<EndPointName><CSVField>3</CSVField></EndPointName><Azimuth><CSVField>4</CSVField></Azimuth>"
                 "<Distance><CSVField>5</CSVField></Distance><StartStation><CSVField>6</CSVField></StartStation>"));
  // The third has no start point in the job, the fourth neither an end point nor a way to it. The last field of a line
  // may not be empty. A distance below 0 drew the line the other way, and a name's escape went to every screen.
  const QString path = test::WriteFile(
      "lines.csv",
      "L1,A,B,,,0\r\nL2,A,X,0,10,100\r\nL3,Z,B,,,0\r\nL4,A,Y,,,0\r\nL5,A,W,0,-10,0\r\nL\x1b[6,A,B,,,0\r\n"
      "L7,A,V,90,10,0\r\nL8,A,V,-6.3,10,0\r\nL9,H,V,0,10,0\r\nL10,G,V,0,10,0\r\n");
  const auto summary = definition.Import(job, path, job.GetLayerDatabase().GetDefaultLayerId(), {});
  ASSERT_TRUE(summary);
  // An azimuth is in radians: 90 and -6.3 are beyond a circle, as an azimuth in degrees would be. A start point of an
  // elevation alone, or of a latitude and longitude alone in a job without a coordinate system, places no line.
  EXPECT_EQ(*summary, QStringList({"File: lines.csv", "Lines stored: 2", "Lines not imported: 8"}));

  // Gathers the lines by name, so that the checks do not depend on the order in which the database
  // gives them.
  std::map<QString, const CPolyRecord*> lines;
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* line = static_cast<const CPolyRecord*>(record);
    lines[line->GetName()] = line;
  }
  ASSERT_EQ(lines.size(), 2u);
  // Checked first because operator[] of a map would add a missing name with a null pointer, which
  // the lines below would dereference.
  ASSERT_TRUE(lines.contains("L1") && lines.contains("L2"));
  // Addresses are compared: the line must refer to the job's own point, not to another one at the
  // same place.
  EXPECT_EQ(lines["L1"]->GetFirstPoint(), &job.Point("A"));
  EXPECT_EQ(lines["L1"]->GetLastPoint(), &job.Point("B"));
  // X is not a point of the job, so the end of L2 comes from its azimuth and distance, and the
  // line is stored as an alignment.
  EXPECT_TRUE(lines["L2"]->IsAlignmentRecord());
  EXPECT_THAT(lines["L2"]->GetEndLocation(), IsAt({110, 200, 5}));
  EXPECT_DOUBLE_EQ(lines["L2"]->GetStartStation(), 100);
  // The lines must also be there once the job is opened again. The pointers gathered above are not
  // used after this call; just the number of records is counted anew.
  job.Reopen();
  EXPECT_EQ(std::ranges::distance(job.GetRecordDatabase().Records(RecordKind::Polyline)), 2);
}

// A number right in its fixed columns after a prefix, "CP" and "   12", was the name "CP   12", which no point can
// have: each point was stored under the next free name. A description keeps its blanks, as the definition takes it.
TEST(CustomImportRun, AFixedNameIsItsTextWithoutTheBlanksThatFillItsColumns) {
  JobBuilder job;
  // The prefix is joined to the text of columns 1 to 5 after its blanks are removed, so "   12"
  // gives CP12 and "7    " gives CP7, whichever side the number stands on.
  const CIXLCustomImporter definition =
      Load(Definition("<FormatType>Fixed</FormatType>",
                      "<PointName><StartColumn>1</StartColumn><Length>5</Length><Prefix>CP</Prefix></PointName>"
                      "<Northing><StartColumn>6</StartColumn><Length>10</Length></Northing>"
                      "<Easting><StartColumn>16</StartColumn><Length>10</Length></Easting>"
                      "<Description1><StartColumn>26</StartColumn><Length>8</Length></Description1>"));
  const auto summary = definition.Import(
      job, test::WriteFile("control.txt", "   12  5000.000  2000.000 Pin    \r\n7      5001.000  2001.000\r\n"),
      job.GetLayerDatabase().GetDefaultLayerId(), {});
  ASSERT_TRUE(summary);
  // The second line ends before the description's columns and is stored nevertheless.
  EXPECT_EQ(*summary, QStringList({"File: control.txt", "Points stored: 2"}));
  EXPECT_THAT(job.Point("CP12").GetGridLocation(), IsAt({2000, 5000}));
  EXPECT_THAT(job.Point("CP7").GetGridLocation(), IsAt({2001, 5001}));
  // Here the blanks on both sides belong to the text, so trimming must stay limited to names and
  // numbers.
  EXPECT_EQ(job.Point("CP12").GetDescription(), " Pin    ");
}

// Names stand in their fixed columns with the blanks that fill them: read as they stood, "P1    " named no point of the
// job, and no line of a file in fixed columns came in ("Lines not imported: 2").
TEST(CustomImportRun, StoresLinesOfFixedColumnsBetweenPointsNamedWithTheBlanksThatFillThem) {
  JobBuilder job;
  job.AddPoint("P1", {100, 200, 5});
  job.AddPoint("P2", {150, 250, 6});
  const CIXLCustomImporter definition =
      Load(Definition("<FormatType>Fixed</FormatType><EntityType>Line</EntityType>",
                      "<LineName><StartColumn>1</StartColumn><Length>8</Length></LineName>"
                      "<StartPointName><StartColumn>9</StartColumn><Length>6</Length></StartPointName>"
                      "<EndPointName><StartColumn>15</StartColumn><Length>6</Length></EndPointName>"));
  // The first line fills the end point's six columns with blanks, and the second ends right after
  // the name. Both ways of ending a line must find the point.
  const auto summary =
      definition.Import(job, test::WriteFile("lines.txt", "FENCE   P1    P2    \r\nKERB    P2    P1\r\n"),
                        job.GetLayerDatabase().GetDefaultLayerId(), {});
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, QStringList({"File: lines.txt", "Lines stored: 2"}));
  std::map<QString, const CPolyRecord*> lines;
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* line = static_cast<const CPolyRecord*>(record);
    lines[line->GetName()] = line;
  }
  ASSERT_TRUE(lines.contains("FENCE") && lines.contains("KERB"));
  EXPECT_EQ(lines["FENCE"]->GetFirstPoint(), &job.Point("P1"));
  EXPECT_EQ(lines["FENCE"]->GetLastPoint(), &job.Point("P2"));
  // KERB runs the opposite way to FENCE, which shows that start and end are taken from their own
  // columns and not from the order of the points in the job.
  EXPECT_EQ(lines["KERB"]->GetFirstPoint(), &job.Point("P2"));
}

}  // namespace
}  // namespace corvane
