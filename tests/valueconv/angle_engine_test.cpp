/*
 * Checks how angles in radians become text and how text becomes radians again, for degrees with
 * minutes and seconds, quadrant bearings, the other units, and azimuths counted from north or
 * south. Most tests are tables: each row gets a fresh engine, so no setting leaks from one row to
 * the next. Expected angles are written in degrees and multiplied into radians just before the
 * engine sees them. Where a text was rounded, the round trip compares texts instead of angles,
 * since the lost digits cannot come back.
 */
#include "valueconv/angle_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine_support.h"
#include "valueconv/unit_constants.h"

namespace valueconv {
namespace {

using test::Formatted;
using test::Parsing;

// The engine takes and gives radians whatever unit it displays, so each angle in degrees below
// passes through this factor.
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
const QString kDegree = QString::fromUtf16(u"\u00B0");

/// An angle engine with the English regional texts, in degrees.
CAngleEngine EnglishAngles(rxfDegreesFormats format) {
  CAngleEngine engine;
  EXPECT_EQ(engine.SetDegreesSymbol(kDegree), Result::Ok);
  EXPECT_EQ(engine.SetMinutesSymbol("'"), Result::Ok);
  EXPECT_EQ(engine.SetSecondsSymbol("\""), Result::Ok);
  EXPECT_EQ(engine.SetDegreesFormat(static_cast<int>(format)), Result::Ok);
  return engine;
}

// The expected texts hold the degree sign, which is more than one byte in UTF-8, so they are
// decoded as UTF-8 before they are compared or parsed.
QString English(const char* text) {
  return QString::fromUtf8(text);
}

// One row of a formatting table: the angle in degrees, not yet converted, and the exact text
// expected for it.
struct AngleCase {
  rxfDegreesFormats format;
  double degrees;
  const char* text;
};

TEST(AngleEngineTest, FormatsDegreesMinutesAndSeconds) {
  // 12.504166666666666 is 12 + 30/60 + 15/3600, hence 12°30'15". The value just below 13 must
  // carry from seconds through minutes into degrees, and not show 60 in any part. The tiny
  // negative angle rounds to zero and must lose its sign as well.
  const AngleCase cases[]{
      {rxfDegreesFormats::rxfDecimalDegrees, 12.5, "12.5°"},
      {rxfDegreesFormats::rxfDecimalMinutes, 12.5, "12°30'"},
      {rxfDegreesFormats::rxfDecimalSeconds, 12.5, "12°30'00\""},
      {rxfDegreesFormats::rxfDecimalSeconds, 0.5, "0°30'00\""},
      {rxfDegreesFormats::rxfDecimalSeconds, 12.504166666666666, "12°30'15\""},
      {rxfDegreesFormats::rxfDecimalSeconds, 12.999999999999998, "13°00'00\""},
      {rxfDegreesFormats::rxfDecimalMinutes, -12.5, "-12°30'"},
      {rxfDegreesFormats::rxfDecimalSeconds, -1e-16, "0°00'00\""},
  };
  for (const AngleCase& angle : cases) {
    CAngleEngine engine = EnglishAngles(angle.format);
    EXPECT_EQ(Formatted(engine, angle.degrees * kRadiansPerDegree), English(angle.text)) << angle.text;
  }
  CAngleEngine engine = EnglishAngles(rxfDegreesFormats::rxfDecimalMinutes);
  // The prefix and suffix enclose the whole angle, symbols included, and not just its degrees.
  engine.Number().SetNegativePrefix("(");
  engine.Number().SetNegativeSuffix(")");
  EXPECT_EQ(Formatted(engine, -12.5 * kRadiansPerDegree), English("(12°30')"));
  engine.SetUnitShown(true);
  engine.SetUnitSpaced(true);
  EXPECT_EQ(Formatted(engine, 12.5 * kRadiansPerDegree), English("12°30' deg"));
  // The same engine goes on with the parentheses and unit already set. For 12.504170 the fraction
  // gives 30.2502 minutes, and .2502 of a minute is 15.012 seconds, shown as 15.01 with two
  // decimals.
  ASSERT_EQ(engine.SetDegreesFormat(static_cast<int>(rxfDegreesFormats::rxfDecimalSeconds)), Result::Ok);
  ASSERT_EQ(engine.Number().SetDecimalPlaces(2), Result::Ok);
  ASSERT_EQ(engine.Number().SetTrailingZeros(-1), Result::Ok);
  EXPECT_EQ(Formatted(engine, 12.504170 * kRadiansPerDegree), English("12°30'15.01\" deg"));
  EXPECT_EQ(engine.Number().DecimalPlaces(), 2);  // the part settings are put back
  EXPECT_EQ(engine.Number().LeadingZeros(), 1);
}

TEST(AngleEngineTest, FormatsQuadrantBearings) {
  // A bearing is the angle from the nearer end of the north-south line: 135 gives 180 - 135 = 45
  // from south towards east, and 315 gives 360 - 315 = 45 from north towards west. Angles outside
  // one turn are brought into it first, so -30 counts as 330 and 405 as 45. The row of 135°30'15"
  // checks the borrowing when it is taken from 180: 44°29'45".
  const AngleCase cases[]{
      {rxfDegreesFormats::rxfDecimalDegrees, 45, "N45°E"},
      {rxfDegreesFormats::rxfDecimalDegrees, 135, "S45°E"},
      {rxfDegreesFormats::rxfDecimalDegrees, 225, "S45°W"},
      {rxfDegreesFormats::rxfDecimalDegrees, 315, "N45°W"},
      {rxfDegreesFormats::rxfDecimalDegrees, -30, "N30°W"},
      {rxfDegreesFormats::rxfDecimalDegrees, 90, "S90°E"},
      {rxfDegreesFormats::rxfDecimalDegrees, 270, "N90°W"},
      {rxfDegreesFormats::rxfDecimalMinutes, 90.5, "S89°30'E"},
      {rxfDegreesFormats::rxfDecimalMinutes, 90, "N90°00'E"},
      {rxfDegreesFormats::rxfDecimalMinutes, 270.5, "N89°30'W"},
      {rxfDegreesFormats::rxfDecimalSeconds, 135 + 30.0 / 60 + 15.0 / 3600, "S44°29'45\"E"},
      {rxfDegreesFormats::rxfDecimalSeconds, 405, "N45°00'00\"E"},
  };
  for (const AngleCase& angle : cases) {
    CAngleEngine engine = EnglishAngles(angle.format);
    engine.SetQuadrantBearing(true);
    EXPECT_EQ(Formatted(engine, angle.degrees * kRadiansPerDegree), English(angle.text)) << angle.text;
  }
}

// Each axis and the directions just either side of it, in every format: shown with all their digits, and rounded onto
// the axis with two or no decimals, when they take the letters of the axis itself. Due east is S90°E as a decimal and
// N90°00'E with minutes, as the bearing rule gives them; a folded angle keeps only the digits that it was rounded to,
// and every text reads back.
TEST(AngleEngineTest, QuadrantBearingsAtAndBesideTheAxes) {
  // Passed to SetDecimalPlaces, this shows the digits that the angle needs, as in 0.0036 seconds
  // for a millionth of a degree.
  constexpr int kAllDecimals = -1;
  constexpr auto kDegrees = rxfDegreesFormats::rxfDecimalDegrees;
  constexpr auto kMinutes = rxfDegreesFormats::rxfDecimalMinutes;
  constexpr auto kSeconds = rxfDegreesFormats::rxfDecimalSeconds;
  // Rounding comes before the choice of letters. With two decimals 90.004 folds to 89.996, rounds
  // to 90 and takes the axis text S90°E, while 90.006 folds to 89.994 and stays S89.99°E. Likewise
  // 359.999 rounds to a full turn and becomes N0°E, not N0°W. With minutes, 270.98765 folds to
  // 89.01235, and .01235 of a degree is 0.741 minutes.
  const struct {
    rxfDegreesFormats format;
    int decimals;
    double degrees;
    const char* text;
  } cases[]{
      {kDegrees, kAllDecimals, 0, "N0°E"},
      {kDegrees, kAllDecimals, 89.999, "N89.999°E"},
      {kDegrees, kAllDecimals, 90, "S90°E"},
      {kDegrees, kAllDecimals, 90.001, "S89.999°E"},
      {kDegrees, kAllDecimals, 179.999, "S0.001°E"},
      {kDegrees, kAllDecimals, 180, "S0°W"},
      {kDegrees, kAllDecimals, 180.001, "S0.001°W"},
      {kDegrees, kAllDecimals, 269.999, "S89.999°W"},
      {kDegrees, kAllDecimals, 270, "N90°W"},
      {kDegrees, kAllDecimals, 270.001, "N89.999°W"},
      {kDegrees, kAllDecimals, 359.999, "N0.001°W"},
      {kDegrees, 2, 89.999, "S90°E"},
      {kDegrees, 2, 90.004, "S90°E"},
      {kDegrees, 2, 90.006, "S89.99°E"},
      {kDegrees, 2, 179.999, "S0°W"},
      {kDegrees, 2, 180.004, "S0°W"},
      {kDegrees, 2, 269.999, "N90°W"},
      {kDegrees, 2, 270.004, "N90°W"},
      {kDegrees, 2, 359.999, "N0°E"},
      {kMinutes, kAllDecimals, 0, "N0°00'E"},
      {kMinutes, kAllDecimals, 89.999, "N89°59.94'E"},
      {kMinutes, kAllDecimals, 90, "N90°00'E"},
      {kMinutes, kAllDecimals, 90.001, "S89°59.94'E"},
      {kMinutes, kAllDecimals, 179.999, "S0°00.06'E"},
      {kMinutes, kAllDecimals, 180, "S0°00'W"},
      {kMinutes, kAllDecimals, 180.001, "S0°00.06'W"},
      {kMinutes, kAllDecimals, 269.999, "S89°59.94'W"},
      {kMinutes, kAllDecimals, 270, "N90°00'W"},
      {kMinutes, kAllDecimals, 270.001, "N89°59.94'W"},
      {kMinutes, kAllDecimals, 270.98765, "N89°00.741'W"},
      {kMinutes, kAllDecimals, 359.999, "N0°00.06'W"},
      {kMinutes, 2, 89.99999, "N90°00'E"},
      {kMinutes, 2, 90.00001, "N90°00'E"},
      {kMinutes, 2, 179.99999, "S0°00'W"},
      {kMinutes, 2, 269.99999, "N90°00'W"},
      {kMinutes, 2, 359.99999, "N0°00'E"},
      {kSeconds, kAllDecimals, 0, "N0°00'00\"E"},
      {kSeconds, kAllDecimals, 89.999, "N89°59'56.4\"E"},
      {kSeconds, kAllDecimals, 90, "N90°00'00\"E"},
      {kSeconds, kAllDecimals, 90.001, "S89°59'56.4\"E"},
      {kSeconds, kAllDecimals, 179.999, "S0°00'03.6\"E"},
      {kSeconds, kAllDecimals, 179.999999, "S0°00'00.0036\"E"},
      {kSeconds, kAllDecimals, 180, "S0°00'00\"W"},
      {kSeconds, kAllDecimals, 180.001, "S0°00'03.6\"W"},
      {kSeconds, kAllDecimals, 269.999, "S89°59'56.4\"W"},
      {kSeconds, kAllDecimals, 270, "N90°00'00\"W"},
      {kSeconds, kAllDecimals, 270.001, "N89°59'56.4\"W"},
      {kSeconds, kAllDecimals, 359.999999, "N0°00'00.0036\"W"},
      {kSeconds, 0, 89.9999999, "N90°00'00\"E"},
      {kSeconds, 0, 90.0000001, "N90°00'00\"E"},
      {kSeconds, 0, 179.9999999, "S0°00'00\"W"},
      {kSeconds, 0, 269.9999999, "N90°00'00\"W"},
      {kSeconds, 0, 359.9999999, "N0°00'00\"E"},
  };
  for (const auto& angle : cases) {
    CAngleEngine engine = EnglishAngles(angle.format);
    engine.SetQuadrantBearing(true);
    ASSERT_EQ(engine.Number().SetDecimalPlaces(angle.decimals), Result::Ok);
    EXPECT_EQ(Formatted(engine, angle.degrees * kRadiansPerDegree), English(angle.text))
        << angle.text << " with " << angle.decimals << " decimals";
    // The text reads back as the direction that it shows.
    const Parsed<double> parsed = Parsing(engine, English(angle.text));
    // A fatal check, so that the value of a failed parse is not formatted below.
    ASSERT_TRUE(parsed.success) << angle.text;
    // Texts are compared because a rounded one stands for a slightly different angle: 90.004 shown
    // as S90°E reads back as 90.
    EXPECT_EQ(Formatted(engine, parsed.value), English(angle.text)) << angle.text;
  }
}

TEST(AngleEngineTest, FormatsTheOtherUnits) {
  CAngleEngine engine = EnglishAngles(rxfDegreesFormats::rxfDecimalSeconds);
  ASSERT_EQ(engine.SetUnit(static_cast<int>(rxfAngleUnits::rxfArcMinutes)), Result::Ok);
  // Arc minutes are the leading part here, so 90.5 stays 90'30" and is not carried into degrees.
  // In the decimal format below the same angle is 90.5'.
  EXPECT_EQ(Formatted(engine, 90.5 / units::kArcMinutesPerRadian), "90'30\"");
  ASSERT_EQ(engine.SetDegreesFormat(0), Result::Ok);
  EXPECT_EQ(Formatted(engine, 90.5 / units::kArcMinutesPerRadian), "90.5'");
  ASSERT_EQ(engine.SetUnit(static_cast<int>(rxfAngleUnits::rxfArcSeconds)), Result::Ok);
  EXPECT_EQ(Formatted(engine, 12 / units::kArcSecondsPerRadian), "12\"");
  ASSERT_EQ(engine.SetUnit(static_cast<int>(rxfAngleUnits::rxfGrads)), Result::Ok);
  // A quarter turn is 100 grads. No symbol follows the number, so the unit shows only once it is
  // switched on.
  EXPECT_EQ(Formatted(engine, std::numbers::pi / 2), "100");
  engine.SetUnitShown(true);
  engine.SetUnitSpaced(true);
  EXPECT_EQ(Formatted(engine, std::numbers::pi / 2), "100 gra");

  // The engine answers with a result of its own for grouping, and the size stays 0 afterwards.
  EXPECT_EQ(engine.SetGroupingSize(3), Result::GroupingIgnored);
  EXPECT_EQ(engine.Number().GroupingSize(), 0);
  EXPECT_EQ(engine.SetDegreesFormat(3), Result::InvalidArgument);
  EXPECT_EQ(engine.SetNorthSymbol(""), Result::InvalidArgument);
  EXPECT_EQ(engine.SetDegreesSymbol(QString()), Result::InvalidArgument);
  // A refused symbol leaves the earlier one in place.
  EXPECT_EQ(engine.NorthSymbol(), "N");
}

struct ParseCase {
  rxfDegreesFormats format;
  bool lenient;
  const char* text;
  bool success;
  // Rows for refused texts leave this at 0, which is also the value that a failed parse must give.
  double degrees = 0;
};

TEST(AngleEngineTest, ParsesDegreesInEveryForm) {
  // Strict parsing wants the symbols of the chosen format. Lenient parsing also takes packed
  // digits, two for each part after the point: 12.3015 is 12°30'15", and 12.3 is 12°30'. Read that
  // way, 12.6 would mean 60 minutes, and it is refused. A bearing may reach 90 but not pass it, so
  // N90°00'01"E fails. A space is allowed after the first letter but not before the last, and N45°
  // without a last letter reads as 45.
  const ParseCase cases[]{
      {rxfDegreesFormats::rxfDecimalSeconds, false, "12°30'15\"", true, 12.504166666666666},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "12°", true, 12},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "12°30.5'", false},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "12.5", false},
      {rxfDegreesFormats::rxfDecimalSeconds, true, "12.3015", true, 12.504166666666666},
      {rxfDegreesFormats::rxfDecimalSeconds, true, "12.6", false},
      {rxfDegreesFormats::rxfDecimalMinutes, false, "12°30.5'", true, 12.508333333333333},
      {rxfDegreesFormats::rxfDecimalMinutes, true, "12.3", true, 12.5},
      {rxfDegreesFormats::rxfDecimalDegrees, false, "12.5°", true, 12.5},
      {rxfDegreesFormats::rxfDecimalDegrees, false, "12°30'", false},
      {rxfDegreesFormats::rxfDecimalDegrees, true, "12.5*", true, 12.5},
      {rxfDegreesFormats::rxfDecimalDegrees, true, "12.5x", false},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N45°E", true, 45},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "S45°E", true, 135},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "S45°W", true, 225},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N45°W", true, 315},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N90°E", true, 90},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "S90°E", true, 90},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N90°W", true, 270},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "S90°W", true, 270},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N90°00'01\"E", false},
      {rxfDegreesFormats::rxfDecimalDegrees, false, "S90.5°E", false},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N 45°E", true, 45},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N45° E", false},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "N45°", true, 45},
      {rxfDegreesFormats::rxfDecimalSeconds, false, "-12°30'00\"", true, -12.5},
  };
  for (const ParseCase& parse : cases) {
    CAngleEngine engine = EnglishAngles(parse.format);
    engine.SetLenientParsing(parse.lenient);
    const Parsed<double> parsed = Parsing(engine, English(parse.text));
    EXPECT_EQ(parsed.success, parse.success) << parse.text;
    // Checked for refused texts too, whose value must be 0.
    EXPECT_NEAR(parsed.value, parse.degrees * kRadiansPerDegree, 1e-14) << parse.text;
  }
}

TEST(AngleEngineTest, ParsesSignsUnitsAndTheDefaultSymbols) {
  // No symbol is set on this engine, so the text is split by its default separators.
  CAngleEngine engine;
  const Parsed<double> spaced = Parsing(engine, "12 30 15");
  EXPECT_TRUE(spaced.success);
  EXPECT_NEAR(spaced.value, 12.504166666666666 * kRadiansPerDegree, 1e-14);

  CAngleEngine parenthesised = EnglishAngles(rxfDegreesFormats::rxfDecimalSeconds);
  parenthesised.Number().SetNegativePrefix("(");
  parenthesised.Number().SetNegativeSuffix(")");
  EXPECT_NEAR(Parsing(parenthesised, English("(12°30'00\")")).value, -12.5 * kRadiansPerDegree, 1e-14);

  // The engine is now in radians, so the number passes through without conversion.
  ASSERT_EQ(engine.SetUnit(static_cast<int>(rxfAngleUnits::rxfRadians)), Result::Ok);
  EXPECT_DOUBLE_EQ(Parsing(engine, "1.5").value, 1.5);

  // Direction letters belong to degrees only.
  ASSERT_EQ(engine.SetUnit(static_cast<int>(rxfAngleUnits::rxfArcSeconds)), Result::Ok);
  // Parse is called directly here, because the test needs its result code as well as the parsed
  // value.
  Parsed<double> parsed;
  EXPECT_EQ(engine.Parse("N45 E", parsed), Result::Unexpected);
  EXPECT_FALSE(parsed.success);
  EXPECT_EQ(parsed.value, 0);

  CAngleEngine lenient = EnglishAngles(rxfDegreesFormats::rxfDecimalDegrees);
  lenient.SetLenientParsing(true);
  // The unit named in the text wins over the engine's degrees: 100 grads are a quarter turn.
  EXPECT_NEAR(Parsing(lenient, "100 gra").value, std::numbers::pi / 2, 1e-15);
}

TEST(AngleEngineTest, EveryFormattedAngleReadsBack) {
  for (const rxfDegreesFormats format : {rxfDegreesFormats::rxfDecimalDegrees, rxfDegreesFormats::rxfDecimalMinutes,
                                         rxfDegreesFormats::rxfDecimalSeconds}) {
    for (const bool quadrant : {false, true}) {
      CAngleEngine engine = EnglishAngles(format);
      engine.SetQuadrantBearing(quadrant);
      // Two angles or more from each quadrant, some close to an axis, where a wrong letter or fold
      // would send the angle to another quadrant.
      for (const double degrees : {0.0, 1.25, 89.999, 90.5, 179.0, 181.75, 269.5, 300.125, 359.5}) {
        const QString text = Formatted(engine, degrees * kRadiansPerDegree);
        const Parsed<double> parsed = Parsing(engine, text);
        ASSERT_TRUE(parsed.success) << text.toStdString();
        // The tolerance is wider than in the parsing table, since the error of formatting adds to
        // that of reading back.
        EXPECT_NEAR(parsed.value, degrees * kRadiansPerDegree, 1e-12) << text.toStdString();
      }
    }
  }
}

TEST(AngleEngineTest, RegionalSettingsPutTheAngleBackToDegreesAndSpaces) {
  const Lcid kLocale = 0x409;
  const test::FakeLocale locale(kLocale, test::NumberValues("1"));
  CAngleEngine engine = EnglishAngles(rxfDegreesFormats::rxfDecimalDegrees);
  // The unit, format and symbols are first moved away from what the load must set, so that the
  // checks below cannot pass on values that were there before.
  ASSERT_EQ(engine.SetUnit(2), Result::Ok);
  ASSERT_EQ(engine.SetNorthSymbol("X"), Result::Ok);
  ASSERT_EQ(engine.LoadRegionalSettings(kLocale), Result::Ok);
  EXPECT_EQ(engine.Unit(), 1);
  EXPECT_EQ(engine.DegreesFormat(), 2);
  EXPECT_EQ(engine.DegreesSymbol(), " ");
  // The load leaves the direction letters alone, so the one set above survives.
  EXPECT_EQ(engine.NorthSymbol(), "X");
  EXPECT_EQ(engine.Number().GroupingSize(), 0);
  EXPECT_EQ(engine.Number().GroupingSeparator(), "\t");
}

TEST(AzimuthEngineTest, CountsSouthAzimuthsFromSouth) {
  CAzimuthEngine engine;
  ASSERT_EQ(engine.SetDegreesSymbol(kDegree), Result::Ok);
  ASSERT_EQ(engine.SetDegreesFormat(0), Result::Ok);
  EXPECT_EQ(Formatted(engine, -30 * kRadiansPerDegree), English("330°"));
  // A full turn keeps its own text and is not folded to 0°, unlike -30, which gains a turn and
  // becomes 330.
  EXPECT_EQ(Formatted(engine, 360 * kRadiansPerDegree), English("360°"));
  engine.SetIsSouthAzimuth(true);
  // Counting from south adds half a turn to the text: 30 + 180 = 210, and -30 + 180 = 150. Parsing
  // takes it off again, so 210° reads as 30.
  EXPECT_EQ(Formatted(engine, 30 * kRadiansPerDegree), English("210°"));
  EXPECT_EQ(Formatted(engine, -30 * kRadiansPerDegree), English("150°"));
  EXPECT_NEAR(Parsing(engine, English("210°")).value, 30 * kRadiansPerDegree, 1e-14);
  engine.SetQuadrantBearing(true);
  // A quadrant bearing names its own reference, so the south setting does not shift it: 30 stays
  // N30°E.
  EXPECT_EQ(Formatted(engine, 30 * kRadiansPerDegree), English("N30°E"));
  // Exact comparison works here, because doubling pi and taking pi away again lose no bits. The
  // next line fixes the upper end of the range: a full turn stays a full turn.
  EXPECT_EQ(CAzimuthEngine::NormalizeAzimuth(-std::numbers::pi), std::numbers::pi);
  EXPECT_EQ(CAzimuthEngine::NormalizeAzimuth(2 * std::numbers::pi), 2 * std::numbers::pi);
}

}  // namespace
}  // namespace valueconv
