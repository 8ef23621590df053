/*
 * Checks how numbers go to text and back with a point, even under a locale that writes a comma.
 * The value kUnset stands for a missing number: it is written as empty text, and empty text is
 * read as kUnset, for plain numbers and angles alike.
 */
#include "roadfmt/exchange_numbers.h"

#include <cmath>
#include <numbers>

#include "support/test_kit.h"

namespace roadfmt {
namespace {

struct Formatted {
  double value;
  int decimals;
  const char* text;
};

TEST(ExchangeNumbers, FormatsFixedPointWithAPointAndNoGrouping) {
  const test::DecimalCommaLocale comma;
  // A value halfway between two results goes to the even digit: 2.5 gives 2 and 0.125 gives 0.12.
  // NaN and infinity are written as empty text, like kUnset.
  for (const Formatted& c :
       {Formatted{kUnset, 4, ""}, Formatted{-99900000.0, 4, "-99900000.0000"}, Formatted{1.0, 9, "1.000000000"},
        Formatted{-0.00004, 4, "-0.0000"}, Formatted{1234567.891, 2, "1234567.89"}, Formatted{2.5, 0, "2"},
        Formatted{0.125, 2, "0.12"}, Formatted{std::nan(""), 3, ""}, Formatted{HUGE_VAL, 3, ""}})
    EXPECT_EQ(FormatDouble(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value << " to " << c.decimals;
  EXPECT_EQ(FormatFloat(1.5f, 3), "1.500");
}

TEST(ExchangeNumbers, ParsesTheLongestLeadingNumberWhateverTheLocale) {
  const test::DecimalCommaLocale comma;
  EXPECT_EQ(ParseDouble(u""), kUnset);
  // Text that holds no number is read as 0, unlike empty text.
  EXPECT_EQ(ParseDouble(u"abc"), 0);
  EXPECT_EQ(ParseDouble(u" 12.5m"), 12.5);
  EXPECT_EQ(ParseDouble(u"-1.5e3x"), -1500);
  EXPECT_EQ(ParseDouble(u"12,5"), 12);
  for (const char16_t* notNumber : {u"nan", u"inf", u"0x1A"})
    EXPECT_EQ(ParseDouble(notNumber), 0) << QString::fromUtf16(notNumber).toStdString();
  EXPECT_EQ(ParseFloat(u""), static_cast<float>(kUnset));
  EXPECT_FLOAT_EQ(ParseFloat(u"0.1"), 0.1f);
}

TEST(ExchangeNumbers, WritesAnglesInDegreesWithoutReducingThem) {
  EXPECT_EQ(RadiansToDegreesText(3 * std::numbers::pi, 4), "540.0000");
  EXPECT_EQ(RadiansToDegreesText(kUnset, 4), "");
  EXPECT_DOUBLE_EQ(DegreesTextToRadians(u"90"), std::numbers::pi / 2);
  EXPECT_EQ(DegreesTextToRadians(u""), kUnset);
}

}  // namespace
}  // namespace roadfmt
