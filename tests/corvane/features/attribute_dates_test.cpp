/*
 * Checks the texts that attribute dates and times are given, from one fixed moment whose local and
 * universal days differ. The fixture sets the zone of the process before each test and removes it
 * afterwards, so the results do not depend on the machine.
 */
#include "corvane/features/attribute_dates.h"

#include <ctime>

#include "support/test_kit.h"

namespace corvane {
namespace {

/// Far east of Greenwich, where the universal date is a day behind for half of each day.
class AttributeDates : public testing::Test {
 protected:
  void SetUp() override {
    qputenv("TZ", "Pacific/Kiritimati");
    // The C library keeps the zone it has read, so a changed TZ needs this call to take effect.
    tzset();
  }
  void TearDown() override {
    qunsetenv("TZ");
    tzset();
  }
};

TEST_F(AttributeDates, LongDatesAreOfTheLocalDay) {
  // 31 December 1999 23:55 universal time is 1 January 2000 13:55 on the islands.
  const QDateTime moment = QDateTime::fromSecsSinceEpoch(946684500);
  EXPECT_EQ(FormatAttributeDateTime(QStringLiteral("D"), moment), u"Saturday, January 01, 2000");
  EXPECT_EQ(FormatAttributeDateTime(QStringLiteral("f"), moment), u"Saturday, January 01, 2000 13:55");
  EXPECT_EQ(FormatAttributeDateTime(QStringLiteral("F"), moment), u"Saturday, January 01, 2000 13:55:00");
  // The last argument selects a 12-hour clock: 13:55 becomes 1:55.
  EXPECT_EQ(FormatAttributeDateTime(QStringLiteral("t"), moment, 12), u"1:55") << "the regional form of the time";
  EXPECT_EQ(FormatAttributeDateTime(QStringLiteral("T"), moment), u"13:55:00");
  EXPECT_EQ(AttributeFormatExample(QStringLiteral("t")), u"(13:55)");
}

TEST_F(AttributeDates, UnknownFormatsGiveNothingButTheButtonsStillFill) {
  const QDateTime moment = QDateTime::fromSecsSinceEpoch(946684500);
  EXPECT_EQ(FormatAttributeDateTime(QStringLiteral("yyyy"), moment), QString());
  EXPECT_EQ(AttributeFormatExample(QStringLiteral("x")), QString());
  // With an unknown format the flag decides: false gives the time, true the "d" date.
  EXPECT_EQ(FormatAttributeButtonValue(QStringLiteral("x"), false, moment), u"13:55");
  EXPECT_EQ(FormatAttributeButtonValue(QStringLiteral("x"), true, moment),
            FormatAttributeDateTime(QStringLiteral("d"), moment));
  // The universal date would give 1999 here.
  EXPECT_THAT(FormatAttributeDateTime(QStringLiteral("d"), moment).toStdString(), testing::HasSubstr("2000"));
}

}  // namespace
}  // namespace corvane
