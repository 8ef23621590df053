/*
 * Checks the value helpers of the exchange code: unit conversion, number parsing and formatting,
 * packed angles, and point names. The name test passes one ImportedNames through successive calls,
 * so each result depends on the names and messages gathered before it.
 */
#include "corvane/exchange/exchange_values.h"

#include <cmath>
#include <numbers>

#include "platform/unset.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(ExchangeValues, ConvertAnglesLengthsAndNumbers) {
  EXPECT_DOUBLE_EQ(AngleToRadians(100, /*gons=*/true), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(AngleToRadians(90, /*gons=*/false), std::numbers::pi / 2);
  EXPECT_EQ(AngleToRadians(kUnset, true), kUnset);
  EXPECT_EQ(DegreesToRadians(kUnset), kUnset);
  // Unit 2 is the US survey foot, 1200/3937 m, and unit 1 the foot of 0.3048 m; the unlisted code
  // 7 leaves the value unchanged.
  EXPECT_DOUBLE_EQ(DistanceToMetres(10, 2), 3.0480060960121924);
  EXPECT_DOUBLE_EQ(DistanceToMetres(10, 1), 3.048);
  EXPECT_EQ(DistanceToMetres(10, 7), 10);

  EXPECT_EQ(ParseNumberOrUnset("  "), kUnset);
  EXPECT_EQ(ParseNumberOrUnset("    -12.5 "), -12.5);
  for (const char* text : {"12.5ft", "abc", "nan", "inf", "1e400", "5000,5", "0x10"}) {
    EXPECT_FALSE(ParseNumberOrUnset(text)) << text;
  }

  EXPECT_EQ(FormatFixedField(kUnset, 3), " ");
  EXPECT_EQ(FormatFixedField(-12.34567, 3), "         -12.346");
  // The field is 16 characters wide, so the six decimals asked for are cut to the three that fit.
  EXPECT_EQ(FormatFixedField(123456789012.5, 6), "123456789012.500");
}

TEST(ExchangeValues, APackedAngleHasMinutesAndSecondsBelowSixty) {
  // Every whole second of a few degrees, as a file writes it with four decimals, and each with 60 to 99 minutes or
  // seconds in place of its own.
  for (const int degrees : {0, 1, 45, 179, 359}) {
    for (int part = 0; part < 100; ++part) {
      const bool below = part < 60;
      for (const int other : {0, 30, 59}) {
        // With 45 degrees, other 30 and part 75 this gives 45.3075, whose 75 seconds must be
        // refused.
        const double seconds = degrees + (other * 100 + part) / 1e4;
        const double minutes = degrees + (part * 100 + other) / 1e4;
        ASSERT_EQ(IsPackedDms(seconds), below) << seconds;
        ASSERT_EQ(IsPackedDms(-seconds), below) << -seconds;
        ASSERT_EQ(IsPackedDms(minutes), below) << minutes;
      }
    }
  }
  // 59.999 seconds must not round up to 60 and fail.
  EXPECT_TRUE(IsPackedDms(45.5959999));
  EXPECT_FALSE(IsPackedDms(10.75));
  EXPECT_FALSE(IsPackedDms(std::nan("")));
}

TEST(ExchangeValues, MakeImportedNamesValidAndUnique) {
  ImportedNames names;
  EXPECT_EQ(MakeUniquePointName(" P1 ", names), "P1");
  EXPECT_TRUE(names.messages.isEmpty());
  // Names compare without case, so p1 clashes with P1 and takes 01; the next P1 finds p101 taken
  // and gets 02.
  EXPECT_EQ(MakeUniquePointName("p1", names), "p101");
  EXPECT_EQ(MakeUniquePointName("P1", names), "P102");
  EXPECT_EQ(names.messages.size(), 2);
  EXPECT_TRUE(names.IsUsed("P101"));

  EXPECT_EQ(MakeUniquePointName("A B", names), "A_B");
  EXPECT_EQ(MakeUniquePointName("A$%B", names), "A__B");
  // A changed name is not looked up, so it may repeat.
  EXPECT_FALSE(names.IsUsed("A_B"));

  const QString longName(40, u'X');
  EXPECT_EQ(MakeUniquePointName(longName, names), QString(32, u'X'));
  // The name is cut to 29 characters before its suffix, keeping within the limit of 32.
  EXPECT_EQ(MakeUniquePointName(longName, names), QString(29, u'X') + "01");
  EXPECT_EQ(names.messages.size(), 5);

  QString name = "\tA\x01{b}";
  SanitizePointName(name);
  // The leading tab is trimmed, not replaced.
  EXPECT_EQ(name, "A__b_");
  EXPECT_TRUE(ContainsNameNoCase("p1", {"X", "P1"}));
}

}  // namespace
}  // namespace corvane
