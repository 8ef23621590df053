#include <cmath>

#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "support/test_kit.h"

namespace platform {
namespace {

TEST(Format, FillsPositionalTexts) {
  EXPECT_EQ(Format("%2 before %1", "a", 7), "7 before a");
  EXPECT_EQ(Format("%1%.5 is 100%%", "x"), "x5 is 100%");
  EXPECT_EQ(Format("%1ft, %15, %0, %q", "%1"), "%1ft, %15, %0, %q");
  EXPECT_EQ(Format("%1 and %3", "a", "b", "c"), "a and %3");
}

TEST(Format, FillsPrintfTextsWhateverTheLocale) {
  const test::DecimalCommaLocale locale;
  EXPECT_EQ(Format("%s=%8.3lf|%-6.1f|%+09.2f", QString("Höhe"), 1.5, -2.25, 3.0), "Höhe=   1.500|-2.2  |+00003.00");
  EXPECT_EQ(Format("%3d %03ld %.3d %u %04X", 5, -5, 5, -1, 0xAB), "  5 -05 005 4294967295 00AB");
  EXPECT_EQ(Format("%I64u %c%c %.2s %%", UINT64_MAX, 'A', QChar(u'°'), "abc"), "18446744073709551615 A° ab %");
  EXPECT_EQ(Format("%.*f %g %.2E", 2, 1.0, 0.00001, 1234.0), "1.00 1e-05 1.23E+03");
}

TEST(Format, SurvivesArgumentsThatDoNotFitTheText) {
  EXPECT_EQ(Format("%s %d %f %s", 12, "twelve", 3), "12 twelve 3.000000 %s");
  EXPECT_EQ(Format("%.3f", std::nan("")), "---");
}

TEST(Numbers, AreReadWithAPointWhateverTheLocale) {
  const test::DecimalCommaLocale locale;
  const auto number = ReadLeadingDouble(u" +12.5e1m");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->value, 125.0);
  EXPECT_EQ(number->length, 8);
  EXPECT_EQ(ToDouble(u"1,5"), 1.0);
  EXPECT_EQ(ReadWholeDouble(u" -.5 "), -0.5);
  EXPECT_EQ(ReadWholeInteger(u"fF", 16), 255);
  EXPECT_EQ(ToInt(u"99999999999"), INT32_MAX);
}

TEST(Numbers, RefuseWhatIsNotOne) {
  for (const QString text : {"", "nan", "-inf", "1e999", "+-1", "abc 1", "."}) {
    EXPECT_FALSE(ReadLeadingDouble(text)) << text.toStdString();
  }
  EXPECT_FALSE(ReadWholeDouble(u"1.5 m"));
}

TEST(CodePages, ConvertBothWays) {
  const struct {
    int codePage;
    QString text;
    QByteArray bytes;
  } cases[] = {{1252, "5€°", "5\x80\xB0"}, {0, "é", "\xE9"}, {1251, "Дом", "\xC4\xEE\xEC"}, {932, "測", "\x91\xAA"}};
  for (const auto& [codePage, text, bytes] : cases) {
    EXPECT_EQ(EncodeText(text, codePage), bytes);
    EXPECT_EQ(DecodeText(bytes, codePage), text);
  }
  EXPECT_EQ(EncodeText(u"aД", kCodePageWestern), "a?");
}

}  // namespace
}  // namespace platform
