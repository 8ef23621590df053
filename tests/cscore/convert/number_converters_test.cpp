/*
 * Formats and parses whole numbers, real numbers and lengths through the converters that share
 * tNumberConverter's settings, and checks the messages of tConverterStatus. Most parsing tests run
 * a table of texts, each on a fresh converter with a known starting value, so that a refused text
 * can be seen to leave it alone. The symbols come from a default table unless a converter has been
 * given its own. The test that swaps this default must put the old one back, because other
 * converters use it too.
 */
#include <gtest/gtest.h>

#include "cscore/convert/real_converter.h"

namespace cscore {
namespace {

TEST(ConverterStatusTest, MessagesNameTheFault) {
  EXPECT_TRUE(tConverterStatus().GetMessage().isEmpty());
  EXPECT_EQ(tConverterStatus(22).GetMessage(), "Coretype: Empty String");
  EXPECT_EQ(tConverterStatus(99).GetMessage(), "Coretype: Unknown error code");
}

TEST(LongConverterTest, FormatsWithSignsWidthsAndGroups) {
  tLongConverter converter(-9876543);
  converter.m_Grouping = true;
  EXPECT_EQ(converter.ToWideText(), "-9,876,543");
  tLongConverter positive(5);
  positive.m_SignMode = tNumberConverter::kAlwaysSign;
  EXPECT_EQ(positive.ToWideText(), "+5");
  tConverterSymbols ungrouped;
  // An empty thousands symbol switches grouping off even though m_Grouping stays true.
  ungrouped.SetThousandsSymbol({});
  converter.SetSymbols(ungrouped);
  EXPECT_EQ(converter.ToWideText(), "-9876543");
  tLongConverter padded(7);
  padded.SetWidth(4);
  EXPECT_EQ(padded.ToWideText(), "0007");
  // The plus sign takes one of the four places, so one zero fewer is put in.
  padded.m_SignMode = tNumberConverter::kAlwaysSign;
  EXPECT_EQ(padded.ToWideText(), "+007");
}

TEST(LongConverterTest, ParsesOneIntegerAndNothingElse) {
  struct Case {
    QString text;
    tConverterError error;
    std::int32_t value;
  };
  // Refused rows keep the starting 7. Blanks around the number are skipped, but a group separator
  // counts as rubbish, and 99999999999 does not fit in 32 bits.
  const Case cases[] = {
      {" 42 ", tConverterError::None, 42},
      {"42x", tConverterError::ResidualRubbish, 7},
      {"x", tConverterError::InvalidNumber, 7},
      {"   ", tConverterError::EmptyString, 7},
      {"1,000", tConverterError::ResidualRubbish, 7},
      {"-12", tConverterError::None, -12},
      {"99999999999", tConverterError::InvalidNumber, 7},
  };
  for (const Case& each : cases) {
    tLongConverter converter(7);
    EXPECT_EQ(converter.FromWideText(each.text), tConverterStatus(each.error)) << each.text.toStdString();
    EXPECT_EQ(converter.GetValue(), each.value) << each.text.toStdString();
  }
}

TEST(ConverterTest, OwnSymbolsAreCopiesAndTheDefaultTableIsShared) {
  tConverterSymbols installed;
  installed.SetDecimalSymbol(",");
  // The returned table is kept so that it can be reinstalled before this local one goes away.
  tConverterSymbols* before = SetDefaultConverterSymbols(&installed);
  tRealConverter converter(1.5);
  EXPECT_EQ(converter.ToWideText(), "1,5");

  tConverterSymbols own;
  own.SetDecimalSymbol("*");
  converter.SetSymbols(own);
  // Changing the source after SetSymbols must not reach the converter, which holds a copy.
  own.SetDecimalSymbol("#");
  EXPECT_EQ(converter.ToWideText(), "1*5");
  // Handing over the installed default table leaves the converter's own symbols in place, and a
  // clone takes those along.
  converter.SetSymbols(installed);
  EXPECT_EQ(converter.ToWideText(), "1*5");
  EXPECT_EQ(converter.Clone()->ToWideText(), "1*5");
  SetDefaultConverterSymbols(before);
  EXPECT_EQ(tConverterSymbols().GetDegreeSymbol(), QString(QChar(1)));
}

// Takes a plain function pointer, so the lambdas passed in must not capture anything. Without one
// the converter's default settings are tested.
QString Formatted(double value, void (*configure)(tRealConverter&) = nullptr) {
  tRealConverter converter(value);
  if (configure) configure(converter);
  return converter.ToWideText();
}

// By default there are up to three decimals and trailing zeros are dropped: 2.0004 becomes "2" and
// 2.0005 becomes "2.001". A negative value that rounds to zero loses its sign.
TEST(RealConverterTest, FormatsRoundedToItsDecimals) {
  EXPECT_EQ(Formatted(1.5), "1.5");
  EXPECT_EQ(Formatted(2), "2");
  EXPECT_EQ(Formatted(2.0004), "2");
  EXPECT_EQ(Formatted(2.0005), "2.001");
  EXPECT_EQ(Formatted(-0.0004), "0");
  EXPECT_EQ(Formatted(9876.5432, [](tRealConverter& c) { c.m_Grouping = true; }), "9,876.543");
  EXPECT_EQ(Formatted(2, [](tRealConverter& c) { c.m_MinDecimals = 3; }), "2.000");
  // Rounding 0 cuts off: 1.239 becomes 1.23. Rounding 2 takes 1.23 to 1.25, the nearest step of
  // 0.05. Rounding 3 works in quarters, where 1.125 is the middle: 1.10 falls to 1 and 1.13 rises
  // to 1.25.
  EXPECT_EQ(Formatted(1.239, [](tRealConverter& c) { c.m_Decimals = 2, c.m_Rounding = 0; }), "1.23");
  EXPECT_EQ(Formatted(1.23, [](tRealConverter& c) { c.m_Decimals = 2, c.m_Rounding = 2; }), "1.25");
  EXPECT_EQ(Formatted(1.10, [](tRealConverter& c) { c.m_Decimals = 2, c.m_Rounding = 3; }), "1");
  EXPECT_EQ(Formatted(1.13, [](tRealConverter& c) { c.m_Decimals = 2, c.m_Rounding = 3; }), "1.25");
  EXPECT_EQ(Formatted(0.1, [](tRealConverter& c) { c.m_Decimals = tRealConverter::kAllDecimals; }), "0.1");
  // The decimals apply to the mantissa: 1.2345 is rounded to 1.235.
  EXPECT_EQ(Formatted(-1234.5, [](tRealConverter& c) { c.m_Notation = 1; }), "-1.235E+03");
  EXPECT_EQ(Formatted(3.5, [](tRealConverter& c) { c.m_Width = 6, c.m_SignMode = 0; }), "+003.5");
  EXPECT_TRUE(Formatted(kUnset).isEmpty());
}

TEST(RealConverterTest, ParsesInTheLocaleSymbols) {
  tConverterSymbols continental;
  continental.SetDecimalSymbol(",");
  continental.SetThousandsSymbol(".");
  tRealConverter converter(1);
  converter.SetSymbols(continental);
  // Blanks are accepted as group separators beside the symbol that was set.
  for (const QString text : {"9.876,5", " 9 876,5 "}) {
    ASSERT_TRUE(converter.FromWideText(text).IsOk());
    EXPECT_EQ(converter.GetValue(), 9876.5);
  }
  struct Case {
    QString text;
    tConverterError error;
    double value;
  };
  // 1e102 would fit in a double and is still too large, so the limit is the converter's own. Blank
  // text is no error here, unlike for tLongConverter: it makes the value unset.
  const Case cases[] = {
      {"12abc", tConverterError::ResidualRubbish, 1},
      {"abc", tConverterError::InvalidFloatingPointNumber, 1},
      {"1e102", tConverterError::NumberTooLarge, 1},
      {"1e400", tConverterError::NumberTooLarge, 1},
      {"inf", tConverterError::InvalidFloatingPointNumber, 1},
      {"nan", tConverterError::InvalidFloatingPointNumber, 1},
      {"-2.5E3", tConverterError::None, -2500},
      {"", tConverterError::None, kUnset},
      {"   ", tConverterError::None, kUnset},
  };
  for (const Case& each : cases) {
    tRealConverter plain(1);
    EXPECT_EQ(plain.FromWideText(each.text), tConverterStatus(each.error)) << each.text.toStdString();
    EXPECT_EQ(plain.GetValue(), each.value) << each.text.toStdString();
  }
}

TEST(LengthConverterTest, ShowsAndReadsEveryUnit) {
  // The value is in metres; the unit matters only for the text.
  tLengthConverter converter(0.3048);
  converter.m_Unit = 1;
  converter.SetShowUnits(true);
  converter.SetSpaceBeforeUnits(true);
  EXPECT_EQ(converter.ToWideText(), "1 ft");
  struct Case {
    QString text;
    tConverterError error;
    double metres;
  };
  // A number without a unit is read in m_Unit, here feet, and a unit without a number gives unset.
  // The feet are compared exactly: 12.5 feet give 3.810000000003627, so the factor in use is
  // slightly above 0.3048 and replacing it by the round value would break these rows. Exponents
  // are refused, unlike in tRealConverter.
  const Case cases[] = {
      {"12.5 ft", tConverterError::None, 3.810000000003627},
      {"12.5FT", tConverterError::None, 3.810000000003627},
      {"-3km", tConverterError::None, -3000},
      {"9,876.5 m", tConverterError::None, 9876.5},
      {"2", tConverterError::None, 0.6096000000005803},
      {"12 furlong", tConverterError::ResidualRubbish, 7},
      {"1e3 m", tConverterError::ResidualRubbish, 7},
      {"ft", tConverterError::None, kUnset},
  };
  for (const Case& each : cases) {
    tLengthConverter length(7);
    length.m_Unit = 1;
    EXPECT_EQ(length.FromWideText(each.text), tConverterStatus(each.error)) << each.text.toStdString();
    EXPECT_EQ(length.GetValue(), each.metres) << each.text.toStdString();
  }
  tLengthConverter odd(5);
  // Units end at 12. Above that the length is shown as 0 without a label instead of failing.
  odd.m_Unit = 13;
  odd.SetShowUnits(true);
  EXPECT_EQ(odd.ToWideText(), "0");
}

}  // namespace
}  // namespace cscore
