/*
 * Shows angles as text in each format and reads texts back, with the value held in radians and the
 * expectations written in degrees. The fixture's Converter builds a tAngleConverter with plain
 * letters as symbols, and Shown formats it in one step. The tests then change the public settings,
 * such as style, orientation and quadrant bearings, before they format or parse. Failed parses are
 * expected to leave the earlier value alone.
 */
#include "cscore/convert/angle_converter.h"

#include <gtest/gtest.h>

#include <numbers>

namespace cscore {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

/// With "d", "m" and "s" for the degree, minute and second symbols.
class AngleConverterTest : public testing::Test {
 protected:
  AngleConverterTest() {
    m_Symbols.SetDegreeSymbol("d");
    m_Symbols.SetMinuteSymbol("m");
    m_Symbols.SetSecondSymbol("s");
  }

  // Takes degrees and hands radians to the converter; with the default of 0 it serves tests that
  // only parse.
  tAngleConverter Converter(std::int32_t format, double degrees = 0) const {
    tAngleConverter converter(degrees * kDegree);
    converter.SetSymbols(m_Symbols);
    converter.SetFormat(format);
    return converter;
  }

  QString Shown(std::int32_t format, double degrees) const { return Converter(format, degrees).ToWideText(); }

  tConverterSymbols m_Symbols;
};

TEST_F(AngleConverterTest, DegreesMinutesAndSeconds) {
  EXPECT_EQ(Shown(tAngleConverter::kDms, 12.5), "12d30m00s");
  EXPECT_EQ(Shown(tAngleConverter::kDms, -12.5), "-12d30m00s");
  // 59.9999 seconds round up to 60, which must carry through the minutes into the degrees instead
  // of showing 60 seconds.
  EXPECT_EQ(Shown(tAngleConverter::kDms, 12 + 59.0 / 60 + 59.9999 / 3600), "13d00m00s");
  tAngleConverter signed_ = Converter(tAngleConverter::kDms, 12.5);
  signed_.m_SignMode = tNumberConverter::kAlwaysSign;
  EXPECT_EQ(signed_.ToWideText(), "+12d30m00s");
  tAngleConverter wide = Converter(tAngleConverter::kDms, -12.5);
  // The width covers the whole text including the sign, and the zeros go between sign and digits:
  // "-0012d30m00s" has 12 characters.
  wide.SetWidth(12);
  EXPECT_EQ(wide.ToWideText(), "-0012d30m00s");
  tAngleConverter minutes = Converter(tAngleConverter::kDms, 12.5);
  minutes.m_DmsStyle = tAngleConverter::kDecimalMinutes;
  EXPECT_EQ(minutes.ToWideText(), "12d30m");
}

TEST_F(AngleConverterTest, HemispheresAndUnits) {
  // The letter replaces the sign, and zero counts as north.
  EXPECT_EQ(Shown(tAngleConverter::kLatitude, -33.5), "33d30m00sS");
  EXPECT_EQ(Shown(tAngleConverter::kLatitude, 0), "0d00m00sN");
  EXPECT_EQ(Shown(tAngleConverter::kLongitude, 151.25), "151d15m00sE");
  // A quarter turn is 100 grads and a half turn 3200 mils, so the full circle has 400 grads and
  // 6400 mils.
  EXPECT_EQ(Shown(tAngleConverter::kGrads, 90), "100");
  EXPECT_EQ(Shown(tAngleConverter::kMils, 180), "3200");
  EXPECT_EQ(Shown(tAngleConverter::kArcSeconds, 1), "3600");
  EXPECT_EQ(Shown(tAngleConverter::kRadians, 90), "1.571");
  EXPECT_TRUE(Converter(tAngleConverter::kDms, 0).Clone()->ToWideText() == "0d00m00s");
  tAngleConverter unset = Converter(tAngleConverter::kDms);
  // Empty text is valid input: it makes the value unset, and an unset value is shown as empty
  // text.
  ASSERT_TRUE(unset.FromWideText("").IsOk());
  EXPECT_TRUE(unset.IsUnset());
  EXPECT_TRUE(unset.ToWideText().isEmpty());
}

TEST_F(AngleConverterTest, DirectionsOfTheZone) {
  tAngleConverter azimuth = Converter(tAngleConverter::kAzimuth, 90);
  tZoneOrientation orientation;
  // The half turn is added for display only: 90 + 180 = 270.
  orientation.m_Kind = tZoneOrientation::kHalfTurn;
  azimuth.SetOrientation(orientation);
  EXPECT_EQ(azimuth.ToWideText(), "270d00m00s");
  orientation.m_Kind = tZoneOrientation::kReversed;
  azimuth.SetOrientation(orientation);
  azimuth.SetValue(0);
  EXPECT_EQ(azimuth.ToWideText(), "90d00m00s");
  tAngleConverter plain = Converter(tAngleConverter::kAzimuth);
  // -0.1 radians is about -5.7296 degrees; a full turn is added, which gives 354.2704 degrees or
  // 354d16m13.519s.
  plain.SetValue(-0.1);
  EXPECT_EQ(plain.ToWideText(), "354d16m13.519s");
  // Reading undoes the orientation: this converter is still reversed, where 0 is shown as 90, so
  // 90 reads back as 0.
  ASSERT_TRUE(azimuth.FromWideText("90").IsOk());
  EXPECT_NEAR(azimuth.GetValue(), 0, 1e-15);
}

TEST_F(AngleConverterTest, QuadrantBearings) {
  // The angle is counted from north or south towards east or west: 135 is 180 - 135 = 45 from
  // south, 300 is 360 - 300 = 60 from north. On the borders, 90 and 270 count from north, and 180
  // goes to the east side.
  const std::pair<double, QString> cases[] = {
      {135, "S45d00m00sE"}, {300, "N60d00m00sW"}, {90, "N90d00m00sE"}, {180, "S0d00m00sE"}, {270, "N90d00m00sW"},
  };
  for (const auto& [degrees, text] : cases) {
    tAngleConverter bearing = Converter(tAngleConverter::kBearing, degrees);
    bearing.m_QuadrantBearing = true;
    EXPECT_EQ(bearing.ToWideText(), text) << degrees;
  }
  // The first letter is the axis to start from and the second the side to turn to, so E45N is 90 -
  // 45 = 45. A number without letters is taken as a whole-circle direction, and small letters work
  // too.
  const std::pair<QString, double> read[] = {
      {"N45E", 45}, {"S45E", 135}, {"S45W", 225}, {"N45W", 315}, {"E45N", 45}, {"45", 45}, {"n45w", 315},
  };
  for (const auto& [text, degrees] : read) {
    tAngleConverter bearing = Converter(tAngleConverter::kBearing);
    ASSERT_TRUE(bearing.FromWideText(text).IsOk()) << text.toStdString();
    EXPECT_NEAR(bearing.GetValue() / kDegree, degrees, 1e-9) << text.toStdString();
  }
  // One letter without its partner, or letters without an angle, are refused, and the value stays
  // at the 1 degree it started with.
  for (const QString text : {"N45", "NE"}) {
    tAngleConverter bearing = Converter(tAngleConverter::kBearing, 1);
    EXPECT_EQ(bearing.FromWideText(text), tConverterStatus(tConverterError::InvalidAngle)) << text.toStdString();
    EXPECT_NEAR(bearing.GetValue(), kDegree, 1e-15);
  }
}

TEST_F(AngleConverterTest, ReadingDegreesMinutesAndSeconds) {
  struct Case {
    QString text;
    std::int32_t style;
    tConverterError error;
    // The value expected after parsing; rows with an error expect 1, the starting value.
    double degrees;
  };
  // This is the style for m_DmsStyle. It hides nothing but is easily confused with
  // tAngleConverter::kDms, the format passed to Converter below.
  constexpr auto kDms = tAngleConverter::kDegreesMinutesSeconds;
  // In this style the digits after the point are packed minutes and seconds: 12.3015 is 12d30m15s,
  // and a fifth digit is tenths of a second. One or three digits leave a pair incomplete and are
  // refused, except for 12.0. A fraction may stand only in the last part, and 75 minutes carry
  // over: 12 + 75 / 60 = 13.25.
  const Case cases[] = {
      {"12.3015", kDms, tConverterError::None, 12 + 30.0 / 60 + 15.0 / 3600},
      {"12.30155", kDms, tConverterError::None, 12 + 30.0 / 60 + 15.5 / 3600},
      {"12.5", kDms, tConverterError::DecimalSeconds, 1},
      {"12.5", tAngleConverter::kDecimalMinutes, tConverterError::DecimalMinutes, 1},
      {"12.5", tAngleConverter::kDecimalDegrees, tConverterError::None, 12.5},
      {"12.301", kDms, tConverterError::DecimalSeconds, 1},
      {"12.0", kDms, tConverterError::None, 12},
      {"12.5d30m", kDms, tConverterError::InvalidDecimalAngle, 1},
      {"12d30.5m", kDms, tConverterError::None, 12 + 30.5 / 60},
      {"12.5.3", kDms, tConverterError::InvalidAngle, 1},
      {"12dm", kDms, tConverterError::InvalidAngle, 1},
      {"d30", kDms, tConverterError::InvalidAngle, 1},
      {"-12 30", kDms, tConverterError::None, -12.5},
      {"12d75m", kDms, tConverterError::None, 13.25},
      {"12:30:15", kDms, tConverterError::None, 12 + 30.0 / 60 + 15.0 / 3600},
  };
  for (const Case& each : cases) {
    tAngleConverter converter = Converter(tAngleConverter::kDms, 1);
    // Plain reading keeps the sign, so "-12 30" stays -12.5 and is not turned into a direction.
    converter.m_PlainParse = true;
    converter.m_DmsStyle = each.style;
    EXPECT_EQ(converter.FromWideText(each.text), tConverterStatus(each.error)) << each.text.toStdString();
    EXPECT_NEAR(converter.GetValue() / kDegree, each.degrees, 1e-12) << each.text.toStdString();
  }
  // Without plain reading, a degrees-minutes-seconds text is a direction.
  tAngleConverter direction = Converter(tAngleConverter::kDms);
  // A full turn is added to the negative angle: -10 + 360 = 350.
  ASSERT_TRUE(direction.FromWideText("-10").IsOk());
  EXPECT_NEAR(direction.GetValue() / kDegree, 350, 1e-9);
}

TEST_F(AngleConverterTest, ReadingLatitudes) {
  for (const QString text : {"33 30 S", "S33 30", "s33.3000"}) {
    tAngleConverter latitude = Converter(tAngleConverter::kLatitude);
    ASSERT_TRUE(latitude.FromWideText(text).IsOk()) << text.toStdString();
    EXPECT_NEAR(latitude.GetValue() / kDegree, -33.5, 1e-12) << text.toStdString();
  }
  tAngleConverter latitude = Converter(tAngleConverter::kLatitude, 1);
  // The minus sign and the S each negate the value, so together they cancel out and give +12.
  ASSERT_TRUE(latitude.FromWideText("-12S").IsOk());
  EXPECT_NEAR(latitude.GetValue() / kDegree, 12, 1e-12);
  // A letter without digits is accepted but changes nothing: the 12 from the previous text
  // remains.
  ASSERT_TRUE(latitude.FromWideText("S").IsOk());
  EXPECT_NEAR(latitude.GetValue() / kDegree, 12, 1e-12);
  tAngleConverter longitude = Converter(tAngleConverter::kLongitude);
  ASSERT_TRUE(longitude.FromWideText("151 15 W").IsOk());
  EXPECT_NEAR(longitude.GetValue() / kDegree, -151.25, 1e-12);
}

}  // namespace
}  // namespace cscore
