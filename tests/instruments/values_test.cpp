#include <bit>

#include <QFont>

#include "framework/angles.h"
#include "framework/text/locale_settings.h"
#include "instruments/instruments.h"
#include "instruments/library_settings.h"
#include "instruments/reply_parsing.h"
#include "instruments/text_bitmap.h"
#include "instruments/units.h"
#include "instruments/value_format.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

class Values : public testing::Test {
 protected:
  Values() { SharedLibrarySettings().Set({}); }
};

TEST_F(Values, EveryWholeSecondOfTheCircleIsWrittenAndReadBack) {
  const test::DecimalCommaLocale locale;
  for (int second = 0; second < 360 * 3600; ++second) {
    const int digits = second / 3600 * 10000 + second / 60 % 60 * 100 + second % 60;
    const QString expected = QString::number(digits).rightJustified(5, '0');
    const QString text = FormatDmsFromRadians(second * kArcSecond, 0, Localize::No);
    ASSERT_EQ(text, expected.chopped(4) + '.' + expected.right(4));
    ASSERT_NEAR(AngleToRadians(digits / 10000.0) / kArcSecond, second, 1e-4) << digits;
  }
}

TEST_F(Values, AStoredAngleEqualsTheOneShown) {
  EXPECT_NEAR(RoundAngleForDisplay(-12.3075), -12.3115, 1e-12);
}

TEST_F(Values, NumbersAndAnglesInDegrees) {
  const std::pair<QString, QString> cases[] = {
      {FormatNumber(2, 2, TextStyle::Plain), "2.0"},
      {FormatNumber(-0.001, 2), "0.00"},
      {FormatNumber(1e200, 3), "1.000e+200"},
      {FormatNumber(kUnset, 3), "---"},
      {FormatAngleValue(123.4506, TextStyle::Display, 4, Localize::No), "123°45'06\""},
      {FormatAngleValue(123.45065, TextStyle::Display, 5, Localize::No), "123°45'06.5\""},
      // The seconds shown are rounded, and carry into the minutes and degrees.
      {FormatAngleValue(123.450699, TextStyle::Display, 4, Localize::No), "123°45'07\""},
      {FormatAngleValue(123.595970, TextStyle::Display, 4, Localize::No), "124°00'00\""},
      {FormatAngleValue(10.203496, TextStyle::Display, 5, Localize::No), "10°20'35.0\""},
      {FormatAngleCompact(12.7 * kArcSecond, false, Localize::No), "13\""},
      {FormatAngleValue(90, TextStyle::Plain, 4, Localize::No), "90.0000"},
      {FormatAngleHalfSeconds(1.02034, TextStyle::Display, Localize::No), "1°02'03.5\""},
      {FormatDirection(-kHalfPi, TextStyle::Display, Localize::No), "270°00'00\""},
      {FormatDirection(kUnset, TextStyle::Plain, Localize::No), ""},
      {FormatAngleCompact(-330 * kArcSecond, false, Localize::No), "-5'30\""},
      {FormatAngleCompact(0.5 * kArcSecond, true, Localize::No), "0.5\""},
      {FormatAngleCompact(0, false, Localize::No), "0\""},
      {FormatWholeDegrees((123 + 30 / 60.0) * kRadiansPerDegree), "124°"},
      {FormatWholeDegrees((123 + 29 / 60.0) * kRadiansPerDegree), "123°"},
      {FormatWholeDegrees(359.6 * kRadiansPerDegree), "0°"},
      {FormatWholeDegrees(-kHalfPi), "270°"},
      {FormatVersionWord(0x41FF0064), "A255.0.100"},
      {FormatVersionWord(0xFFFFFFFF), "Version mismatch"},
      {FormatVersionWord(0xFFFFFFFE), QString(QChar(0xFF)) + "255.255.254"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST_F(Values, AnglesInGons) {
  iSetAngleUnits(AngleUnit::Gons);
  EXPECT_EQ(FormatDirection(kHalfPi, TextStyle::Display, Localize::No), "100.00000");
  EXPECT_EQ(FormatAngleValue(-399.999999, TextStyle::Plain, 4, Localize::No), "0.00000");
  EXPECT_EQ(FormatAngleCompact(-0.25 * kRadiansPerGon, false, Localize::No), "-0.25000");
  EXPECT_EQ(CompactAngleText("-0.0000"), "0.0000");
  EXPECT_DOUBLE_EQ(AngleToRadians(-100), 1.5 * kPi);
}

TEST_F(Values, OnlyLocalizedTextsTakeTheUsersSeparator) {
  GetLocaleSettings().SetRegional({.decimalSeparator = ",", .thousandsSeparator = "."});
  EXPECT_EQ(FormatNumber(1234.5, 2, TextStyle::Display, Localize::Yes), "1234,50");
  EXPECT_EQ(FormatAngleValue(1.02035, TextStyle::Display, 5, Localize::Yes), "1°02'03,5\"");
  EXPECT_EQ(FormatDmsValue(1.0203, 0, Localize::No), "1.0203");
  ReleaseLocaleSettings();
}

TEST_F(Values, DistancesFollowTheLibrarysUnit) {
  EXPECT_DOUBLE_EQ(DistanceToMetres(1000), 304.8);
  iSetSurveyUnits(DistanceUnit::UsSurveyFeet);
  EXPECT_DOUBLE_EQ(DistanceToMetres(3937), 1200);
  EXPECT_DOUBLE_EQ(ConvertDistanceByUnitLetter(1200, "M"), 3937);
  EXPECT_DOUBLE_EQ(ConvertDistanceByUnitLetter(10, "yd"), 30);
  iSetSurveyUnits(DistanceUnit::Metres);
  EXPECT_DOUBLE_EQ(ConvertDistanceByUnitLetter(10, "yd"), 9.144);
  EXPECT_DOUBLE_EQ(ConvertDistanceByUnitLetter(10, "F"), 3.048);
}

TEST_F(Values, FeetAndInches) {
  EXPECT_EQ(FormatFeetInches(0.3048), "1.000");
  iSetSettingDisplayFeetInches(true);
  EXPECT_EQ(FormatFeetInches(0), "0' 0\"");
  EXPECT_EQ(FormatFeetInches(1), "3' 3 3/8\"");
  iSetSettingFixedFractionalInches(true);
  iSetSettingFixedFractionalInchesBase(4);
  EXPECT_EQ(FormatFeetInches(1), "3' 3 1/4\"");
}

TEST(ReplyParsing, FieldsAndChecksums) {
  EXPECT_EQ(FindCommaField(2, "a,b,c"), 4);
  EXPECT_FALSE(FindCommaField(3, "a,b,c"));
  EXPECT_FALSE(FindCommaField(1, "a,"));
  EXPECT_EQ(TokenAt("$A,12.5*3F", ",*", 3), "12.5");
  EXPECT_EQ(ParseIntAt("ID-42;", 2), -42);
  EXPECT_EQ(ParseHexWord("aBcDe"), 0xABCD);

  const QString sentence = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  EXPECT_TRUE(VerifyNmeaChecksum(sentence + "*47\r\n"));
  EXPECT_TRUE(VerifyNmeaChecksum(sentence + "*47$GPGGA"));
  for (const char* damaged : {"*48", "", "*", "*4", "*047", "*1247", "*47A", "*4G"})
    EXPECT_FALSE(VerifyNmeaChecksum(sentence + damaged)) << damaged;
}

TEST(TextBitmap, IsClippedToTheDisplay) {
  const auto blackPixels = [](const auto& bytes) {
    int count = 0;
    for (const auto byte : bytes) count += std::popcount(static_cast<std::uint8_t>(byte));
    return count;
  };
  QFont font;
  font.setPixelSize(12);
  const TextBitmap small = RenderTextBitmap("HA", font, 0);
  EXPECT_GT(blackPixels(small.m_pages), 20);
  EXPECT_EQ(blackPixels(small.m_packed), blackPixels(small.m_pages));

  font.setPixelSize(90);
  const TextBitmap huge = RenderTextBitmap("Far too wide", font, 5);
  EXPECT_EQ(huge.m_width, 128);
  EXPECT_EQ(huge.m_packed.size(), 1024);
}

}  // namespace
}  // namespace instruments
