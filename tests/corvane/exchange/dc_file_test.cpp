/*
 * Checks the conversion of DC survey files by writing small files and comparing the points,
 * projection and messages that come back. The helpers lay text at fixed columns, because a field
 * is known by its place in the line. Convert then runs a new converter over the joined lines and
 * gathers its results, so one case leaves no converter state for the next. The failing cases
 * expect a false result, mostly with a last message that tells why and an empty point list.
 */
#include "corvane/exchange/dc_file.h"

#include <numbers>

#include "platform/unset.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

/// A line of fields at their columns: pairs of the first column and the text.
QString Line(const char* typeAndCode, std::initializer_list<std::pair<int, QString>> fields) {
  QString line = typeAndCode;
  for (const auto& [column, text] : fields) {
    // Columns count from 1, so a field at column 21 needs 20 characters before it. Padding only
    // lengthens the line: fields must be given in ascending order, and a text that overruns pushes
    // the next one to the right.
    line = line.leftJustified(column - 1, u' ');
    line += text;
  }
  return line;
}

// 3937 becomes 3937.000000 behind five spaces, 16 characters in all, so a number at column 21 ends
// at 36 and leaves 37 free. Only six decimals survive: 298.257223563 is written as 298.257224.
QString Number(double value) {
  return QString::number(value, 'f', 6).rightJustified(16);
}

// The angle unit lands at column 41, the distance unit at 42 and the coordinate order at 45, after
// two spaces.
QString Header(char angle, char distance, char order) {
  return Line("00NM", {{25, "V10.70"}, {41, QString("%1%2  %3 ").arg(angle).arg(distance).arg(order)}});
}

// Owns the points through unique pointers, so a result can be moved but not copied.
struct Converted {
  bool ok;
  QStringList messages;
  std::vector<std::unique_ptr<CTemporaryPointRecord>> points;
  CSurveyFileRecordProjection projection;
};

Converted Convert(const QStringList& lines) {
  Converted result;
  // Answers the converter's request for datum grid files. NADCON is the one name it knows; another
  // gets no files.
  CConvDcFile converter([](const QString& name) -> std::optional<DatumGridFiles> {
    if (name != "NADCON") return std::nullopt;
    return DatumGridFiles{"lat.las", "lon.los", ""};
  });
  // Latin-1 writes one byte for each character, which keeps columns and bytes in step.
  const QString path = test::WriteFile("control.dc", lines.join("\r\n").toLatin1());
  result.ok = converter.Convert(path, result.messages, &result.points, result.projection);
  return result;
}

TEST(DcFile, ReadsPointsInTheUnitsAndOrderOfItsHeader) {
  JobBuilder job;
  // Five point lines give three points: the 69DL line is not stored, nor is the line with a 7 at
  // column 86.
  const Converted read = Convert({
      Header('1', '3', '2'),
      Line("69KI", {{5, "P1"}, {21, Number(3937)}, {37, Number(7874)}, {53, Number(100)}, {69, "Fence  "}}),
      Line("69KI", {{5, "p1"}, {21, Number(1)}, {37, Number(2)}, {69, "Copy"}}),
      Line("69DL", {{5, "GONE"}, {21, Number(1)}, {37, Number(2)}}),
      Line("69KI", {{5, "SKIP"}, {21, Number(1)}, {37, Number(2)}, {86, "7"}}),
      Line("66KI", {{5, "G 1"}, {21, Number(-33.5)}, {37, Number(151.25)}, {53, Number(39.37)}}),
  });
  ASSERT_TRUE(read.ok) << read.messages.join(" / ").toStdString();
  // Stops the test here on a wrong count, since the lines below index the list.
  ASSERT_EQ(read.points.size(), 3u);
  EXPECT_EQ(read.points[0]->GetName(), "P1");
  // East first, in US survey feet.
  EXPECT_THAT(read.points[0]->GetGridLocation(), IsAt({1200, 2400, 100 * 1200 / 3937.0}, 1e-9));
  EXPECT_EQ(read.points[0]->GetDescription(), "Fence");
  // Names are compared without regard to case, so p1 clashes with the earlier P1 and is renamed
  // rather than dropped.
  EXPECT_EQ(read.points[1]->GetName(), "p101");
  EXPECT_EQ(read.points[2]->GetName(), "G_1");
  // Angles come back in radians and the elevation in metres: 39.37 * 1200 / 3937 = 12.
  EXPECT_THAT(read.points[2]->GetGeodeticPosition(),
              IsAt({-33.5 * kRadiansPerDegree, 151.25 * kRadiansPerDegree, 12}, 1e-6));
  EXPECT_EQ(read.messages, QStringList({"Points stored: 3", "Point p1 renamed to p101", "Point G 1 renamed to G_1",
                                        "Points stored under a new name: 2"}));
}

TEST(DcFile, FillsTheCoordinateSystem) {
  const Converted read = Convert({
      Line("64KI", {{5, "<"}, {6, Number(12)}, {54, Number(5)}, {102, Number(0.9996)}}),
      Line("65KI", {{5, Number(6378137)}, {21, Number(298.257223563)}}),
      Line("49KI", {{5, "2"}, {6, Number(1)}, {54, Number(10)}, {102, Number(2.5)}}),
      Line("74KI", {{5, "NADCON"}}),
      Line("D5KI", {{5, Number(0)}, {53, Number(1)}, {69, Number(0)}, {85, Number(0)}}),
      Line("C8KI", {{5, "2"}, {6, "USA"}, {38, "Zone 1"}, {70, "NAD83"}}),
  });
  ASSERT_TRUE(read.ok);
  const CSurveyFileRecordProjection& p = read.projection;
  // Zone type < brings its own constants: the latitude is a right angle and the scale 0.994,
  // although the line's fields hold 12 and 0.9996.
  EXPECT_EQ(p.m_zoneType, jobfile::ZoneType::PolarStereographic);
  EXPECT_EQ(p.m_originLatitude, std::numbers::pi / 2);
  EXPECT_EQ(p.m_originNorth, 2000000);
  EXPECT_EQ(p.m_scaleFactor, 0.994);
  EXPECT_EQ(p.m_ellipseA, 6378137);
  // The 74KI line settles the type as Grid, yet the rotation, shift and scale of the earlier 49KI
  // line stay in the projection.
  EXPECT_EQ(p.m_datumType, jobfile::DatumType::Grid);
  EXPECT_NEAR(p.m_rotateX, kRadiansPerDegree, 1e-15);
  EXPECT_EQ(p.m_translateX, 10);
  // Held as a factor, not as parts per million: 1 + 2.5 / 1000000.
  EXPECT_DOUBLE_EQ(p.m_scalePpm, 1.0000025);
  EXPECT_EQ(p.m_datumLatitudeFile, "lat.las");
  EXPECT_EQ(p.m_groundScale, 1);  // a ground record that changes nothing
  EXPECT_EQ(p.m_zoneGroupName, "USA");
  EXPECT_EQ(p.m_recordName, "Zone 1");
  EXPECT_EQ(p.m_datumName, "NAD83");
  EXPECT_EQ(p.m_option, 2);
  // A file without points still converts; the message only reports it.
  EXPECT_EQ(read.messages, QStringList({"There are no points in the file."}));
}

TEST(DcFile, ANumberFieldThatIsNotWhollyANumberStopsTheConversionNamingItsLine) {
  // Some of these are numbers to a common parser, such as nan, inf and 0x10, and 1e308 is even
  // finite. Being parseable is therefore not enough; the size counts too, down to -1e11.
  for (const char* bad : {"nan", "inf", "1e400", "abc", "12.5ft", "5000,5", "0x10", "1e308", "-1e308", "-1e11"}) {
    SCOPED_TRACE(bad);
    const QString field = QString(bad).rightJustified(16);
    const QString message = QString(
                                "Line 2 of the file holds \"%1\" where a number belongs, or one far beyond any place "
                                "or value that the field can hold. Correct the file and import it again.")
                                .arg(bad);
    for (const QString& line :
         {Line("69KI", {{5, "P1"}, {21, Number(1)}, {37, field}, {53, Number(3)}}),
          Line("66KI", {{5, "G1"}, {21, field}, {37, Number(151)}}),
          Line("64KI", {{5, "1"}, {6, Number(12)}, {102, field}}), Line("65KI", {{5, Number(6378137)}, {21, field}})}) {
      const Converted read = Convert({Header('1', '1', '1'), line, Line("69KI", {{5, "P2"}, {21, Number(1)}})});
      EXPECT_FALSE(read.ok) << line.toStdString();
      // With an empty list, value gives an empty string and the check fails, where back would be
      // undefined.
      EXPECT_EQ(read.messages.value(read.messages.size() - 1), message);
      EXPECT_TRUE(read.points.empty());
    }
  }
}

// A latitude past a pole, a longitude past its range or a point with one horizontal coordinate of two was stored
// with no place at all, or half of one, and the import said nothing of it.
TEST(DcFile, APointWithNoWholePlaceStopsTheConversionNamingItsLine) {
  const auto lastMessage = [](const QStringList& lines) {
    const Converted read = Convert({Header('1', '1', '1'), lines.first(), Line("69KI", {{5, "P2"}, {21, Number(1)}})});
    EXPECT_FALSE(read.ok) << lines.first().toStdString();
    EXPECT_TRUE(read.points.empty());
    return read.messages.value(read.messages.size() - 1);
  };
  // Latitude runs from -90 to 90 and longitude from -180 to 360. The message shows the number in
  // short form: the field holds 95.500000 and the text says 95.5.
  for (const auto& [latitude, longitude, bad] : {std::tuple{95.5, 151.0, "95.5"}, std::tuple{-90.5, 151.0, "-90.5"},
                                                 std::tuple{-33.5, 400.0, "400"}, std::tuple{-33.5, -181.0, "-181"}}) {
    for (const char* type : {"66KI", "68KI"}) {
      EXPECT_EQ(lastMessage({Line(type, {{5, "G1"}, {21, Number(latitude)}, {37, Number(longitude)}})}),
                QString("Line 2 of the file holds \"%1\" where a number belongs, or one far beyond any place or value "
                        "that the field can hold. Correct the file and import it again.")
                    .arg(bad));
    }
  }
  const QString half =
      "Line 2 of the file gives point %1 a north without an east, an east without a north, or a "
      "latitude without a longitude, which is only half a place. Give the point both, or neither for "
      "a point of elevation alone, then import the file again.";
  // An elevation beside the single coordinate does not make the place whole.
  for (const QString& line :
       {Line("69KI", {{5, "N1"}, {21, Number(5000)}, {53, Number(10)}}), Line("69KI", {{5, "N1"}, {37, Number(2000)}}),
        Line("66KI", {{5, "N1"}, {21, Number(-33.5)}, {53, Number(10)}}),
        Line("68KI", {{5, "N1"}, {37, Number(151)}})}) {
    EXPECT_EQ(lastMessage({line}), half.arg("N1"));
  }
  // Nor one with no position at all, as a line of fields apart by tabs gives, whose name was changed and the point
  // stored with nothing.
  const QString none =
      "Line 2 of the file gives point %1 no position at all, neither a north and an east, a latitude "
      "and a longitude nor an elevation, so it would stand nowhere. Correct the line, or delete it, "
      "then import the file again.";
  // Tabs do not separate fields, so everything from column 5 on becomes the name, tabs included,
  // and the coordinate columns are empty. The second line shows that an elevation alone does not
  // place a 66KI point, though it does a 69KI one.
  for (const QString& line : {QString("69KI\tP1\t1\t2"), Line("66KI", {{5, "G1"}, {53, Number(10)}})}) {
    EXPECT_EQ(lastMessage({line}), none.arg(line.startsWith("69") ? "P1\t1\t2" : "G1"));
  }

  // At the ends of their ranges, and a point of elevation alone, all are taken.
  const Converted read = Convert(
      {Header('1', '1', '1'), Line("66KI", {{5, "S"}, {21, Number(-90)}, {37, Number(-180)}}),
       Line("66KI", {{5, "E"}, {21, Number(90)}, {37, Number(360)}}), Line("69KI", {{5, "H"}, {53, Number(12.5)}})});
  ASSERT_TRUE(read.ok) << read.messages.join(" / ").toStdString();
  ASSERT_EQ(read.points.size(), 3u);
  // 360 degrees is kept as a full turn and not wrapped to 0.
  EXPECT_NEAR(read.points[1]->GetGeodeticPosition().y, 2 * std::numbers::pi, 1e-12);
  EXPECT_THAT(read.points[2]->GetGridLocation(), IsAt({kUnset, kUnset, 12.5}));
}

// The character stood in the point's description, and went on to every screen and export.
TEST(DcFile, APointRecordHoldingAControlCharacterStopsTheConversionNamingItsLine) {
  // One bad character sits in a description and the other in a name, so both fields must be
  // checked.
  for (const QString& line : {Line("69KI", {{5, "P1"}, {21, Number(1)}, {37, Number(2)}, {69, "Kerb\x1b[31m"}}),
                              Line("66KI", {{5, "G\x07"}, {21, Number(-33.5)}, {37, Number(151.25)}})}) {
    const Converted read = Convert({Header('1', '1', '1'), line, Line("69KI", {{5, "P2"}, {21, Number(1)}})});
    EXPECT_FALSE(read.ok) << line.toStdString();
    EXPECT_EQ(read.messages.value(read.messages.size() - 1),
              "Line 2 of the file holds a control character, such as a NUL or an escape, which no point can hold. "
              "Delete the character from the file, then import it again.");
    EXPECT_TRUE(read.points.empty());
  }
  // A tab is text.
  const Converted read =
      Convert({Header('1', '1', '1'), Line("69KI", {{5, "P1"}, {21, Number(1)}, {37, Number(2)}, {69, "Kerb\tline"}})});
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.points.size(), 1u);
  EXPECT_EQ(read.points[0]->GetDescription(), "Kerb\tline");
}

TEST(DcFile, StopsWhereTheFileCannotBeRead) {
  // The unreadable header follows a good point, so the failure does not depend on the header
  // coming first.
  Converted read = Convert({Line("69KI", {{5, "1"}, {21, Number(1)}, {37, Number(2)}}), Header('3', '1', '1')});
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.messages.back(), "The DC file gives its angles in a unit that cannot be read.");
  read = Convert({"66KI"});
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.messages.back(), "A geodetic point record of the DC file is cut short.");
  EXPECT_FALSE(Convert({Line("78KI", {{5, "1"}, {6, "2"}})}).ok);
  // 468 equals D0 read as two base 36 digits: 13 * 36 + 0.
  EXPECT_EQ(CDcFile::GetRecordType(u"D0"), 468);
  // Both tags begin with 69, so the different results come from the last two letters.
  EXPECT_EQ(CDcFile::GetCodeIndex(u"69DL"), 25);
  EXPECT_EQ(CDcFile::GetCodeIndex(u"69QQ"), 98);
}

}  // namespace
}  // namespace corvane
