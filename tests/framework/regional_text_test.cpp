/*
 * Checks how numbers, dates and times move between a fixed form and the user's regional form, how
 * text is fitted into fixed-size fields, and how a tokenizer splits text and reads numbers from
 * it. SettingsOf builds settings from a named locale, so results do not depend on the machine's
 * own. Reading a token uses it up, so the order of the calls on one tokenizer matters.
 */
#include <climits>
#include <cmath>
#include <optional>

#include <QDateTime>

#include "framework/text/locale_settings.h"
#include "framework/text/string_tokenizer.h"
#include "framework/text/text_copy.h"
#include "support/test_kit.h"

namespace framework {
namespace {

CLocaleSettings SettingsOf(const char* localeName) {
  return CLocaleSettings(RegionalSettings::FromLocale(QLocale(QString(localeName))));
}

// Takes the tokenizer by value, so the caller's own stays at its place and can be run again with
// other options.
QStringList Tokens(CStringTokenizer tokenizer) {
  QStringList tokens;
  while (const auto token = tokenizer.GetNextToken()) tokens += *token;
  return tokens;
}

TEST(LocaleSettings, NumbersGoToTheUsersFormAndBack) {
  const auto german = SettingsOf("de_DE");
  EXPECT_EQ(german.LocalizeNumber("-1234567.5", true), "-1.234.567,5");
  EXPECT_EQ(german.LocalizeNumber("1234.5"), "1234,5");
  EXPECT_EQ(german.LocalizeNumber("-123456", true), "-123.456");
  // Only the first decimal comma is replaced; NormalizeNumber below also exchanges the grouping
  // marks.
  EXPECT_EQ(german.DelocalizeDecimal("1,5,6"), "1.5,6");
  EXPECT_EQ(german.NormalizeNumber("-123.456,75"), "-123,456.75");

  EXPECT_EQ(SettingsOf("en_IN").LocalizeNumber("123456789.5", true), "12,34,56,789.5");
  // A grouping of 3 with nothing after it makes one group only, so the digits further left stay
  // together.
  EXPECT_EQ(CLocaleSettings({.grouping = "3"}).LocalizeNumber("1234567", true), "1234,567");
  EXPECT_EQ(CLocaleSettings({.negativeFormat = NegativeNumberFormat::Parentheses}).LocalizeNumber("-12.5"), "(12.5)");
}

TEST(LocaleSettings, TimesFollowThePattern) {
  const auto american = SettingsOf("en_US");
  EXPECT_EQ(american.LocalizeTime("14:05:09", false, true, false), "2:05:09 PM");
  EXPECT_EQ(american.LocalizeTime("14:05:09", true, true, false), "14:05:09");
  // Minutes are padded to two digits, but seconds absent from the input are not made up.
  EXPECT_EQ(american.LocalizeTime("9:5", false, true, false), "9:05 AM");
  EXPECT_EQ(american.LocalizeTime("0:05:09", true, false, true), "05:09");
  EXPECT_EQ(SettingsOf("de_DE").LocalizeTime("4:05:9.25", false, true, false), "04:05:09,25");
}

TEST(LocaleSettings, DatesFollowThePattern) {
  // Input is month, day, year. Two-digit years up to 29 fall in the 2000s and 30 in the 1900s.
  // Month 13 has no name, so its number stands, and a single y gives the last digit of the year:
  // 29 becomes 9.
  const std::tuple<QString, QString, QString> cases[] = {
      {"dd.MM.yyyy", "3-07-15", "07.03.2015"}, {"M/d/yy", "3-07-2005", "3/7/05"},
      {"yyyy-MM-dd", "12-1-30", "1930-12-01"}, {"d MMM yyyy", "3-7-29", "7 Mar 2029"},
      {"d MMMM y", "13-7-29", "7 13 9"},
  };
  for (const auto& [pattern, date, expected] : cases) {
    // The C locale fixes the month names in English, so Mar can be expected on any machine.
    auto regional = RegionalSettings::FromLocale(QLocale::c());
    regional.shortDatePattern = pattern;
    EXPECT_EQ(CLocaleSettings(regional).LocalizeDate(date, u'-', false), expected);
  }
  // With true the slash is kept instead of the German dot, while the order still becomes day
  // first.
  EXPECT_EQ(SettingsOf("de_DE").LocalizeDate("3/7/15", u'/', true), "07/03/2015");
  EXPECT_EQ(SettingsOf("en_US").FormatDateTime({QDate(2031, 3, 7), QTime(14, 5, 9)}), "3/7/2031 2:05:09 PM");
}

TEST(LocaleSettings, MissingLanguageValuesAreWrittenBack) {
  test::WriteFile("Localization.ini", "[Language]\r\nCurrent=ru-RU\r\n");
  CLocaleSettings settings({});
  EXPECT_EQ(settings.GetCurrentLanguage(), "ru-RU");
  // The code page is absent from the file, so the default is returned and stored; it is not
  // derived from the Russian language setting.
  EXPECT_EQ(settings.GetCodePage(), 1252);
  EXPECT_EQ(test::ReadFile("Localization.ini"),
            "[Language]\r\nCurrent=ru-RU\r\nCodePage=1252\r\nCharacterSet=0\r\n\r\n");
}

TEST(TextCopy, FieldsTakeWholeCharacters) {
  QByteArray field(4, '#');
  // The text fills all four bytes with no room for a terminator, so readers must stop at the
  // field's size.
  EXPECT_EQ(ConvertToCodePage(field, u"abcde", 1252), 4);
  EXPECT_EQ(ConvertFromCodePage(field, 1252), "abcd");
  // The second wide character would need bytes 4 and 5, so it is left out whole. The spare byte
  // must not keep the old d, or the text read back would end in it.
  EXPECT_EQ(ConvertToCodePage(field, u"a測量", 932), 3);
  EXPECT_EQ(ConvertFromCodePage(field, 932), "a測");

  std::array<char16_t, 3> wide{};
  // Unlike the byte field, this copy keeps one of the three places for the terminating null.
  EXPECT_EQ(CopyText(wide, u"abc"), 2);
  EXPECT_EQ(QStringView(wide.data()), u"ab");
}

TEST(Tokenizer, EmptyFieldsCountUnlessSpaceIsMerged) {
  // The empty field between two commas counts, but the final comma opens no further field.
  EXPECT_EQ(Tokens(CStringTokenizer("1,2,,3,")), (QStringList{"1", "2", "", "3"}));

  CStringTokenizer spaced("  a , b  c", " ,");
  // Seven delimiters make eight fields, five of them empty.
  EXPECT_EQ(Tokens(spaced).size(), 8);
  spaced.SetTrimLeft(true);
  spaced.SetMergeSpaceDelimiters(true);
  EXPECT_EQ(Tokens(spaced), (QStringList{"a", "b", "c"}));

  CStringTokenizer kept("ab;cd", ";");
  EXPECT_EQ(kept.GetNextTokenWithDelimiter(), "ab;");
  EXPECT_EQ(kept.GetRemainingText(), "cd");
}

TEST(Tokenizer, NumbersAreChecked) {
  CStringTokenizer fields("12.5m,1e999,abc,2147483647,0xff,65537");
  EXPECT_EQ(fields.GetNextTokenDouble(), 12.5);
  // A value too large for a double gives nothing, yet its field is used up, so the next call reads
  // abc.
  EXPECT_FALSE(fields.GetNextTokenDouble());
  EXPECT_FALSE(fields.GetNextTokenInt());
  // With true, the largest int itself is refused, just as a number beyond it is.
  EXPECT_FALSE(fields.GetNextTokenInt(10, true));
  EXPECT_EQ(fields.GetNextTokenUInt(16), 255U);
  // The value wraps at 16 bits: 65537 - 65536 = 1.
  EXPECT_EQ(fields.GetNextTokenUShort(), 1);
  fields.SetThrowOnError(true);
  EXPECT_THROW(fields.GetNextToken(), TokenError);
}

// As the C library reads them: integers saturate at the type's limits, a decimal too small for a double is 0.
TEST(Tokenizer, NumbersBeyondTheirRangeSaturate) {
  // Integers stop at the first character that is no digit, so 1e-400 is 1 as an int. A negative
  // number read as unsigned wraps if its magnitude fits: 4294967296 - 4294967295 = 1; one more
  // saturates. Decimals too large give nothing, and 1e-310 is small but still representable.
  const struct {
    const char* text;
    std::optional<int> asInt;
    std::optional<unsigned> asUnsigned;
    std::optional<double> asDouble;
  } kCases[] = {
      {"99999999999999999999", INT_MAX, UINT_MAX, 1e20},
      {"-99999999999999999999", INT_MIN, UINT_MAX, -1e20},
      {"-4294967295", INT_MIN, 1U, -4294967295.0},
      {"-4294967296", INT_MIN, UINT_MAX, -4294967296.0},
      {"1e-400", 1, 1U, 0.0},
      {"-0.0000000000000000000000000000000000000000000001e-300m", 0, 0U, -0.0},
      {"1000e-330", 1000, 1000U, 0.0},
      {"1e-310", 1, 1U, 1e-310},
      {"0.001e-99999999999999999999", 0, 0U, 0.0},
      {"12e308", 12, 12U, std::nullopt},
      {"0.1e99999999999999999999", 0, 0U, std::nullopt},
      {"e-400", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& sample : kCases) {
    EXPECT_EQ(CStringTokenizer(sample.text).GetNextTokenInt(), sample.asInt) << sample.text;
    EXPECT_EQ(CStringTokenizer(sample.text).GetNextTokenUInt(), sample.asUnsigned) << sample.text;
    const std::optional<double> decimal = CStringTokenizer(sample.text).GetNextTokenDouble();
    EXPECT_EQ(decimal, sample.asDouble) << sample.text;
    // Negative and positive zero compare equal, so the sign needs a check of its own.
    if (decimal && sample.asDouble) EXPECT_EQ(std::signbit(*decimal), std::signbit(*sample.asDouble)) << sample.text;
  }
  EXPECT_FALSE(CStringTokenizer("99999999999999999999").GetNextTokenInt(10, true));
  EXPECT_EQ(CStringTokenizer("fffffffffffffffffff").GetNextTokenUInt(16), UINT_MAX);
}

}  // namespace
}  // namespace framework
