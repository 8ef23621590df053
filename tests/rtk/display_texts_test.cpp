#include "rtk/display_texts.h"

#include "framework/text/resource_strings.h"
#include "platform/unset.h"
#include "support/test_kit.h"

namespace rtk::test {
namespace {

TEST(DisplayTexts, FileSizesAreToldInBytesUntilTheyPassNineTenthsOfAKilobyte) {
  EXPECT_EQ(FormatFileSize(0), Format(LoadResourceString(TextId{1371}), 0));
  EXPECT_EQ(FormatFileSize(1), Format(LoadResourceString(TextId{1371}), 1));
  EXPECT_EQ(FormatFileSize(921), Format(LoadResourceString(TextId{1372}), 921)) << "0.899 KB is not above 0.9";
  EXPECT_EQ(FormatFileSize(922), "0.90 KB");
  EXPECT_EQ(FormatFileSize(10'240), "10.0 KB");
  EXPECT_EQ(FormatFileSize(102'400), "100 KB");
  const QString separator = GetLocaleText(LocaleItem::ThousandsSeparator);
  EXPECT_EQ(FormatFileSize(1'048'576), "1" + separator + "024 KB");
  EXPECT_EQ(FormatFileSize(1'073'741'824), "1" + separator + "048" + separator + "576 KB");
}

TEST(DisplayTexts, PackedAnglesRoundTheirSecondsAndCarry) {
  struct Case {
    double packed;
    int decimals;
    QString text;
  };
  const std::vector<Case> cases{
      {12.30595, 0, "12.3100"},  // 59.5 seconds round up into the minutes
      {12.30595, 1, "12.30595"}, {12.5959, 0, "12.5959"}, {359.595951, 0, "0.0000"},
      {-10.1530, 0, "-10.1530"}, {45.0, -2, "45.0000"},   {12.30594, 0, "12.3059"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPackedAngle(c.packed, c.decimals), c.text) << c.packed << " with " << c.decimals;
  }
  EXPECT_EQ(FormatPackedAngle(kUnset, 2), "");
  EXPECT_EQ(RoundPackedAngle(0, 3), 0);
  EXPECT_EQ(FormatAngleDms(std::numbers::pi / 4, 1), "45.00000");
  EXPECT_EQ(FormatAngleDms(std::numbers::pi / 180 * (12 + 30 / 60.0 + 59.5 / 3600), 0), "12.3100");
}

}  // namespace
}  // namespace rtk::test
