/*
 * Checks how typed text becomes numbers, lengths, stations and angles, and which texts are
 * refused. The parsers return an optional that is empty for bad input; lengths come with a flag
 * that tells whether the text was converted from a unit other than the one expected. Job units,
 * orientation and format settings decide what a bare number means, so tests set them before
 * parsing.
 */
#include "corvane/format/angle_parser.h"
#include "corvane/format/feet_inches.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/past_results.h"
#include "corvane/format/value_parser.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "support/program/job_units.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::DoubleNear;
using testing::FieldsAre;
using testing::Optional;

// Matches only an optional that holds a value, within 1e-9 because unit conversion leaves rounding
// errors.
auto Is(double value) {
  return Optional(DoubleNear(value, 1e-9));
}

auto IsDegrees(double degrees) {
  return Is(degrees * kPi / 180);
}

// The second field is false when the text was already in the expected unit: 100 ift is typed in a
// job in international feet, but converted in a metric one.
auto IsTyped(double value) {
  return Optional(FieldsAre(DoubleNear(value, 1e-9), false));
}

auto IsConverted(double value) {
  return Optional(FieldsAre(DoubleNear(value, 1e-9), true));
}

class Parsing : public testing::Test {
 protected:
  test::JobUnitsScope job;
};

TEST_F(Parsing, NumbersAreWholeTextsAndFinite) {
  EXPECT_EQ(ParseInteger(" -7\t"), -7);
  // 2147483648 is one more than a 32-bit int holds; -0 is refused as well.
  for (const char* text : {"", "-0", "1.5", "0x10", "2147483648"}) EXPECT_FALSE(ParseInteger(text)) << text;
  EXPECT_EQ(ParseReal(" -1.5e2 "), -150);
  for (const char* text : {"", "nan", "inf", "0x10", "1e999", "12abc", "2,500.5"}) {
    EXPECT_FALSE(ParseReal(text)) << text;
  }
}

TEST_F(Parsing, TakesTheRegionalDecimalSeparator) {
  const test::DecimalCommaLocale region;
  EXPECT_THAT(ParseDistanceWithUnit("1,5 m"), IsTyped(1.5));
  // The packed result has a decimal point whatever the region, and 1.5 seconds fill the places
  // after the minutes: 0.00015.
  EXPECT_EQ(NormalizeDmsText("1,5\""), "0.00015");
  EXPECT_FALSE(ParseReal("1,5,0"));
  // Grouping is not accepted on input, though the formatters write it.
  EXPECT_FALSE(ParseDistanceWithUnit("2.500,5"));
}

TEST_F(Parsing, UnitWords) {
  EXPECT_THAT(ParseDistanceWithUnit("100 FT"), IsConverted(30.48));
  EXPECT_THAT(ParseDistanceWithUnit("3937usft"), IsConverted(1200));
  EXPECT_THAT(ParseDistanceWithUnit("5 in"), IsConverted(0.127));
  // A chain is 66 survey feet: 66 × 1200 / 3937 = 20.1168 m.
  EXPECT_THAT(ParseDistanceWithUnit("1 ch"), IsConverted(20.11684023368047));
  EXPECT_THAT(ParseLengthMillimetres("-3 cm"), IsConverted(-30));
  EXPECT_THAT(ParseSmallLength("2"), IsTyped(2));
  EXPECT_FALSE(ParseDistanceWithUnit("3 rods"));

  job.units.distance = DistanceUnit::InternationalFeet;
  EXPECT_THAT(ParseDistanceWithUnit("100 ift"), IsTyped(30.48));
  EXPECT_THAT(ParseDistanceWithUnit("100"), IsTyped(30.48));
  EXPECT_THAT(ParseLengthMillimetres("2"), IsTyped(2));
  // A bare small length is in inches when the job uses feet, 2 × 25.4 = 50.8 mm, whereas
  // ParseLengthMillimetres above still reads 2 as millimetres.
  EXPECT_THAT(ParseSmallLength("2"), IsTyped(50.8));
}

TEST_F(Parsing, GradesAndStations) {
  for (const char* text : {"5", "5%", " 5 %"}) EXPECT_THAT(ParsePercent(text), Is(0.05)) << text;
  EXPECT_FALSE(ParsePercent("5%%"));

  EXPECT_THAT(ParseStation("12+05.5"), Is(1205.5));
  // The minus sign covers the whole station, even when the part before the plus is zero.
  EXPECT_THAT(ParseStation("-0+50"), Is(-50));
  // The part after the plus may reach a full station, 100 + 100 = 200, but 101 is refused.
  EXPECT_THAT(ParseStation("1+100"), Is(200));
  for (const char* text : {"", "1+101", "1+", "+50"}) EXPECT_FALSE(ParseStation(text)) << text;
  EXPECT_THAT(ParseStationWithZone("12+05.5:2"), Optional(FieldsAre(1205.5, 2)));
  // Without a zone the result is zone 1.
  EXPECT_THAT(ParseStationWithZone("12+05.5"), Optional(FieldsAre(1205.5, 1)));
  EXPECT_THAT(ParseStationWithRepeat("1+50(2)"), Optional(FieldsAre(150, true)));

  GetFormatSettings().m_stationFormat = StationStyle::Thousands;
  EXPECT_THAT(ParseStation("1+500"), Is(1500));
}

TEST_F(Parsing, FeetAndInches) {
  // The second values are total inches. A minus on the inches counts when the feet are zero or
  // negative too; after positive feet it is refused, as the list below shows.
  const std::pair<const char*, double> inches[] = {
      {"3' 6 1/2\"", 42.5}, {"3 6 1 / 2", 42.5}, {"3 6 1 2", 42.5}, {"3'6\"", 42},          {"6 1/2", 6.5},
      {"1/2\"", 0.5},       {"3'", 36},          {"6\"", 6},        {"-3' 6 1/2\"", -42.5}, {"-3' -6\"", -42},
      {"-0' 6\"", -6},      {"0' -6\"", -6},     {"3' 1/2\"", 36.5}};
  for (const auto& [text, length] : inches) EXPECT_THAT(ParseFeetInches(text), IsConverted(length * 0.0254)) << text;

  // 4294967299 is 2³² + 3 and would pass for 3 feet if it wrapped round in 32 bits. A fraction
  // must be below one and have a denominator other than zero.
  for (const char* text : {"3 6 1", "3'6\"1", "3 6 1\"", "3 6 1/0", "3 6 2/2", "3ft", "3' -6\"", "3.5'", "3' 6.5\"",
                           "1-2", "1-2-3-4", "12.5", "4294967299'"}) {
    EXPECT_FALSE(ParseFeetInches(text, true)) << text;
  }

  job.units.distance = DistanceUnit::UsSurveyFeet;
  GetSettings().m_units.displayFeetInches = true;
  EXPECT_THAT(ParseFeetInches("3937", true), IsConverted(1200));
  // Given 1200 as the third argument, the same length is no longer flagged as converted.
  EXPECT_THAT(ParseFeetInches("3937'", false, 1200), IsTyped(1200));
}

TEST_F(Parsing, FeetAndInchesAreListedOnceAmongThePastResults) {
  ASSERT_TRUE(ParseFeetInches("-3' 6 1/2\""));
  ASSERT_TRUE(ParseFeetInches("-3 6 1/2"));
  // Both spellings give -42.5 in, or -1.0795 m, so the second adds no entry and the first spelling
  // stays.
  EXPECT_THAT(GetPastResults().GetResults(), testing::ElementsAre(FieldsAre("-3' 6 1/2\"", "-1.0795", "m")));
}

TEST_F(Parsing, DegreesMinutesAndSecondsArePacked) {
  // Missing parts are filled with zeros to keep two digits each: 12°15" becomes 12.0015 and 5.5"
  // becomes 0.00055. A number without marks passes as already packed.
  const std::pair<const char*, const char*> cases[] = {
      {"12°30'15\"", "12.3015"}, {"12°30'15.5\"", "12.30155"}, {"12 30 15", "12.3015"}, {"12 30  15.5", "12.30155"},
      {"12°30'5", "12.3005"},    {"12°30'", "12.30"},          {"12°", "12."},          {"12.3015", "12.3015"},
      {"30'", "0.30"},           {"30'15\"", "0.3015"},        {"5.5\"", "0.00055"},    {"12°15\"", "12.0015"},
      {"-12°30'", "-12.30"},     {"000012°0030'", "12.30"},    {".5", "0.5"},           {"123", "123"}};
  for (const auto& [typed, packed] : cases) EXPECT_EQ(NormalizeDmsText(typed), packed) << typed;

  // Marks must be in order and complete, not mixed with blanks, and three digits of minutes or
  // seconds are refused.
  for (const char* text : {"", "-", ".", "12°30'15'", "12 30'15", "12°30 15", "123°45'678", "12°30.5", "12 30 15\"",
                           "12.30'", "123.5\"", "123\"", "12a"}) {
    EXPECT_FALSE(NormalizeDmsText(text)) << text;
  }
  EXPECT_TRUE(IsKeyword(" GON "));
}

TEST_F(Parsing, AnglesByKind) {
  // The result is a direction: azimuth 60° is 90° - 60° = 30°. A zenith angle of 100° likewise
  // becomes -10°.
  EXPECT_THAT(ParseAngle("60", AngleKind::Azimuth), IsDegrees(30));
  EXPECT_THAT(ParseAngle("-10.30", AngleKind::Vertical), IsDegrees(-10.5));
  // The same text as above, but this kind wraps a negative angle into the circle: 360° - 10.5°.
  EXPECT_THAT(ParseAngle("-10.30", AngleKind::SmallerSide), IsDegrees(349.5));
  EXPECT_THAT(ParseAngle("100", AngleKind::Zenith), IsDegrees(-10));
  EXPECT_FALSE(ParseAngle("-1", AngleKind::Zenith));
  // 359°59'59.99" counts as a full circle and becomes 0, while a whole second less than the circle
  // is kept.
  EXPECT_THAT(ParseAngle("359.595999", AngleKind::Horizontal), IsDegrees(0));
  EXPECT_THAT(ParseAngle("359.5959", AngleKind::Horizontal), IsDegrees(360 - 1.0 / 3600));

  job.units.angle = AngleUnit::Gons;
  job.orientation.southAzimuth = true;
  EXPECT_THAT(ParseAngle("-10", AngleKind::Vertical), IsDegrees(-9));
  // 100 gons are 90°, direction 0° from north; counted from south, the direction turns to 180°.
  EXPECT_THAT(ParseAngle("100", AngleKind::Azimuth), IsDegrees(180));
}

TEST_F(Parsing, Bearings) {
  // A leading 1 to 4 names the quadrant clockwise from northeast: 2 45.3000 is S45°30'E, azimuth
  // 134.5°, and so direction 315.5°.
  const std::pair<const char*, double> directions[] = {{"N30E", 60},  {"n 30 30 w", 120.5}, {"S30W", 240},
                                                       {"S30E", 300}, {"1 30", 60},         {"2 45.3000", 315.5},
                                                       {"3 90", 180}, {"4 10", 100}};
  for (const auto& [text, degrees] : directions) {
    EXPECT_THAT(ParseAngle(text, AngleKind::Azimuth), IsDegrees(degrees)) << text;
  }
  // For other kinds of angle the same text is degrees and minutes.
  EXPECT_THAT(ParseAngle("1 30", AngleKind::Horizontal), IsDegrees(1.5));
  for (const char* text : {"N101E", "E30N", "NE"}) EXPECT_FALSE(ParseAngle(text, AngleKind::Azimuth)) << text;

  job.orientation = {.growsSouth = true, .growsWest = true};
  // With both axes reversed the direction of 60° turns by 180°.
  EXPECT_THAT(ParseAngle("N30E", AngleKind::Azimuth), IsDegrees(240));
}

}  // namespace
}  // namespace corvane
