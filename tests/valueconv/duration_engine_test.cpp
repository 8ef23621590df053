/*
 * Checks how CDurationEngine writes a number of days as fields such as weeks, hours and
 * milliseconds, and reads such text back. A mask names the fields from the largest unit down, with
 * quoted literals between them. The inner number engine supplies decimals and the negative prefix.
 * Strict parsing follows the mask, while lenient parsing finds units by symbol or by position. The
 * remaining tests cover locale loading, the static split into whole fields, and copying.
 */
#include "valueconv/duration_engine.h"

#include <gtest/gtest.h>

#include <limits>

#include <QRegularExpression>

#include "engine_support.h"
#include "valueconv/unit_constants.h"

namespace valueconv {
namespace {

using test::ExpectParses;
using test::Formatted;
using test::Parsing;

// Durations are counted in days, so each unit is a fraction of a day.
constexpr double kHour = units::kDaysPerHour;
constexpr double kMinute = units::kDaysPerMinute;
constexpr double kSecond = units::kDaysPerSecond;
constexpr double kMillisecond = units::kDaysPerMillisecond;
// In days, so about 0.09 microseconds.
constexpr double kTolerance = 1e-12;

// Only for masks that must be accepted; tests of refused masks call SetCustomMask directly.
CDurationEngine WithMask(const char* mask) {
  CDurationEngine engine;
  EXPECT_EQ(engine.SetCustomMask(mask), Result::Ok) << mask;
  return engine;
}

struct FormatCase {
  const char* mask;
  double days;
  // Drops leading fields that are zero, together with their unit literals, but keeps the last
  // field.
  bool trim;
  const char* text;
};

TEST(DurationEngineTest, WritesTheFieldsOfItsMaskWithCarryAndTrimming) {
  // Rounding happens at the smallest field and carries upwards: 999.6 ms becomes 1 s and 0 ms, and
  // 59 min 59.6 s becomes 1 h. The sign is settled after rounding, so -0.4 s writes no minus and
  // -0.6 s does. The largest field takes the whole amount, as in 36h or 86400s. Trimming h:mm:ss
  // removes the hour but leaves the colon before the minutes.
  const FormatCase cases[]{
      {"w'w'd'd'h'h'm'm's's'n'ms'", 1.5, false, "0w1d12h0m0s0ms"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", 1.5, true, "1d12h0m0s0ms"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", -0.75, true, "-18h0m0s0ms"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", 0, false, "0w0d0h0m0s0ms"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", 0, true, "0ms"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", -0.0, false, "0w0d0h0m0s0ms"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", -0.4 * kMillisecond, false, "0w0d0h0m0s0ms"},  // nothing left to be negative
      {"hh:mm:ss", -0.4 * kSecond, false, "00:00:00"},
      {"hh:mm:ss", -0.6 * kSecond, false, "-00:00:01"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", 1, true, "1d0h0m0s0ms"},
      {"w'w'd'd'h'h'm'm's's'n'ms'", 15 + 999.6 * kMillisecond, false, "2w1d0h0m1s0ms"},
      {"hh'h 'mm'm'", 1.5, false, "36h 00m"},
      {"m'm 's's'", 59.6 * kSecond, false, "1m 0s"},
      {"h'h 'm'm 's's'", 59 * kMinute + 59.6 * kSecond, false, "1h 0m 0s"},
      {"hh:mm:ss", 3661 * kSecond, false, "01:01:01"},
      {"h:mm:ss", 0.5 * kHour, true, ":30:00"},
      {"'T+'h' hours'", 0, true, "T+0 hours"},
      {"d' it''s'", 2, false, "2 it's"},
      {"s's'", 1, false, "86400s"},
  };
  for (const FormatCase& format : cases) {
    CDurationEngine engine = WithMask(format.mask);
    engine.SetTrimZeroFields(format.trim);
    EXPECT_EQ(Formatted(engine, format.days), format.text) << format.mask << " " << format.days;
  }
}

TEST(DurationEngineTest, GivesTheLastFieldTheDecimalsTheOtherFieldsLeave) {
  CDurationEngine engine = WithMask("h'h'm'm's's'");
  ASSERT_EQ(engine.Number().SetDecimalPlaces(3), Result::Ok);
  ASSERT_EQ(engine.Number().SetTrailingZeros(CRealEngine::kAllTrailingZeros), Result::Ok);
  EXPECT_EQ(Formatted(engine, kHour + 2.5 * kSecond), "1h0m2.500s");
  // Formatting must not leave changed settings behind in the number engine, although the fields
  // before the last are written without decimals.
  EXPECT_EQ(engine.Number().DecimalPlaces(), 3);
  EXPECT_EQ(engine.Number().TrailingZeros(), CRealEngine::kAllTrailingZeros);

  // All decimals: fifteen digits shared, so a large count of hours leaves fewer for the seconds.
  ASSERT_EQ(engine.Number().SetDecimalPlaces(CRealEngine::kAllDecimals), Result::Ok);
  ASSERT_EQ(engine.Number().SetTrailingZeros(0), Result::Ok);
  EXPECT_EQ(Formatted(engine, 0.25 * kSecond), "0h0m0.25s");
  // A double near 41667 days resolves only about 6e-7 s, so later decimals of the third of a
  // second are noise. The pattern therefore fixes four decimals and lets up to four more vary.
  const QString text = Formatted(engine, 1e6 * kHour + kSecond / 3);
  EXPECT_TRUE(QRegularExpression(R"(^1000000h0m0\.3333\d{0,4}s$)").match(text).hasMatch()) << text.toStdString();

  EXPECT_EQ(Formatted(engine, std::numeric_limits<double>::infinity()), "<failed>");
  EXPECT_EQ(Formatted(engine, std::numeric_limits<double>::quiet_NaN()), "<failed>");
}

TEST(DurationEngineTest, ReadsMasksOfFieldsInFallingUnitSize) {
  CDurationEngine engine;
  EXPECT_EQ(engine.CustomMask(), "w'w'd'd'h'h'm'm's's'n'ms'");
  // Refused are a repeated unit, a rising order, a mask without a field, the empty mask, capital
  // letters and an unknown letter. The refused text is still stored and returned by CustomMask.
  for (const char* refused : {"hh:hh", "mm:hh", "'abc'", "", "HH:MM", "x'd'"}) {
    EXPECT_EQ(engine.SetCustomMask(refused), Result::InvalidArgument) << refused;
    EXPECT_EQ(engine.CustomMask(), refused);
  }
  // The fields read before the fault stay in force.
  EXPECT_EQ(engine.SetCustomMask("mm:hh"), Result::InvalidArgument);
  // Two hours and five minutes are 125 minutes. The mm field takes them all, so nothing is left
  // for the hours after it.
  EXPECT_EQ(Formatted(engine, 2 * kHour + 5 * kMinute), "125:00");

  // Null differs from empty: a null mask is accepted and writes nothing, while the empty string
  // above is refused.
  ASSERT_EQ(engine.SetCustomMask(QString()), Result::Ok);
  EXPECT_TRUE(engine.CustomMask().isNull());
  EXPECT_EQ(Formatted(engine, 1), "");
  EXPECT_FALSE(Parsing(engine, "1").success);

  // A literal left open at the end is no field's and adds nothing.
  ASSERT_EQ(engine.SetCustomMask("d' days 'h'"), Result::Ok);
  EXPECT_EQ(Formatted(engine, 1.5), "1 days 12");
}

TEST(DurationEngineTest, ReadsTextStrictlyAgainstTheMask) {
  CDurationEngine engine;
  // Case and outer blanks do not matter, and the last field may carry decimals. The minus in front
  // covers the whole duration, so -0w0d18h is -0.75 day. A missing field, trailing text or empty
  // text is refused.
  ExpectParses(engine,
               {
                   {"0w1d12h0m0s0ms", true, 1.5},
                   {"  0W1D12H0M0S0MS ", true, 1.5},
                   {"-0w0d18h0m0s0ms", true, -0.75},
                   {"1w0d0h0m0s1.5ms", true, 7 + 1.5 * kMillisecond},
                   {"3h", false},
                   {"0w1d12h0m0s", false},
                   {"0w1d12h0m0s0ms x", false},
                   {"", false},
               },
               kTolerance);
  EXPECT_FALSE(Parsing(engine, QString()).success);

  engine = WithMask("hh:mm:ss");
  // Two letters in the mask pad the output but do not demand two digits when reading.
  ExpectParses(engine, {{"01:01:01", true, 3661 * kSecond}, {"1:1:1", true, 3661 * kSecond}, {"01-01-01", false}},
               kTolerance);
  engine = WithMask("d' it''s'");
  ExpectParses(engine, {{"2 IT'S", true, 2}, {"2 its", false}}, kTolerance);
}

TEST(DurationEngineTest, ReadsTextLenientlyByUnitSymbolOrByPosition) {
  CDurationEngine engine;
  engine.SetLenientParsing(true);
  // Bare numbers fill the mask from its end: 1 2 3 means minutes, seconds and milliseconds, and 90
  // alone means milliseconds. Named units must fall in size without repeating, so 30m 2h and 2h 2h
  // fail. Empty or blank text counts as zero, which strict parsing does not allow.
  ExpectParses(engine,
               {
                   {"3h", true, 3 * kHour},
                   {"3h 30m", true, 3 * kHour + 30 * kMinute},
                   {"1w 2d", true, 9},
                   {"1 2 3", true, kMinute + 2 * kSecond + 3 * kMillisecond},
                   {"90", true, 90 * kMillisecond},
                   {"1:30", true, kSecond + 30 * kMillisecond},
                   {"5 MS", true, 5 * kMillisecond},
                   {"-2h", true, -2 * kHour},
                   {"1.5 d", true, 1.5},
                   {"", true, 0},
                   {"   ", true, 0},
                   {"5min", false},
                   {"30m 2h", false},
                   {"2h 2h", false},
                   {"h", false},
                   {"1 2 3 4 5 6 7", false},
                   {"3x", false},
               },
               kTolerance);
  // Null text is refused even here, where empty text reads as zero.
  EXPECT_FALSE(Parsing(engine, QString()).success);

  // One symbol per line, from weeks down to milliseconds. With min as a symbol, 2 min can be read,
  // whereas 5min failed above.
  engine.SetUnitSymbols("wk\nday\nhr\nmin\nsec\nmsec");
  EXPECT_EQ(engine.UnitSymbols(), "wk\nday\nhr\nmin\nsec\nmsec");
  // The literals of the mask are still known; a longest agreement inside a symbol names nothing.
  ExpectParses(engine, {{"2 min 3 sec", true, 2 * kMinute + 3 * kSecond}, {"2h", true, 2 * kHour}, {"5 mix", false}},
               kTolerance);

  engine = WithMask("h'h'm'm's's'");
  engine.SetLenientParsing(true);
  // Bare numbers may reach beyond the mask to larger units, so four of them start at days although
  // the mask starts at hours. Counting up from seconds there are five units up to weeks, so a
  // sixth number has no place.
  ExpectParses(engine, {{"1 2 3 4", true, 1 + 2 * kHour + 3 * kMinute + 4 * kSecond}, {"1 2 3 4 5 6", false}},
               kTolerance);
  engine = WithMask("hh:mm:ss");
  engine.SetLenientParsing(true);
  // The mask has no unit literals, so the h comes from the engine's own unit symbols. The default
  // mask reads 1:30, this one refuses it.
  ExpectParses(engine, {{"2h", true, 2 * kHour}, {"1:30", false}}, kTolerance);
}

TEST(DurationEngineTest, EmptyNegativePrefixNegatesNothing) {
  CDurationEngine engine;
  engine.SetLenientParsing(true);
  engine.Number().SetNegativePrefix("");
  // An empty prefix matches the start of any text; if it counted as a sign, 2h would read as -2
  // hours.
  ExpectParses(engine, {{"2h", true, 2 * kHour}}, kTolerance);
  // With no prefix to write, a negative duration looks the same as a positive one, so its sign
  // does not survive the text.
  EXPECT_EQ(Formatted(engine, -kHour), "0w0d1h0m0s0ms");
}

TEST(DurationEngineTest, RegionalSettingsGiveTheNumberFormatTimeSeparatorAndUnitNames) {
  const Lcid kGerman = 0x0407;
  // Negative mode 0 writes negatives in brackets; the engine uses just the opening one, as the
  // expected texts below show.
  auto values = test::NumberValues("0");
  values[LocaleItem::DecimalSeparator] = ",";
  values[LocaleItem::ThousandSeparator] = ".";
  values[LocaleItem::TimeSeparator] = "/";
  const test::FakeLocale locale(kGerman, values);

  CDurationEngine engine;
  // Set before loading, to show that loading a locale keeps symbols already chosen.
  engine.SetUnitSymbols("a\nb\nc\nx\ny\nz");
  ASSERT_EQ(engine.LoadRegionalSettings(kGerman), Result::Ok);
  EXPECT_TRUE(engine.LenientParsing());
  EXPECT_EQ(engine.TimeSeparator(), "/");
  EXPECT_EQ(engine.CustomMask(), "w'w'd'd'h'h'm'm's's'n'ms'");
  EXPECT_EQ(engine.UnitSymbols(), "a\nb\nc\nx\ny\nz");
  EXPECT_EQ(Formatted(engine, 0.5 * kMillisecond), "0w0d0h0m0s0,5ms");
  EXPECT_EQ(Formatted(engine, -1.5), "(0w1d12h0m0s0ms");
  // The slash now separates bare numbers, which still fill from the end: 2/30 is 2 s and 30 ms.
  ExpectParses(
      engine,
      {{"(0w1d12h0m0s0ms", true, -1.5}, {"(1d 12h", true, -1.5}, {"2/30", true, 2 * kSecond + 30 * kMillisecond}},
      kTolerance);
}

TEST(DurationEngineTest, RegionalSettingsFailForALanguageNotCarried) {
  const Lcid kDutch = 0x0413;
  // The locale answers for numbers and time separator alike, so the failure comes from the
  // language and not from a missing value.
  auto values = test::NumberValues("1");
  values[LocaleItem::TimeSeparator] = ":";
  const test::FakeLocale locale(kDutch, values);
  CDurationEngine engine;
  EXPECT_EQ(engine.LoadRegionalSettings(kDutch), Result::LanguageNotCarried);
  EXPECT_EQ(engine.CustomMask(), "w'w'd'd'h'h'm'm's's'n'ms'");
}

TEST(DurationEngineTest, SplitsIntoWholeFieldsAndCombinesThem) {
  using Fields = DurationFields;
  // The split does not carry: 999.6 ms rounds to 1000 in the milliseconds field, unlike in
  // formatted text.
  EXPECT_EQ(CDurationEngine::ConvertFromDuration(10 + 999.6 * kMillisecond), (Fields{1, 3, 0, 0, 0, 1000}));
  // Only the weeks go negative; the other fields count forward from there: -7 + 6 + 0.5 = -0.5.
  EXPECT_EQ(CDurationEngine::ConvertFromDuration(-0.5), (Fields{-1, 6, 12, 0, 0, 0}));
  EXPECT_EQ(CDurationEngine::ConvertFromDuration(1.5 + 2 * kMinute + 3 * kSecond + 4 * kMillisecond),
            (Fields{0, 1, 12, 2, 3, 4}));
  // A count too large for the field stops at its maximum, and NaN gives default fields.
  EXPECT_EQ(CDurationEngine::ConvertFromDuration(1e300).weeks, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(CDurationEngine::ConvertFromDuration(std::numeric_limits<double>::quiet_NaN()), Fields{});

  EXPECT_EQ(CDurationEngine::ConvertToDuration({0, 0, 1, 0, 0, 0}), 0.041666666666666664);
  // Fields are summed without range checks, negative ones too: 7 - 1 + 48 / 24 = 8 days, then 90
  // minutes more and 500 ms less.
  EXPECT_NEAR(CDurationEngine::ConvertToDuration({1, -1, 48, 90, 0, -500}), 8 + 90 * kMinute - 500 * kMillisecond,
              kTolerance);
}

TEST(DurationEngineTest, CopiesCarryEverySetting) {
  CDurationEngine engine = WithMask("hh'h 'mm'm'");
  engine.SetTrimZeroFields(true);
  engine.SetLenientParsing(true);
  engine.SetUnitSymbols("W\nD\nH\nM");
  CDurationEngine clone = engine;
  // Changing the source after the copy shows that the two share no mask or settings.
  ASSERT_EQ(engine.SetCustomMask("s"), Result::Ok);
  engine.SetTrimZeroFields(false);
  EXPECT_EQ(Formatted(clone, 1.5), "36h 00m");
  EXPECT_TRUE(clone.TrimZeroFields());
  EXPECT_TRUE(clone.LenientParsing());
  // Four symbols were given; the list is filled up to six with empty entries.
  EXPECT_EQ(clone.UnitSymbols(), "W\nD\nH\nM\n\n");
}

}  // namespace
}  // namespace valueconv
