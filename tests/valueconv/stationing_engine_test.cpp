#include "valueconv/stationing_engine.h"

#include <gtest/gtest.h>

#include "engine_support.h"

namespace valueconv {
namespace {

using test::Formatted;
using test::Parsing;

CStationingEngine InMeters(StationingFormat format) {
  CStationingEngine engine;
  engine.SetUnitShown(false);
  EXPECT_EQ(engine.Number().SetDecimalPlaces(0), Result::Ok);
  EXPECT_EQ(engine.SetOutputFormat(static_cast<int>(format)), Result::Ok);
  return engine;
}

struct StationCase {
  StationingFormat format;
  double meters;
  const char* text;
};

TEST(StationingEngineTest, WritesStationsAndTheirRest) {
  const StationCase cases[]{
      {StationingFormat::HundredsPlus, 2537, "25+37"},
      {StationingFormat::HundredsPlus, 2505, "25+05"},
      {StationingFormat::HundredsPlus, 100, "1+00"},
      {StationingFormat::HundredsPlus, 0, "0+00"},
      {StationingFormat::HundredsPlus, 99.999999999999, "1+00"},
      {StationingFormat::HundredsPlus, -50, "-0+50"},
      {StationingFormat::HundredsPlus, -150, "-1+50"},
      {StationingFormat::HundredsPlus, -100, "-1+00"},
      {StationingFormat::ThousandsSlash, 25370, "25/370"},
      {StationingFormat::ThousandsSlash, 5, "0/005"},
      {StationingFormat::HundredsPlus, 2599.6, "25+100"},
      {StationingFormat::HundredsSlash, 1234, "12/34"},
      {StationingFormat::ThousandsPlus, 1234, "1+234"},
  };
  for (const StationCase& station : cases) {
    CStationingEngine engine = InMeters(station.format);
    EXPECT_EQ(Formatted(engine, station.meters), station.text) << station.meters;
  }

  CStationingEngine engine = InMeters(StationingFormat::HundredsPlus);
  engine.SetUnitShown(true);
  engine.SetUnitSpaced(true);
  EXPECT_EQ(Formatted(engine, 2537), "25+37 m");
  ASSERT_EQ(engine.SetUnit(static_cast<int>(LengthUnit::Feet)), Result::Ok);
  EXPECT_EQ(Formatted(engine, 2537 * 0.3048), "25+37 ft");
  engine.Number().SetNegativePrefix("(");
  engine.Number().SetNegativeSuffix(")");
  EXPECT_EQ(Formatted(engine, -150 * 0.3048), "(1+50) ft");
  EXPECT_EQ(engine.Number().NegativePrefix(), "(");
  EXPECT_EQ(engine.Number().LeadingZeros(), 1);
  EXPECT_TRUE(engine.UnitShown());

  EXPECT_EQ(engine.SetOutputFormat(0), Result::InvalidArgument);
  EXPECT_EQ(engine.SetOutputFormat(6), Result::InvalidArgument);
}

TEST(StationingEngineTest, ANewEngineWritesAPlainLengthWithItsSymbol) {
  CStationingEngine engine;
  EXPECT_EQ(Formatted(engine, 2537.5), "2537.5m");
  EXPECT_EQ(Formatted(engine, 1234567.25), "1234567.3m");
}

TEST(StationingEngineTest, ReadsEitherSeparatorInAnyFormat) {
  CStationingEngine engine = InMeters(StationingFormat::Standard);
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
  EXPECT_FALSE(engine.UnitShown());
  EXPECT_EQ(engine.Number().GroupingSize(), 0);
  EXPECT_EQ(Formatted(engine, 1234567), "1234567");
  EXPECT_FALSE(Parsing(engine, "1,234").success);
}

}  // namespace
}  // namespace valueconv
