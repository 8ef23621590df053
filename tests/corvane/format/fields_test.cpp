/*
 * Drives the DDX exchanges for distances, angles, coordinates, numbers, names and pictures through
 * a small open screen, as typing into it would. A test picks an exchange, enters text or loads a
 * value, and checks the member, the text left in the field, and the message and focus after a
 * refusal. Most numeric tests share one screen whose exchange is looked up at each call, so a
 * table of function pointers can run through it. Units, regional settings and decimals are
 * program-wide state that some tests change before loading or entering.
 */
#include <cmath>
#include <random>

#include "corvane/core/units.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"
#include "corvane/settings/settings.h"
#include "field_screen.h"
#include "framework/angles.h"
#include "framework/text/locale_settings.h"
#include "framework/ui/controls/combo_box.h"
#include "rtk/antennas/antenna.h"
#include "support/program/job_units.h"

namespace corvane {
namespace {

using Field = void (*)(CDataExchange&, ControlId, double&);

constexpr double kDegree = kPi / 180;

// The wrappers from here to OptionalReal bring their exchanges to the one signature of Field,
// fixing a direction style or a number of decimals where one is needed, so that all of them fit in
// the tables.
void Distance(CDataExchange& dx, ControlId id, double& value) {
  DDX_Distance(dx, id, value);
}
void TwoDecimals(CDataExchange& dx, ControlId id, double& value) {
  DDX_DistanceWithDecimals(dx, id, value, 2);
}
void Azimuth(CDataExchange& dx, ControlId id, double& value) {
  DDX_Direction(dx, id, value, DirectionStyle::Azimuth);
}
void Bearing(CDataExchange& dx, ControlId id, double& value) {
  DDX_Direction(dx, id, value, DirectionStyle::Bearing);
}
void Latitude(CDataExchange& dx, ControlId id, double& value) {
  DDX_Latitude(dx, id, value, 5);
}
void Longitude(CDataExchange& dx, ControlId id, double& value) {
  DDX_Longitude(dx, id, value, 5);
}
void Real(CDataExchange& dx, ControlId id, double& value) {
  DDX_Real(dx, id, value);
}
void OptionalReal(CDataExchange& dx, ControlId id, double& value) {
  DDX_OptionalReal(dx, id, value, 3);
}

// The lambda reads field and value anew at each exchange, so a test switches the kind of field by
// assigning the pointer and need not open another screen.
class Fields : public FieldTest {
 protected:
  double value = 1;
  Field field = Distance;
  // The screen is declared last because its constructor opens the dialog with the exchange already
  // in place, and by then field and value must be initialised.
  FieldScreen screen{[this](CDataExchange& dx) { field(dx, kField, value); }};
};

TEST_F(Fields, ReadTheirNotationsAndShowWhatTheyWorkedOut) {
  // The fixture's points 1 and 2 differ by 30 m east, 40 m north and 5 m in height, so 1-2 typed
  // into a field means a distance of 50, a height difference of 5, a grade of 5 / 50 = 0.1 or a
  // direction of atan(40 / 30).
  const struct {
    Field field;
    const char* typed;
    // Members hold one form whatever was typed. Directions run anticlockwise from east, so azimuth
    // 120 becomes 90 - 120 + 360 = 330 degrees. Zenith angles are kept as the angle above the
    // horizon, 90 - 100 = -10. Typed angles pack minutes and seconds behind the point: 12.3015 is
    // 12°30'15", or 12.504167 degrees.
    double value;
    // A plain number such as 012.50 stays as typed, while a computed or converted entry is
    // rewritten in the job's format.
    const char* shown;
  } cases[] = {
      {Distance, "1-2", 50, "50.000 m"},
      {Distance, "100 ft", 30.48, "30.480 m"},
      {Distance, "012.50", 12.5, "012.50"},
      {DDX_Height, "5' 6\"", 1.6764, "1.676 m"},
      {DDX_Height, "13\"", 0.3302, "0.330 m"},
      {DDX_Elevation, "1-2", 5, "5.000 m"},
      {DDX_Elevation, " ", kUnset, " "},
      {DDX_OptionalSlopeDistance, "0.0005", kUnset, "0.0005"},
      {DDX_PrismConstant, "-3 cm", -30, "-30.0"},
      {DDX_Grade, "1-2", 0.1, "10.0"},
      {DDX_RoadStation, "12+05.5:2", 1205.5, "12+05.5:2"},
      // An angle or a direction, however typed, shows as the job shows angles.
      {Azimuth, "N30E", 60 * kDegree, "30°00'00\""},
      {Azimuth, "1-2", std::atan(4.0 / 3), "36°52'12\""},
      {Bearing, "120", 330 * kDegree, "S60°00'00\"E"},
      {DDX_ZenithAngle, "100", -10 * kDegree, "100°00'00\""},
      {DDX_ZenithAngle, "180", -90 * kDegree, "180°00'00\""},
      {DDX_AngleUpToHalfTurn, "180", kPi, "180°00'00\""},
      {DDX_AngleFromHalfTurn, "180", kPi, "180°00'00\""},
      {DDX_Angle, "-12.3015", -12.50416666666667 * kDegree, "-12°30'15\""},
      {DDX_Angle, "450", 450 * kDegree, "450"},  // more than a turn is what it says, not 90°
      {DDX_Angle, "-400.3000", -400.5 * kDegree, "-400.3000"},
      {Latitude, "45.3000 s", -45.5 * kDegree, "45.3000 s"},
      {Longitude, "W120 30", -120.5 * kDegree, "W120 30"},
      {OptionalReal, "", kUnset, ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.typed);
    field = each.field;
    EXPECT_TRUE(screen.Enter(each.typed));
    EXPECT_NEAR(value, each.value, 1e-9);
    EXPECT_EQ(screen.Shown(), each.shown);
  }
}

TEST_F(Fields, RefuseWithTheirOwnMessage) {
  // In typed angles 0.0001 is one second, so -90.0001 and 180.0001 lie just one second past their
  // limits, and 90.3000N is 90°30'.
  const std::tuple<Field, const char*, const char*> cases[] = {
      {Distance, "", "valid value"},
      {Distance, "nan", "valid value"},
      {Distance, "-1", "from 0.00 m to 100,000,000.00 m"},
      {DDX_TargetHeight, "100", "from -99.00 to 99.00"},
      {DDX_OptionalSlopeDistance, "0.001", "greater than 0.0010 m."},
      {DDX_Elevation, "high", "elevation"},
      {DDX_Elevation, "-1e9", "from -99,900,000.00"},
      {DDX_RequiredElevation, "", "valid value"},
      {DDX_Northing, "1-2", "a number"},
      {DDX_NonZeroAngle, "0.00005", "valid value"},
      {DDX_VerticalAngle, "-90.0001", "valid value"},
      {DDX_ZenithAngle, "180.0001", "valid value"},
      {DDX_AngleUpToHalfTurn, "180.0001", "face 1"},
      {DDX_AngleUpToHalfTurn, "450", "face 1"},
      {DDX_AngleFromHalfTurn, "360", "face 2"},
      {Latitude, "90.3000N", "from -90.00 to 90.00"},
      {Real, "12abc", "a number"},
      {DDX_PositiveReal, "0", "to 100,000,000."},
      {DDX_TextDouble, "1,5,0", "a number"},
      // Inches after feet are fewer than twelve: "5' 13\"" was taken as 6' 1".
      {DDX_Height, "5' 13\"", "valid value"},
      {Distance, "5 12 1/2", "valid value"},
      // A station's zone is a whole number: "2.5" was taken as zone 2.
      {DDX_RoadStation, "12+05.5:2.5", "valid value"},
      {DDX_RoadStation, "12+05.5:two", "valid value"},
      // A hemisphere gives the side: "N-45.3000" was taken as 45°30' south and "-45.3000 s" as north.
      {Latitude, "N-45.3000", "a number"},
      {Latitude, "-45.3000 s", "a number"},
      {Longitude, "W-120 30", "a number"},
  };
  for (const auto& [kind, typed, words] : cases) {
    field = kind;
    // The focus is first put elsewhere, so that finding it on the field afterwards proves that the
    // refusal moved it there.
    screen.FocusDlgItem(kOtherField);
    ExpectRefused(screen, typed, QString(words));
    EXPECT_TRUE(surveyor.HasFocus(kField)) << typed;
  }
}

// A distance's lower bound is told in the unit the surveyor types it in: 0.001 m is 0.00328 ft, where "0.0010" read as
// feet would refuse 0.002 ft as being no greater.
TEST_F(Fields, ADistanceTooShortIsToldItsBoundInTheJobsUnit) {
  test::JobUnitsScope units;
  units.units.distance = DistanceUnit::InternationalFeet;
  field = DDX_SlopeDistance;
  // The bound is 0.001 / 0.3048 = 0.00328 ft, told as 0.0033. An entry of 0.002 ft is 0.00061 m
  // and falls short, while 0.004 ft is 0.00122 m and passes.
  ExpectRefused(screen, "0.002", QString("Enter a value greater than 0.0033 ift."));
  EXPECT_TRUE(screen.Enter("0.004"));
  EXPECT_NEAR(value, 0.004 * 0.3048, 1e-12);
}

// A distance kept in metres is checked in metres but told its bounds in the unit it is typed in: "from 0.00 to 99.00"
// read as feet would refuse 320 ft, which is 97.5 m and taken.
TEST_F(Fields, ADistanceOutOfRangeIsToldItsBoundsInTheJobsUnit) {
  test::JobUnitsScope units;
  units.units.distance = DistanceUnit::InternationalFeet;
  // The bounds are the metre limits divided by 0.3048: 100,000,000 m gives 328,083,989.50 ft,
  // 100,000 m gives 328,083.99 ft and 99 m gives 324.80 ft. So 325 ft, or 99.06 m, is refused.
  const struct {
    Field field;
    const char* refused;
    const char* message;
    // This entry lies within the limits, which shows that the bound told in feet is also the one
    // applied.
    const char* taken;
  } cases[] = {
      {Distance, "-1", "Enter a value from 0.00 ift to 328,083,989.50 ift.", "328000000"},
      {TwoDecimals, "-0.01", "Enter a value from 0.00 ift to 328,083,989.50 ift.", "0"},
      {DDX_VerticalDistance, "330000", "Enter a value from -328,083.99 ift to 328,083.99 ift.", "-328000"},
      {DDX_Height, "-330000", "Enter a value from -328,083.99 ift to 328,083.99 ift.", "300000"},
      {DDX_BoundedNorthing, "325", "Enter a value from 0.00 ift to 324.80 ift.", "320"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.refused);
    field = each.field;
    ExpectRefused(screen, each.refused, QString(each.message));
    EXPECT_TRUE(screen.Enter(each.taken));
  }
}

TEST_F(Fields, AQuietExchangeNeitherSpeaksNorMovesTheFocus) {
  screen.FocusDlgItem(kOtherField);
  screen.SetDlgItemText(kField, "far");
  // No message is lined up for the surveyor here: the quiet exchange reports the bad text by its
  // return value alone.
  EXPECT_FALSE(screen.UpdateDataWithMode(true));
  EXPECT_TRUE(surveyor.HasFocus(kOtherField));

  screen.SetDlgItemText(kField, "1-2");
  EXPECT_TRUE(screen.UpdateDataWithMode(false));
  EXPECT_EQ(value, 50);
  // The value is worked out, but the text stays 1-2, whereas an ordinary save rewrites it as
  // 50.000 m.
  EXPECT_EQ(screen.Shown(), "1-2");
}

TEST_F(Fields, ADisabledFieldKeepsItsMember) {
  screen.EnableDlgItem(kField, false);
  // Empty text is refused by Distance and DDX_RequiredElevation when the field is enabled.
  // Disabled, the exchange succeeds and the member stays at its initial 1.
  for (const Field kind : {Distance, DDX_RequiredElevation, DDX_NonZeroAngle, Latitude, Real}) {
    field = kind;
    EXPECT_TRUE(screen.Enter(""));
    EXPECT_EQ(value, 1);
  }
}

TEST_F(Fields, AnUntouchedFieldGivesItsValueBackInEveryUnitAndRegion) {
  // Three decimals of a metre round by at most 0.0005 m, and the same decimals of a foot by less.
  // The excess leaves room for floating-point error.
  constexpr double kHalfMillimetre = 0.00051;
  // An angle field shows the job's seconds, which are whole unless the format settings say otherwise.
  constexpr double kHalfASecond = 2.43e-6;
  const struct {
    Field field;
    // The ranges stop short of the limits, because the comparison knows nothing of full turns: an
    // azimuth or bearing just above 0 could come back just below a turn and look wrong by 6.28.
    double low, high, tolerance;
  } kinds[] = {
      {Distance, 0, 1e5, kHalfMillimetre},
      {DDX_SignedDistance, -3, 3, kHalfMillimetre},
      {TwoDecimals, 1000, 1e5, 0.0051},
      {DDX_Height, -9e4, 9e4, kHalfMillimetre},
      {DDX_Northing, -1e7, 1e7, kHalfMillimetre},
      {DDX_Elevation, -500, 9000, kHalfMillimetre},
      {DDX_Station, -500, 1e5, kHalfMillimetre},
      {DDX_RoadStation, -500, 1e5, kHalfMillimetre},
      {DDX_Grade, -2, 2, 1e-8},
      {DDX_Angle, -6.28, 6.28, kHalfASecond},
      {DDX_ZenithAngle, -1.57, 1.57, kHalfASecond},
      {DDX_VerticalAngle, -1.57, 1.57, kHalfASecond},
      {Azimuth, 0.001, 6.28, kHalfASecond},
      {Bearing, 0.001, 6.28, kHalfASecond},
      {Latitude, -1.57, 1.57, 1e-10},
      {Longitude, -3.14, 3.14, 1e-10},
  };
  test::JobUnitsScope units;
  // The fixed seed repeats the same draws, so a failing combination comes up again on the next
  // run. The 200 rounds over 16 kinds make 3,200 round trips.
  std::mt19937 random(2024);
  const auto toss = [&random] { return random() % 2 == 0; };

  for (int round = 0; round < 200; ++round) {
    // Tossed once and used twice, so the last two orientation members change together.
    const bool reversed = toss();
    units.units = {static_cast<DistanceUnit>(random() % 3), toss() ? AngleUnit::Gons : AngleUnit::Degrees};
    units.orientation = {toss(), reversed, reversed};
    GetSettings().m_units.displayFeetInches = toss();
    // German writes a decimal comma and English a point, so each field must read the separator
    // that it has written itself.
    GetLocaleSettings().SetRegional(RegionalSettings::FromLocale(QLocale(toss() ? "de_DE" : "en_US")));

    for (const auto& kind : kinds) {
      const double loaded = std::uniform_real_distribution(kind.low, kind.high)(random);
      field = kind.field;
      value = loaded;
      screen.LoadControls();
      // With the member cleared, the loaded value can only come back by way of the field. Without
      // this, an exchange that left the member alone would pass.
      value = 0;
      ASSERT_TRUE(screen.UpdateDataWithMode(false)) << screen.Shown().toStdString();
      ASSERT_NEAR(value, loaded, kind.tolerance) << screen.Shown().toStdString();
    }
  }
}

TEST_F(Fields, ShowTheDecimalsOfListsWithoutGroupsAndReadThemBack) {
  using enum DistanceUnit;
  // The metres are exact counterparts of round figures in the unit: 5000 US survey feet are 5000 *
  // 1200 / 3937 = 1524.003048 m. The 2000000.00 shows that no group separators are written, and
  // the station is shown without a unit.
  const struct {
    Field field;
    DistanceUnit unit;
    int decimals;
    double metres;
    const char* shown;
  } cases[] = {
      {DDX_Northing, Metres, 3, 5000, "5000.000 m"},
      {DDX_Easting, Metres, 4, 5012.51138, "5012.5114 m"},
      {DDX_Northing, Metres, 0, -1234.6, "-1235 m"},
      {DDX_Elevation, Metres, 2, 101.446, "101.45 m"},
      {DDX_Elevation, Metres, 3, kUnset, ""},
      {DDX_Northing, UsSurveyFeet, 3, 1524.003048006096, "5000.000 usft"},
      {DDX_Easting, UsSurveyFeet, 2, 609601.2192024384, "2000000.00 usft"},
      {DDX_Elevation, UsSurveyFeet, 3, 30.48006096012192, "100.000 usft"},
      {DDX_Northing, InternationalFeet, 3, 1524, "5000.000 ift"},
      {DDX_Elevation, InternationalFeet, 1, -3.048, "-10.0 ift"},
      {Distance, Metres, 3, 49.96954, "49.970 m"},
      {DDX_SlopeDistance, InternationalFeet, 2, 30.48, "100.00 ift"},
      {DDX_VerticalDistance, UsSurveyFeet, 4, -0.3048006096012192, "-1.0000 usft"},
      {DDX_SignedDistance, Metres, 1, -2.26, "-2.3 m"},
      {DDX_Station, Metres, 3, 1205.5, "12+05.500"},
  };
  test::JobUnitsScope units;
  // The format settings are shared by the whole program, so a copy is kept and put back at the
  // end.
  const CFormatSettings kept = GetFormatSettings();
  for (const auto& each : cases) {
    SCOPED_TRACE(each.shown);
    units.units.distance = each.unit;
    CFormatSettings& settings = GetFormatSettings();
    // All three kinds of decimals are set alike, so a row need not say which of them its field
    // follows.
    settings.m_northingEasting = settings.m_elevation = settings.m_distance = each.decimals;
    field = each.field;
    value = each.metres;
    screen.LoadControls();
    EXPECT_EQ(screen.Shown(), each.shown);

    // Untouched, the field keeps every digit of the stored value; typed again, it gives the value as shown.
    ASSERT_TRUE(screen.UpdateData());
    EXPECT_EQ(value, each.metres);
    value = 0;
    ASSERT_TRUE(screen.Enter(QString(each.shown)));
    // One step of the last decimal shown, in metres. A retyped value may be off by half of it:
    // 5012.51138 m shown as 5012.5114 differs by 0.00002, within 0.00005. The 1e-9 covers
    // floating-point error.
    const double unitInMetres = DisplayDistanceToMeters(std::pow(10.0, -each.decimals));
    // The unset elevation shows an empty field and has no rounding to measure.
    if (IsSet(each.metres)) EXPECT_NEAR(value, each.metres, unitInMetres / 2 + 1e-9);
    screen.LoadControls();
    EXPECT_EQ(screen.Shown(), each.shown);
  }
  GetFormatSettings() = kept;
}

TEST_F(Fields, AnEditedFieldTakesWhatWasTyped) {
  field = DDX_Northing;
  value = 5012.51138;
  screen.LoadControls();
  EXPECT_TRUE(screen.Enter("5012.512 m"));
  // Exact equality matters here: once the text is edited, nothing of the loaded 5012.51138 may
  // survive in the member.
  EXPECT_EQ(value, 5012.512);
  EXPECT_EQ(screen.Shown(), "5012.512 m");
}

TEST_F(FieldTest, CoordinatesAreEmptyOnlyTogether) {
  double northing = 5;
  double easting = 6;
  FieldScreen screen([&](CDataExchange& dx) { DDX_NorthingEasting(dx, kField, kOtherField, northing, easting); });
  // Only the northing is cleared, while the easting still shows its loaded value, so the pair is
  // half empty and refused. Clearing the other field as well makes both members unset.
  ExpectRefused(screen, "", kNotANumber);

  screen.SetDlgItemText(kOtherField, "");
  EXPECT_TRUE(screen.Enter(""));
  EXPECT_FALSE(IsSet(northing) || IsSet(easting));
}

TEST_F(FieldTest, AnAntennaHeightMustBeReducible) {
  CAntenna antenna;
  FieldScreen screen([&](CDataExchange& dx) { DDX_AntennaHeightLimited(dx, kField, antenna); });
  // An antenna without an offset cannot have its height reduced, so even an ordinary 2 is refused.
  ExpectRefused(screen, "2", rtkGetErrorString(rtkReceiverError::NoAntennaOffset));

  antenna.m_verticalOffset = 0.05;
  antenna.m_slantRadius = 0.2;
  ExpectRefused(screen, "7", QString("from 0.00 to 6.50"));
  // A slant height is the long side of a right triangle and the radius a short one, so 0.1
  // measured against a radius of 0.2 leaves no vertical height.
  ExpectRefused(screen, "0.1", rtkGetErrorString(rtkReceiverError::RadiusExceedsHeight));
  EXPECT_TRUE(screen.Enter("180 cm"));
  EXPECT_DOUBLE_EQ(antenna.m_measuredHeight, 1.8);
}

TEST_F(FieldTest, WholeNumbersMustFitTheirMember) {
  std::uint8_t byte = 1;
  // Two checks run in turn: the exchange refuses what does not fit a byte, then the range check
  // refuses what fits but lies outside 2 to 200, such as 201.
  FieldScreen byteScreen([&](CDataExchange& dx) {
    DDX_TextByte(dx, kField, byte);
    DDV_MinMaxInt(dx, byte, 2, 200);
  });
  EXPECT_EQ(byteScreen.Shown(), "1");
  // Cut down to a byte, 256 would become 0. Hexadecimal and a leading plus are refused too.
  for (const char* text : {"256", "-1", "0x10", "+0"}) ExpectRefused(byteScreen, text, QString("0 to 255"));
  ExpectRefused(byteScreen, "201", QString("2 to 200"));
  EXPECT_TRUE(byteScreen.Enter(" 7 "));
  EXPECT_EQ(byte, 7);

  std::uint16_t month = 7;
  FieldScreen monthScreen([&](CDataExchange& dx) { DDX_PaddedUShort(dx, kField, month, 1, 12, 2); });
  EXPECT_EQ(monthScreen.Shown(), "07");
  // Cut down to 16 bits, 65537 would become 1, a valid month, so the range has to be checked
  // before narrowing.
  ExpectRefused(monthScreen, "65537", QString("01 to 12"));
  EXPECT_EQ(month, 7);
}

TEST_F(FieldTest, NamesAndPaths) {
  const struct {
    void (*field)(CDataExchange&, ControlId, QString&);
    QString good;
    QString bad;
    // The message tells which rule refused the text: a path in place of a file name is answered
    // differently from a forbidden character, and a test file name of nine characters differently
    // from one with a path.
    TextId message;
  } cases[] = {
      {DDX_FileName, " Site 12 ", "C:\\x.txt", TextId{2309}},
      {DDX_FileName, "a.txt", "a?.txt", TextId{2308}},
      {DDX_TestFileName, "PEG1", "../peg", TextId{3573}},
      {DDX_TestFileName, "12345678", "123456789", TextId{61716}},
      {DDX_LayerName, "Kerbs ", "  ", TextId{1316}},
      {DDX_FolderPath, QDir::tempPath(), "/no/such/folder", TextId{3217}},
      {DDX_LongText, QString(256, 'x'), QString(257, 'x'), TextId{3218}},
  };
  for (const auto& each : cases) {
    QString text;
    FieldScreen screen([&](CDataExchange& dx) { each.field(dx, kField, text); });
    EXPECT_TRUE(screen.Enter(each.good));
    // The member receives the name without the blanks around it.
    EXPECT_EQ(text, each.good.trimmed());
    ExpectRefused(screen, each.bad, each.message);
  }
}

TEST_F(FieldTest, ThePictureListShowsThePictureJustTaken) {
  CStillPictureBuffer pictures;
  FieldScreen screen([&](CDataExchange& dx) { DDX_StillPictureChoice(dx, kCombo, pictures); });
  // This entry is gone from the list at the end, which shows that loading replaces the contents of
  // the combo box instead of adding to them.
  screen.Item<CCustomComboBox>(kCombo).AddString(TextId{5055});

  for (const char* name : {"Gate", "Post"}) {
    pictures.m_entries.AddOrUpdate({.pictureName = name});
    screen.LoadControls();
    // After each load the newest picture is the one selected, although the list keeps the earlier
    // one.
    EXPECT_EQ(surveyor.Text(kCombo), name);
  }
  EXPECT_EQ(surveyor.Entries(kCombo), QStringList({"Gate", "Post"}));
}

}  // namespace
}  // namespace corvane
