/*
 * Checks the unit constants and the area, length and speed engines: conversion, formatting, strict
 * and lenient parsing, and the reset by regional settings. Values pass through a base unit, which
 * has index 0, while -1 selects the custom unit. The tests change an engine step by step, so an
 * expectation depends on the setters called before it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine_support.h"
#include "valueconv/area_engine.h"
#include "valueconv/length_engine.h"
#include "valueconv/speed_engine.h"
#include "valueconv/unit_constants.h"

namespace valueconv {
namespace {

using test::ExpectParses;
using test::Formatted;
using test::Parsing;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(UnitConstantsTest, HoldTheDoublesOfTheirChainsOfOperations) {
  // The comparisons with EXPECT_EQ are exact, through the bits or through literals with enough
  // digits to name one double, so regrouping the operations behind a constant fails here if it
  // moves the last bit.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(units::kFeetPerMeter), 0x400A3F28FCA3F28Fu);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(units::kAcresPerSquareMeter), 0x3F3031BD88358C50u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(units::kArcSecondsPerRadian), 0x41092DC67331AD7Bu);
  EXPECT_EQ(units::kMilesPerMeter, 0.0006213711922373338);
  EXPECT_EQ(units::kSquareMilesPerSquareMeter, 3.8610215854244566e-07);
  EXPECT_EQ(units::kMilsPerRadian, 1018.5916357881301);
  EXPECT_EQ(units::kWeeksPerSecond, 1.6534391534391535e-06);
  EXPECT_EQ(units::kDaysPerMillisecond, 1.1574074074074074e-08);
  EXPECT_EQ(units::kDaysPerSecond, 1.1574074074074073e-05);
  EXPECT_EQ(units::kHoursPerMillisecond, 2.7777777777777776e-07);
  EXPECT_NEAR(units::kInchesPerMeter * 0.0254, 1, 1e-15);
  EXPECT_NEAR(units::kUsSurveyFeetPerMeter * (1200.0 / 3937), 1, 1e-15);
  EXPECT_NEAR(units::kChainsPerMeter * 20.1168, 1, 1e-15);
}

// Unit numbers are positions in an engine's own table and mean nothing across engines: 1 is the
// acre for area and the foot for length.
struct ConvertCase {
  int from;
  double value;
  int to;
  double result;
};

TEST(UnitEngineTest, ConvertsThroughTheBaseUnitAndRefusesUnknownUnits) {
  CAreaEngine area;
  CLengthEngine length;
  CSpeedEngine speed;
  // A failed ASSERT_EQ leaves only this lambda, so the remaining cases still run. The tolerance
  // scales with the expected result: 25000 may be off by 2.5e-10.
  const auto expectConverts = [](const CUnitEngine& engine, const ConvertCase& convert) {
    double result = 0;
    ASSERT_EQ(engine.Convert(convert.from, convert.value, convert.to, result), Result::Ok);
    EXPECT_NEAR(result, convert.result, std::fabs(convert.result) * 1e-14) << convert.from << " to " << convert.to;
  };
  expectConverts(area, {1, 1, 0, 4046.8564224});
  expectConverts(area, {3, 2.5, 0, 25000});
  expectConverts(area, {0, 25000, 3, 2.5});
  expectConverts(length, {1, 1, 0, 0.3048});
  expectConverts(length, {7, 1, 0, 0.3048006096012192});
  expectConverts(length, {6, 1, 0, 1852});
  expectConverts(length, {10, 1, 0, 20.1168});
  // Tells the two feet apart: 100 ft are 30.48 m, and 30.48 / 0.3048006096 gives 99.9998 survey
  // feet.
  expectConverts(length, {1, 100, 7, 99.9998});
  expectConverts(speed, {2, 1, 0, 1 / 0.001 / 3600});
  expectConverts(speed, {0, 10, 4, 10 * units::kNauticalMilesPerMeter * 3600});
  expectConverts(speed, {3, 1, 0, 1609.344 / 3600});

  double result = 0;
  // The first index past each table is refused (6, 13 and 5), and so is -2, just below the custom
  // unit. Infinity is refused even when both units are the same.
  EXPECT_EQ(area.Convert(6, 1, 0, result), Result::InvalidArgument);
  EXPECT_EQ(area.Convert(0, 1, -2, result), Result::InvalidArgument);
  EXPECT_EQ(area.Convert(0, kNaN, 1, result), Result::InvalidArgument);
  EXPECT_EQ(length.Convert(13, 1, 0, result), Result::InvalidArgument);
  EXPECT_EQ(length.Convert(0, std::numeric_limits<double>::infinity(), 0, result), Result::InvalidArgument);
  EXPECT_EQ(speed.Convert(5, 1, 0, result), Result::InvalidArgument);
  EXPECT_EQ(speed.Convert(0, kNaN, 1, result), Result::InvalidArgument);
  EXPECT_EQ(speed.SetUnit(5), Result::InvalidArgument);
  EXPECT_EQ(length.SetUnit(13), Result::InvalidArgument);
  EXPECT_EQ(length.SetUnit(-1), Result::Ok);
}

TEST(UnitEngineTest, FormatsTheNumberInTheUnitWithItsSymbol) {
  CAreaEngine area;
  ASSERT_EQ(area.SetUnit(3), Result::Ok);
  EXPECT_EQ(Formatted(area, 25000), "2.5");
  area.SetUnitShown(true);
  EXPECT_EQ(Formatted(area, 25000), "2.5ha");
  area.SetUnitSpaced(true);
  EXPECT_EQ(Formatted(area, 25000), "2.5 ha");
  EXPECT_EQ(Formatted(area, kNaN), "<failed>");

  ASSERT_EQ(area.SetUnit(-1), Result::Ok);
  // The custom factor counts units in one base unit, so formatting multiplies: 5 becomes 10.
  ASSERT_EQ(area.SetCustomUnitConversionFactor(2), Result::Ok);
  area.SetCustomUnitSymbol("u");
  EXPECT_EQ(Formatted(area, 5), "10 u");
  EXPECT_EQ(area.UnitSymbol(), "u");
  area.SetCustomUnitSymbol(QString());
  EXPECT_EQ(Formatted(area, 5), "10 ");

  // Parsing has to undo the factor by division, which 0 would not allow; a negative factor can be
  // undone and keeps its sign.
  EXPECT_EQ(area.SetCustomUnitConversionFactor(0), Result::InvalidArgument);
  EXPECT_EQ(area.SetCustomUnitConversionFactor(kNaN), Result::InvalidArgument);
  EXPECT_EQ(area.SetCustomUnitConversionFactor(-2), Result::Ok);
  EXPECT_EQ(area.CustomUnitConversionFactor(), -2);
}

TEST(UnitEngineTest, StrictParsingWantsExactlyTheShownSymbol) {
  CAreaEngine area;
  ASSERT_EQ(area.SetUnit(3), Result::Ok);
  area.SetUnitShown(true);
  area.SetUnitSpaced(true);
  // With spacing on, exactly one blank must stand between number and symbol.
  ExpectParses(area, {{"2.5 ha", true, 25000}, {"2.5ha", false}, {"2.5  ha", false}, {"2.5 acre", false}});
  area.SetUnitShown(false);
  ExpectParses(area, {{"2.5 ha", false}, {"2.5", true, 25000}, {"2.5e1", false}});

  CLengthEngine length;
  ExpectParses(length, {{"12.5", true, 12.5}});
  ASSERT_EQ(length.SetUnit(-1), Result::Ok);
  length.SetUnitShown(true);
  ExpectParses(length, {{"12.5", false}});  // the custom unit has no symbol yet
}

TEST(UnitEngineTest, LenientParsingTakesAnyUnitsSymbolAndTheLongestOne) {
  CAreaEngine area;
  area.SetLenientParsing(true);
  ASSERT_EQ(area.SetUnit(3), Result::Ok);
  // A symbol in the text overrides the unit that is set; a bare number falls back on it, so 2.5 is
  // read as hectares.
  ExpectParses(area, {{"1 acre", true, 4046.8564224},
                      {"1acre", true, 4046.8564224},
                      {"2.5", true, 25000},
                      {"2 sq mi", true, 2 / units::kSquareMilesPerSquareMeter},
                      {"2 sq", false}});

  CLengthEngine length;
  length.SetLenientParsing(true);
  // "mi" also begins "mi(naut)", so settling for the shorter match would leave "(naut)" over.
  ExpectParses(length, {{"3 ft", true, 0.9144}, {"1 mi(naut)", true, 1852}, {"1 mi", true, 1609.344}});
  ASSERT_EQ(length.SetUnit(1), Result::Ok);
  ExpectParses(length, {{"3", true, 0.9144}, {"3 FT", true, 0.9144}});
  length.SetCustomUnitSymbol("ft");
  // 10 custom units make a metre, so 3 ft is now 3 / 10 = 0.3 rather than 0.9144.
  ASSERT_EQ(length.SetCustomUnitConversionFactor(10), Result::Ok);
  ExpectParses(length, {{"3 ft", true, 0.3}});  // the custom symbol wins over the table's
}

TEST(UnitEngineTest, RegionalSettingsEmptyTheSymbolsUntilTheLanguagesAreLoaded) {
  const Lcid kRussian = 0x419;
  const test::FakeLocale locale(kRussian, test::NumberValues("1"));
  CAreaEngine area;
  ASSERT_EQ(area.SetUnit(3), Result::Ok);
  area.SetUnitShown(true);
  ASSERT_EQ(area.LoadRegionalSettings(kRussian), Result::Ok);
  // Five line breaks separate the six empty area symbols. The load also discards the unit and the
  // visibility set above.
  EXPECT_EQ(area.UnitSymbols(), "\n\n\n\n\n");
  EXPECT_EQ(area.Unit(), 0);
  EXPECT_FALSE(area.UnitShown());
  EXPECT_TRUE(area.LenientParsing());
  EXPECT_TRUE(area.Number().LenientParsing());
  EXPECT_EQ(area.Number().DecimalPlaces(), 2);

  CSpeedEngine speed;
  // The carriage return and the empty line are dropped, and "f" is one more than the five speed
  // units can take.
  speed.SetUnitSymbols("a\r\nb\n\nc\nd\ne\nf");
  EXPECT_EQ(speed.UnitSymbols(), "a\nb\nc\nd\ne");
  ASSERT_EQ(speed.LoadRegionalSettings(kRussian), Result::Ok);
  EXPECT_EQ(speed.UnitSymbols(), "\n\n\n\n");
}

}  // namespace
}  // namespace valueconv
