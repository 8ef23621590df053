/*
 * Checks how CDateTimeEngine writes a day number as text under a mask and reads such text back.
 * Most tests build an engine with WithMask, state expected dates through DateOf, and go through
 * the Formatted and Parsing helpers. Parsing takes the parts that the mask lacks from the engine's
 * default date, so many expected values fall in December 1904 or on the first of December. The
 * later tests cover days of the year, round trips and locale settings.
 */
#include "valueconv/date_time_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_support.h"

namespace valueconv {
namespace {

using test::Formatted;
using test::Parsing;

// Builds expected values with the same ConvertToDate that the calendar tests pin down. The check
// does not stop the test, so an impossible date in a table shows up as a failure of its own.
double DateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
  double date = 0;
  EXPECT_EQ(ConvertToDate({0, year, month, day, hour, minute, second, millisecond}, date), Result::Ok);
  return date;
}

CDateTimeEngine WithMask(const QString& mask, bool lenient = false) {
  CDateTimeEngine engine;
  engine.SetCustomMask(mask);
  engine.SetLenientParsing(lenient);
  return engine;
}

TEST(DateTimeEngineTest, FormatsUnderTheMaskLanguage) {
  CDateTimeEngine engine;
  // Noon is 12 PM and midnight is 12 AM on the twelve-hour clock, never hour 0.
  EXPECT_EQ(Formatted(engine, 36526.5), "01/01/00 12:00:00 PM");
  EXPECT_EQ(Formatted(engine, 36526.0), "01/01/00 12:00:00 AM");
  EXPECT_EQ(Formatted(engine, std::numeric_limits<double>::quiet_NaN()), "<failed>");
  EXPECT_EQ(Formatted(engine, 2958466.0), "<failed>");

  const double morning = DateOf(2005, 2, 1, 7, 8, 9, 10);
  // A single letter writes the number without padding, so 2005 gives 5 and 10 ms gives 10; longer
  // runs pad, and nn gives 010.
  EXPECT_EQ(Formatted(engine = WithMask("d/M/y H:m:s.n"), morning), "1/2/5 7:8:9.10");
  EXPECT_EQ(Formatted(engine = WithMask("dd/MM/yyyy HH:mm:ss.nn"), morning), "01/02/2005 07:08:09.010");
  // Inside a quoted literal two quotes stand for one apostrophe, while a pair on its own is an
  // empty literal. A letter that is no field, like g, is copied as it stands.
  EXPECT_EQ(Formatted(engine = WithMask("'Day' d 'o''clock'"), DateOf(2001, 3, 3)), "Day 3 o'clock");
  EXPECT_EQ(Formatted(engine = WithMask("''"), morning), "");
  EXPECT_EQ(Formatted(engine = WithMask("h t g"), DateOf(2001, 3, 3, 13)), "1 P g");
  // A null mask is accepted and formats to empty text, not to a failure.
  engine = WithMask(QString());
  EXPECT_EQ(Formatted(engine, morning), "");

  // The names stay unset until regional settings or the name properties fill them.
  engine = CDateTimeEngine();
  ASSERT_EQ(engine.SetMask(static_cast<int>(rxfDateTimeMasks::rxfLongDateMask)), Result::Ok);
  EXPECT_EQ(Formatted(engine, 36526.0), ",01  2000");
  // Names are given one per line, with Sunday first. A short list is enough as long as it reaches
  // the month in use.
  engine.SetFullDayNames("Sunday\nMonday\nTuesday\nWednesday\nThursday\nFriday\nSaturday");
  engine.SetFullMonthNames("January\nFebruary");
  EXPECT_EQ(Formatted(engine, 36526.0), "Saturday,01 January 2000");

  // The day of the year replaces the mask's output: 1 March is 31 + 29 + 1 = 61 in leap year 2004
  // and 60 in 2003.
  engine.SetOutputJulianDays(true);
  EXPECT_EQ(Formatted(engine, DateOf(2004, 3, 1)), "61");
  EXPECT_EQ(Formatted(engine, DateOf(2003, 3, 1)), "60");
}

TEST(DateTimeEngineTest, KeepsItsSettingsInTheirRules) {
  CDateTimeEngine engine;
  EXPECT_EQ(engine.SetMask(3), Result::InvalidArgument);
  EXPECT_EQ(engine.SetMask(-2), Result::InvalidArgument);
  // The accepted range is 199 to 9999 with both ends included.
  EXPECT_EQ(engine.SetTwoDigitYearMax(198), Result::InvalidArgument);
  EXPECT_EQ(engine.SetTwoDigitYearMax(10000), Result::InvalidArgument);
  EXPECT_EQ(engine.SetTwoDigitYearMax(199), Result::Ok);
  EXPECT_EQ(engine.SetTwoDigitYearMax(9999), Result::Ok);
  EXPECT_EQ(engine.SetDateSeparator(""), Result::InvalidArgument);
  EXPECT_EQ(engine.DateSeparator(), "/");
  EXPECT_EQ(engine.SetDefaultDateTime(2958465.5), Result::InvalidArgument);
  EXPECT_EQ(engine.SetDefaultDateTime(std::numeric_limits<double>::infinity()), Result::InvalidArgument);
  // The refused values leave the default in place: 1797 is 1 December 1904, at midnight.
  EXPECT_EQ(engine.DefaultDateTime(), 1797.0);
  // Unlike the date separator, the AM symbol may be empty; the blank before it in the mask is
  // still written.
  engine.SetAMSymbol("");
  EXPECT_EQ(Formatted(engine, 36526.25), "01/01/00 06:00:00 ");

  // Carriage returns and blank lines drop out, and the list is filled up to seven entries, hence
  // the run of line ends after Mon.
  engine.SetFullDayNames("Sun\r\n\r\nMon");
  EXPECT_EQ(engine.FullDayNames(), "Sun\nMon\n\n\n\n\n");

  ASSERT_EQ(engine.SetMask(static_cast<int>(rxfDateTimeMasks::rxfShortDateMask)), Result::Ok);
  // Setting a custom mask does not select it while another mask is chosen; the text is kept until
  // SetMask picks the custom one.
  engine.SetCustomMask("yyyy");
  EXPECT_EQ(engine.ActiveMask(), "dd/MM/yy");
  ASSERT_EQ(engine.SetMask(static_cast<int>(rxfDateTimeMasks::rxfCustomDateTimeMask)), Result::Ok);
  EXPECT_EQ(engine.ActiveMask(), "yyyy");
}

struct ParseCase {
  const char* mask;
  bool lenient;
  const char* text;
  double date;  // NaN: refused
};

TEST(DateTimeEngineTest, ParsesAgainstTheMask) {
  const double kRefused = std::numeric_limits<double>::quiet_NaN();
  const double kDefaultDay = 1797.0;
  // Hour 24 reads as 0. Two-digit years split at the default limit 2079, so 79 is 2079 and 80 is
  // 1980. Lenient parsing accepts other separators and missing trailing fields but still fills
  // fields from the left, so 10:30 fails against a mask that begins with day and month. In the .n
  // field a 5 means 5 ms, not half a second.
  const ParseCase cases[]{
      {"dd/MM/yy hh:mm:ss tt", false, "01/02/03 04:05:06 PM", DateOf(2003, 2, 1, 16, 5, 6)},
      {"dd/MM/yy hh:mm:ss tt", false, "01/02/03 04:05:06", kRefused},
      {"dd/MM/yy hh:mm:ss tt", false, "1/2/3 4:5:6 pm", DateOf(2003, 2, 1, 16, 5, 6)},
      {"dd/MM/yy hh:mm:ss tt", false, "01/02/03 13:05:06 PM", kRefused},
      {"dd/MM/yy hh:mm:ss tt", false, "01/02/03 12:05:06 AM", DateOf(2003, 2, 1, 0, 5, 6)},
      {"dd/MM/yy hh:mm:ss tt", false, " 01/02/03 12:05:06 PM  ", DateOf(2003, 2, 1, 12, 5, 6)},
      {"dd/MM/yy hh:mm:ss tt", true, "01/02/03 04:05:06 PM x", kRefused},
      {"HH:mm", false, "24:00", kDefaultDay},
      {"yy", false, "79", DateOf(2079, 12, 1)},
      {"yy", false, "80", DateOf(1980, 12, 1)},
      {"yyyy", false, "99", kRefused},
      {"yyyy", true, "99", DateOf(1999, 12, 1)},
      {"yyyyy", false, "1999", kRefused},
      {"hh:mm:ss tt", true, "5 PM", kDefaultDay + 17.0 / 24},
      {"hh:mm:ss tt", true, "5", kDefaultDay + 5.0 / 24},
      {"dd/MM/yyyy hh:mm", true, "10:30", kRefused},
      {"dd/MM/yyyy", true, "3 4 2010", DateOf(2010, 4, 3)},
      {"dd/MM/yyyy", false, "31/02/2010", kRefused},
      {"dd MMM yyyy", false, "03 Apr 2010", DateOf(2010, 4, 3)},
      {"d.M.yyyy", false, "3.4.2010", DateOf(2010, 4, 3)},
      {"H:mm:ss.n", false, "7:08:09.5", kDefaultDay + (7 * 3600 + 8 * 60 + 9 + 0.005) / 86400},
      {"''", false, "   ", kDefaultDay},
  };
  for (const ParseCase& parse : cases) {
    CDateTimeEngine engine = WithMask(parse.mask, parse.lenient);
    // The month names start out unset, so the MMM case could not match Apr without them.
    engine.SetAbbrevMonthNames("Jan\nFeb\nMar\nApr");
    const Parsed<double> parsed = Parsing(engine, parse.text);
    EXPECT_EQ(parsed.success, !std::isnan(parse.date)) << parse.mask << " " << parse.text;
    // Refused text must also leave the value at 0. The call itself still returns Ok, as Parsing
    // checks; refusal shows only in the success flag.
    EXPECT_NEAR(parsed.value, std::isnan(parse.date) ? 0 : parse.date, 1e-8) << parse.mask << " " << parse.text;
  }

  CDateTimeEngine windowed = WithMask("yy");
  // The limit is the last year of a hundred-year window: with 1950, 50 stays 1950 and 51 falls
  // back to 1851.
  ASSERT_EQ(windowed.SetTwoDigitYearMax(1950), Result::Ok);
  EXPECT_NEAR(Parsing(windowed, "50").value, DateOf(1950, 12, 1), 1e-9);
  EXPECT_NEAR(Parsing(windowed, "51").value, DateOf(1851, 12, 1), 1e-9);
  windowed = WithMask("yyyy", true);
  ASSERT_EQ(windowed.SetTwoDigitYearMax(2099), Result::Ok);
  EXPECT_NEAR(Parsing(windowed, "99").value, DateOf(2099, 12, 1), 1e-9);
}

TEST(DateTimeEngineTest, ReadsADayOfTheYear) {
  CDateTimeEngine engine = WithMask("dd/MM/yyyy");
  engine.SetParseJulianDays(true);
  // The default date supplies the year and the time of day. Day 60 of 2004 is 31 + 29, so 29
  // February, at 08:00.
  ASSERT_EQ(engine.SetDefaultDateTime(DateOf(2004, 6, 1, 8)), Result::Ok);
  EXPECT_NEAR(Parsing(engine, "60").value, DateOf(2004, 2, 29, 8), 1e-9);
  EXPECT_NEAR(Parsing(engine, "366 ").value, DateOf(2004, 12, 31, 8), 1e-9);
  // 366 is the last day of a leap year; 367 and 0 lie outside it.
  EXPECT_FALSE(Parsing(engine, "367").success);
  EXPECT_FALSE(Parsing(engine, "0").success);
  // Text that fits the mask is still read by the mask while day numbers are accepted.
  EXPECT_NEAR(Parsing(engine, "03/04/2010").value, DateOf(2010, 4, 3, 8), 1e-9);
  ASSERT_EQ(engine.SetDefaultDateTime(DateOf(2003, 6, 1)), Result::Ok);
  EXPECT_NEAR(Parsing(engine, "60").value, DateOf(2003, 3, 1), 1e-9);
}

TEST(DateTimeEngineTest, EveryFormattedDateReadsBack) {
  CDateTimeEngine engine = WithMask("dd/MM/yyyy HH:mm:ss.nnn");
  for (const double date : {DateOf(1900, 3, 1, 23, 59, 59, 999), DateOf(2024, 2, 29, 12), DateOf(100, 1, 1)}) {
    // The mask writes milliseconds, so nothing is lost; 1e-9 day is under a tenth of a
    // millisecond.
    EXPECT_NEAR(Parsing(engine, Formatted(engine, date)).value, date, 1e-9);
  }
}

TEST(DateTimeEngineTest, RegionalSettingsReadTheLocalesMasksAndNames) {
  CDateTimeEngine engine;
  ASSERT_EQ(engine.SetMask(static_cast<int>(rxfDateTimeMasks::rxfShortDateMask)), Result::Ok);
  ASSERT_EQ(engine.LoadRegionalSettings(0x407), Result::Ok);
  EXPECT_TRUE(engine.LenientParsing());
  // Loading replaces the text of the short mask but keeps the choice of mask made before it.
  EXPECT_EQ(engine.ActiveMask(), engine.ShortDateMask());
  EXPECT_EQ(engine.DateSeparator(), ".");
  EXPECT_EQ(engine.FullDayNames().split(u'\n').value(0), "Sonntag");
  EXPECT_EQ(engine.FullMonthNames().split(u'\n').value(2), QString::fromUtf8("März"));
  EXPECT_EQ(Formatted(engine, DateOf(2010, 4, 3)), "03.04.10");
  EXPECT_NEAR(Parsing(engine, "3.4.10").value, DateOf(2010, 4, 3), 1e-9);

  // A locale that does not answer ends the loading early, without a failure.
  const test::FakeLocale silent(0x409, {{LocaleItem::TimeFormat, "HH:mm"}});
  // A new engine still holds its built-in masks, which tells the loaded time mask from the
  // untouched short date mask. The fake locale has to live until the load is done, because its
  // destructor removes the source.
  CDateTimeEngine partly;
  ASSERT_EQ(partly.LoadRegionalSettings(0x409), Result::Ok);
  EXPECT_EQ(partly.TimeMask(), "HH:mm");
  EXPECT_EQ(partly.ShortDateMask(), "dd/MM/yy");
}

}  // namespace
}  // namespace valueconv
