#include "valueconv/real_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_support.h"

namespace valueconv {
namespace {

using test::ExpectParses;
using test::Formatted;
using test::Parsing;

struct Settings {
  int decimalPlaces = CRealEngine::kAllDecimals;
  int trailingZeros = 0;
  int leadingZeros = 1;
  int groupingSize = 0;
  bool scientific = false;
};

CRealEngine EngineWith(const Settings& settings) {
  CRealEngine engine;
  EXPECT_EQ(engine.SetDecimalPlaces(settings.decimalPlaces), Result::Ok);
  EXPECT_EQ(engine.SetTrailingZeros(settings.trailingZeros), Result::Ok);
  EXPECT_EQ(engine.SetLeadingZeros(settings.leadingZeros), Result::Ok);
  EXPECT_EQ(engine.SetGroupingSize(settings.groupingSize), Result::Ok);
  engine.SetRealFormat(
      static_cast<std::int32_t>(settings.scientific ? rxfRealFormats::rxfScientific : rxfRealFormats::rxfNormal));
  return engine;
}

struct FormatCase {
  double value;
  Settings settings;
  const char* text;
};

TEST(RealEngineTest, FormatsUnderItsDigitSettings) {
  const FormatCase cases[]{
      {0, {}, "0"},
      {0, {.leadingZeros = 0}, "0"},
      {-0.0001, {.decimalPlaces = 2}, "0"},
      {0.5, {.leadingZeros = 0}, ".5"},
      {0.04, {.decimalPlaces = 1, .leadingZeros = 0}, "0"},
      {1.5, {.decimalPlaces = 2}, "1.5"},
      {2.0, {.decimalPlaces = 2}, "2"},
      {2.0, {.decimalPlaces = 2, .trailingZeros = -1}, "2.00"},
      {1.5, {.decimalPlaces = 2, .trailingZeros = 4}, "1.5000"},
      {3, {.trailingZeros = 2}, "3.00"},
      {0.0012, {.decimalPlaces = 5}, "0.0012"},
      {7654321.891, {.decimalPlaces = 2, .groupingSize = 3}, "7,654,321.89"},
      {42, {.leadingZeros = 5}, "00042"},
      {42, {.leadingZeros = 5, .groupingSize = 3}, "00,042"},
      {1.0 / 3, {}, "0.333333333333333"},
      {987654321.987654321, {}, "987654321.987654"},
      {9.87654321098765e17, {}, "987654321098765000"},
      {2.5e-4, {}, "0.00025"},
      {123456789.123, {.decimalPlaces = 9}, "123456789.123"},
      // Ties on the exact expansion go away from zero.
      {0.125, {.decimalPlaces = 2}, "0.13"},
      {2.5, {.decimalPlaces = 0}, "3"},
      {-7.25, {.decimalPlaces = 1}, "-7.3"},
      {0.995, {.decimalPlaces = 2}, "0.99"},  // the double lies below the tie
      {9.96, {.decimalPlaces = 1}, "10"},
      {54321.678, {.decimalPlaces = 2, .scientific = true}, "5.43e4"},
      {0.00012, {.scientific = true}, "1.2e-4"},
      {0, {.scientific = true}, "0e0"},
      {9.9999999999999, {.decimalPlaces = 2, .scientific = true}, "1e1"},
  };
  for (const FormatCase& format : cases) {
    CRealEngine engine = EngineWith(format.settings);
    EXPECT_EQ(Formatted(engine, format.value), format.text) << format.value;
  }
}

TEST(RealEngineTest, WritesTheSignOnlyThroughPrefixesAndSuffixes) {
  CRealEngine engine = EngineWith({.decimalPlaces = 2, .trailingZeros = -1, .groupingSize = 3});
  engine.SetNegativePrefix("(");
  engine.SetNegativeSuffix(")");
  EXPECT_EQ(Formatted(engine, -4321.5), "(4,321.50)");
  engine.SetPositivePrefix("+");
  engine.SetPositiveSuffix(" up");
  EXPECT_EQ(Formatted(engine, 1), "+1.00 up");
}

TEST(RealEngineTest, RefusesValuesAndSettingsOutsideTheirRules) {
  CRealEngine engine;
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    QString text = "old";
    EXPECT_EQ(engine.Format(bad, text), Result::InvalidArgument);
    EXPECT_TRUE(text.isNull());
  }
  EXPECT_EQ(engine.SetGroupingSize(10), Result::InvalidArgument);
  EXPECT_EQ(engine.SetGroupingSize(-1), Result::InvalidArgument);
  EXPECT_EQ(engine.SetDecimalPlaces(-2), Result::InvalidArgument);
  EXPECT_EQ(engine.SetTrailingZeros(-2), Result::InvalidArgument);
  EXPECT_EQ(engine.SetLeadingZeros(-1), Result::InvalidArgument);
  EXPECT_EQ(engine.SetDecimalSeparator(""), Result::InvalidArgument);
  EXPECT_EQ(engine.SetGroupingSeparator(QString()), Result::InvalidArgument);
  EXPECT_EQ(engine.SetNegativeSign(""), Result::InvalidArgument);
  EXPECT_EQ(engine.GroupingSize(), 0);
  EXPECT_EQ(engine.DecimalPlaces(), -1);
  EXPECT_EQ(engine.DecimalSeparator(), ".");
  EXPECT_EQ(engine.NegativeSign(), "-");
}

TEST(RealEngineTest, ParsesStrictlyWithTheConstructionDefaults) {
  CRealEngine engine;
  ExpectParses(engine, {{"  42  ", true, 42},  {"42x", false},         {"", false},          {"-5", true, -5},
                        {"+5", true, 5},       {"- 5", false},         {"+-5", false},       {"9,876.5", true, 9876.5},
                        {"98,76", true, 9876}, {"9,,876", false},      {"9,876,", false},    {"9.876,5", false},
                        {".5", true, 0.5},     {"5.", true, 5},        {".", false},         {"1.5e3", true, 1500},
                        {"1.5E3", true, 1500}, {"1.5e+3", true, 1500}, {"2e-2", true, 0.02}, {"5e", false},
                        {"1e400", false},      {"1e-400", true, 0},    {"1.5 e 3", false},   {"9 ", true, 9}});
  Parsed<double> parsed{5, true};
  EXPECT_EQ(engine.Parse(QString(), parsed), Result::Ok);
  EXPECT_FALSE(parsed.success);

  engine.SetParseScientific(false);
  ExpectParses(engine, {{"1.5e3", false}});
}

TEST(RealEngineTest, ParsesWithPrefixesSuffixesAndSeparators) {
  CRealEngine engine;
  engine.SetNegativePrefix("(");
  engine.SetNegativeSuffix(")");
  ExpectParses(engine, {{"(5)", true, -5}, {"(5", false}, {"-5", true, -5}});

  CRealEngine spaced;
  ASSERT_EQ(spaced.SetGroupingSeparator(" "), Result::Ok);
  spaced.SetLenientParsing(true);
  ExpectParses(spaced, {{"9 876", true, 9876}, {"9 ", true, 9}, {"1.5 e 3", true, 1500}});
  spaced.SetLenientParsing(false);
  ExpectParses(spaced, {{"9 876", true, 9876}, {"9 ", false}});

  CRealEngine points;
  ASSERT_EQ(points.SetGroupingSeparator("."), Result::Ok);
  ExpectParses(points, {{"1.5", true, 15}});
}

TEST(RealEngineTest, RegionalSettingsComeFromTheLocaleAndMakeParsingLenient) {
  const Lcid kLocale = 0x1234;
  {
    const test::FakeLocale locale(kLocale, test::NumberValues("0"));
    CRealEngine engine;
    ASSERT_EQ(engine.LoadRegionalSettings(kLocale), Result::Ok);
    EXPECT_TRUE(engine.LenientParsing());
    EXPECT_EQ(engine.Locale(), kLocale);
    EXPECT_EQ(Formatted(engine, -5), "(5)");
    EXPECT_EQ(Formatted(engine, 1234.5), "1,234.5");
    ExpectParses(engine, {{"(5)", true, -5}});
  }
  {
    const test::FakeLocale locale(kLocale, test::NumberValues("3", ""));
    CRealEngine engine;
    ASSERT_EQ(engine.LoadRegionalSettings(kLocale), Result::Ok);
    EXPECT_EQ(Formatted(engine, -5), "5-");
    ExpectParses(engine, {{"5-", true, -5}, {"+5", false}});
  }
  {
    // A locale that does not answer stops the loading at its first question; what was done stays.
    auto values = test::NumberValues("1");
    values.erase(LocaleItem::Grouping);
    const test::FakeLocale locale(kLocale, values);
    CRealEngine engine;
    ASSERT_EQ(engine.SetDecimalSeparator(","), Result::Ok);
    EXPECT_EQ(engine.LoadRegionalSettings(kLocale), Result::InvalidArgument);
    EXPECT_EQ(engine.DecimalSeparator(), ".");
    EXPECT_EQ(engine.DecimalPlaces(), CRealEngine::kAllDecimals);
  }
}

TEST(RealEngineTest, EveryFormattedValueReadsBack) {
  CRealEngine engine;
  for (const double value : {0.1, -2.5e-7, 123456.789012345, 6.02214076e23, -1e-300}) {
    const Parsed<double> parsed = Parsing(engine, Formatted(engine, value));
    ASSERT_TRUE(parsed.success) << value;
    EXPECT_NEAR(parsed.value, value, std::fabs(value) * 1e-14);
  }
}

}  // namespace
}  // namespace valueconv
