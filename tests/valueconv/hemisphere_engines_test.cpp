#include "valueconv/hemisphere_engines.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine_support.h"

namespace valueconv {
namespace {

using test::ExpectParses;
using test::Formatted;
using test::Parsing;

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

template <typename Engine>
Engine InDecimalDegrees(bool lenient) {
  Engine engine;
  EXPECT_EQ(engine.SetDegreesSymbol(QString::fromUtf8("°")), Result::Ok);
  EXPECT_EQ(engine.SetDegreesFormat(static_cast<int>(rxfDegreesFormats::rxfDecimalDegrees)), Result::Ok);
  engine.SetLenientParsing(lenient);
  return engine;
}

TEST(HemisphereEnginesTest, ReadTheHemisphereSymbolInPlaceOfTheSign) {
  auto strict = InDecimalDegrees<CLatitudeEngine>(false);
  ExpectParses(strict,
               {{"10°", false},
                {"10°N", true, 10},
                {"S10°", true, -10},
                {"-10°S", true, 10},
                {"100°N", true, 80},
                {"10° N", false}},
               1e-14, kRadiansPerDegree);
  auto lenient = InDecimalDegrees<CLatitudeEngine>(true);
  ExpectParses(lenient, {{"10°", true, 10}, {"100°", true, 100}, {"10° n", true, 10}, {" S 10", true, -10}}, 1e-14,
               kRadiansPerDegree);
  lenient.SetIsSouthLatitude(true);
  ExpectParses(lenient, {{"10°", true, -10}, {"-10°", true, -10}, {"10°N", true, 10}}, 1e-14, kRadiansPerDegree);

  auto longitude = InDecimalDegrees<CLongitudeEngine>(false);
  ExpectParses(longitude, {{"190°E", true, -170}, {"540°E", true, 180}, {"10°W", true, -10}}, 1e-14, kRadiansPerDegree);

  // An emptied symbol is never found: the text must then carry the other one, or none under lenient reading.
  ASSERT_EQ(longitude.SetWestSymbol(""), Result::Ok);
  ExpectParses(longitude, {{"10°", false}}, 1e-14, kRadiansPerDegree);
}

TEST(HemisphereEnginesTest, WriteTheHemisphereSymbolAndFoldIntoTheRange) {
  auto longitude = InDecimalDegrees<CLongitudeEngine>(false);
  EXPECT_EQ(Formatted(longitude, 10 * kRadiansPerDegree), QString::fromUtf8("10°E"));
  EXPECT_EQ(Formatted(longitude, 0), QString::fromUtf8("0°E"));
  EXPECT_EQ(Formatted(longitude, -0.5), QString::fromUtf8("28.6478897565412°W"));
  EXPECT_EQ(Formatted(longitude, 4), QString::fromUtf8("130.816881947671°W"));  // 4 - 2π
  longitude.SetUsePrefix(true);
  EXPECT_EQ(Formatted(longitude, -0.5), QString::fromUtf8("W28.6478897565412°"));
  EXPECT_EQ(longitude.Number().NegativePrefix(), "-");

  auto latitude = InDecimalDegrees<CLatitudeEngine>(false);
  EXPECT_EQ(Formatted(latitude, 270 * kRadiansPerDegree), QString::fromUtf8("90°S"));
  EXPECT_EQ(Formatted(latitude, -100 * kRadiansPerDegree), QString::fromUtf8("80°S"));
  ASSERT_EQ(latitude.SetSouthSymbol(" south"), Result::Ok);
  EXPECT_EQ(Formatted(latitude, -1 * kRadiansPerDegree), QString::fromUtf8("1° south"));
}

TEST(HemisphereEnginesTest, RegionalSettingsRestoreTheSymbolsButNotThePrefix) {
  const test::FakeLocale locale(0x409, test::NumberValues("1"));
  auto latitude = InDecimalDegrees<CLatitudeEngine>(false);
  ASSERT_EQ(latitude.SetNorthSymbol("nord"), Result::Ok);
  latitude.SetIsSouthLatitude(true);
  latitude.SetUsePrefix(true);
  ASSERT_EQ(latitude.LoadRegionalSettings(0x409), Result::Ok);
  EXPECT_EQ(latitude.NorthSymbol(), "N");
  EXPECT_FALSE(latitude.IsSouthLatitude());
  EXPECT_TRUE(latitude.UsePrefix());
  EXPECT_TRUE(latitude.LenientParsing());
}

TEST(HemisphereEnginesTest, ACopyKeepsEverySettingApartFromItsOriginal) {
  auto original = InDecimalDegrees<CLongitudeEngine>(true);
  ASSERT_EQ(original.SetWestSymbol("west"), Result::Ok);
  ASSERT_EQ(original.Number().SetDecimalPlaces(1), Result::Ok);
  original.SetIsWestLongitude(true);
  CLongitudeEngine copy = original;
  ASSERT_EQ(original.SetWestSymbol("W"), Result::Ok);
  ASSERT_EQ(original.Number().SetDecimalPlaces(3), Result::Ok);
  EXPECT_EQ(copy.WestSymbol(), "west");
  EXPECT_TRUE(copy.IsWestLongitude());
  EXPECT_TRUE(copy.LenientParsing());
  EXPECT_EQ(Formatted(copy, -0.5), QString::fromUtf8("28.6°west"));
}

}  // namespace
}  // namespace valueconv
