/*
 * Checks how a length in metres becomes station text such as 25+37, and how such text is read
 * back. Each test puts format, unit and number settings on an engine, then passes a value through
 * Formatted or a text through Parsing. The settings stay with the engine, so later checks in a
 * test depend on the setters called before them. Rounding comes before the split into station and
 * rest, so a rest that rounds up moves into the next station.
 */
#include "valueconv/stationing_engine.h"

#include <gtest/gtest.h>

#include "engine_support.h"

namespace valueconv {
namespace {

using test::Formatted;
using test::Parsing;

// Uses EXPECT because a fatal ASSERT may only stand in a function that returns void. With no unit
// and no decimals, the expected texts hold just sign, digits and separator.
CStationingEngine InMeters(rxfStationingFormat format) {
  CStationingEngine engine;
  engine.SetUnitShown(false);
  EXPECT_EQ(engine.Number().SetDecimalPlaces(0), Result::Ok);
  EXPECT_EQ(engine.SetOutputFormat(static_cast<int>(format)), Result::Ok);
  return engine;
}

struct StationCase {
  rxfStationingFormat format;
  double meters;
  const char* text;
};

TEST(StationingEngineTest, WritesStationsAndTheirRest) {
  // The sign belongs to the whole length, so -50 keeps its minus before a zero station. 2599.6
  // first rounds to 2600 and gives 26+00, while -0.4 rounds to 0 and loses its sign. 1e13 gives
  // station 100000000000, which does not fit in 32 bits.
  const StationCase cases[]{
      {rxfStationingFormat::rxfHundredsPlus, 2537, "25+37"},
      {rxfStationingFormat::rxfHundredsPlus, 2505, "25+05"},
      {rxfStationingFormat::rxfHundredsPlus, 100, "1+00"},
      {rxfStationingFormat::rxfHundredsPlus, 0, "0+00"},
      {rxfStationingFormat::rxfHundredsPlus, 99.999999999999, "1+00"},
      {rxfStationingFormat::rxfHundredsPlus, -50, "-0+50"},
      {rxfStationingFormat::rxfHundredsPlus, -150, "-1+50"},
      {rxfStationingFormat::rxfHundredsPlus, -100, "-1+00"},
      {rxfStationingFormat::rxfThousandsSlash, 25370, "25/370"},
      {rxfStationingFormat::rxfThousandsSlash, 5, "0/005"},
      {rxfStationingFormat::rxfHundredsPlus, 2599.6, "26+00"},
      {rxfStationingFormat::rxfHundredsPlus, -99.6, "-1+00"},
      {rxfStationingFormat::rxfHundredsPlus, -0.4, "0+00"},
      {rxfStationingFormat::rxfThousandsSlash, 1999.5, "2/000"},
      {rxfStationingFormat::rxfHundredsSlash, 1234, "12/34"},
      {rxfStationingFormat::rxfThousandsPlus, 1234, "1+234"},
      {rxfStationingFormat::rxfHundredsPlus, 1e13, "100000000000+00"},
      {rxfStationingFormat::rxfThousandsPlus, -3e13, "-30000000000+000"},
  };
  for (const StationCase& station : cases) {
    CStationingEngine engine = InMeters(station.format);
    EXPECT_EQ(Formatted(engine, station.meters), station.text) << station.meters;
  }

  CStationingEngine engine = InMeters(rxfStationingFormat::rxfHundredsPlus);
  engine.SetUnitShown(true);
  engine.SetUnitSpaced(true);
  EXPECT_EQ(Formatted(engine, 2537), "25+37 m");
  ASSERT_EQ(engine.SetUnit(static_cast<int>(rxfLengthUnits::rxfFeet)), Result::Ok);
  EXPECT_EQ(Formatted(engine, 2537 * 0.3048), "25+37 ft");
  engine.Number().SetNegativePrefix("(");
  engine.Number().SetNegativeSuffix(")");
  // The negative prefix and suffix enclose station and rest together, and the unit follows outside
  // them.
  EXPECT_EQ(Formatted(engine, -150 * 0.3048), "(1+50) ft");
  // Formatting must leave the caller's number settings as they were.
  EXPECT_EQ(engine.Number().NegativePrefix(), "(");
  EXPECT_EQ(engine.Number().LeadingZeros(), 1);
  EXPECT_TRUE(engine.UnitShown());

  EXPECT_EQ(engine.SetOutputFormat(0), Result::InvalidArgument);
  EXPECT_EQ(engine.SetOutputFormat(6), Result::InvalidArgument);
}

TEST(StationingEngineTest, ARestRoundedToAWholeStationCarriesIntoIt) {
  CStationingEngine engine = InMeters(rxfStationingFormat::rxfHundredsPlus);
  ASSERT_EQ(engine.Number().SetDecimalPlaces(2), Result::Ok);
  ASSERT_EQ(engine.Number().SetTrailingZeros(2), Result::Ok);
  EXPECT_EQ(Formatted(engine, 2599.996), "26+00.00");
  // 2599.994 rounds to 2599.99 and so stays in station 25, where 2599.996 became 2600.00.
  EXPECT_EQ(Formatted(engine, 2599.994), "25+99.99");
  EXPECT_EQ(Formatted(engine, -150.25), "-1+50.25");
  EXPECT_EQ(Formatted(engine, -199.999), "-2+00.00");
  EXPECT_EQ(Formatted(engine, -0.004), "0+00.00");
  // A thousand US survey feet is 1200000/3937 m.
  ASSERT_EQ(engine.SetUnit(static_cast<int>(rxfLengthUnits::rxfUSSurveyFeet)), Result::Ok);
  EXPECT_EQ(Formatted(engine, 1200000.0 / 3937), "10+00.00");
  EXPECT_NEAR(Parsing(engine, "10+00.00").value, 1200000.0 / 3937, 1e-9);
}

TEST(StationingEngineTest, ANewEngineWritesAPlainLengthWithItsSymbol) {
  CStationingEngine engine;
  EXPECT_EQ(Formatted(engine, 2537.5), "2537.5m");
  // 1234567.25 is exact in binary, so the .3 shows a tie rounding away from zero.
  EXPECT_EQ(Formatted(engine, 1234567.25), "1234567.3m");
}

TEST(StationingEngineTest, ReadsEitherSeparatorInAnyFormat) {
  CStationingEngine engine = InMeters(rxfStationingFormat::rxfStandard);
  // The minus covers the rest too, so -0+50 is -50. Outer blanks are skipped, but a leading plus
  // and a grouping comma are refused.
  for (const auto& [text, success, meters] :
       {std::tuple{"25+37", true, 2537.0}, std::tuple{"25/37", true, 2537.0}, std::tuple{"+25+37", false, 0.0},
        std::tuple{"-0+50", true, -50.0}, std::tuple{" 1+00.5 ", true, 100.5}, std::tuple{"1,000", false, 0.0}}) {
    const Parsed<double> parsed = Parsing(engine, text);
    EXPECT_EQ(parsed.success, success) << text;
    EXPECT_DOUBLE_EQ(parsed.value, meters) << text;
  }
}

TEST(StationingEngineTest, RegionalSettingsKeepStationsUngrouped) {
  const test::FakeLocale locale(0x409, test::NumberValues("1"));
  CStationingEngine engine;
  ASSERT_EQ(engine.LoadRegionalSettings(0x409), Result::Ok);
  // Loading hides the unit that a new engine shows and sets the grouping size to 0, so 1,234 no
  // longer parses.
  EXPECT_FALSE(engine.UnitShown());
  EXPECT_EQ(engine.Number().GroupingSize(), 0);
  EXPECT_EQ(Formatted(engine, 1234567), "1234567");
  EXPECT_FALSE(Parsing(engine, "1,234").success);
}

}  // namespace
}  // namespace valueconv
