#include <gtest/gtest.h>

#include "engine_support.h"
#include "valueconv/enum_engine.h"
#include "valueconv/integer_engine.h"

namespace valueconv {
namespace {

using test::Formatted;

Parsed<std::int32_t> ParsingInteger(CIntegerValueEngine& engine, const QString& text) {
  Parsed<std::int32_t> parsed{7, true};
  EXPECT_EQ(engine.Parse(text, parsed), Result::Ok) << text.toStdString();
  return parsed;
}

struct ParseCase {
  const char* text;
  bool success;
  std::int32_t value = 0;
};

void ExpectParses(CIntegerValueEngine& engine, std::initializer_list<ParseCase> cases) {
  for (const ParseCase& parse : cases) {
    const Parsed<std::int32_t> parsed = ParsingInteger(engine, parse.text);
    EXPECT_EQ(parsed.success, parse.success) << parse.text;
    EXPECT_EQ(parsed.value, parse.success ? parse.value : 0) << parse.text;
  }
}

TEST(IntegerEngineTest, FormatsWithGroupsAndLeadingZeros) {
  CIntegerEngine engine;
  EXPECT_EQ(Formatted(engine, 0), "0");
  EXPECT_EQ(Formatted(engine, -42), "-42");
  EXPECT_EQ(Formatted(engine, 7654321), "7654321");
  EXPECT_EQ(Formatted(engine, INT32_MIN), "-2147483648");
  ASSERT_EQ(engine.SetGroupingSize(3), Result::Ok);
  EXPECT_EQ(Formatted(engine, 7654321), "7,654,321");
  ASSERT_EQ(engine.SetLeadingZeros(8), Result::Ok);
  EXPECT_EQ(Formatted(engine, 7654321), "07,654,321");
  ASSERT_EQ(engine.SetLeadingZeros(5), Result::Ok);
  EXPECT_EQ(Formatted(engine, 765), "00,765");
  ASSERT_EQ(engine.SetLeadingZeros(0), Result::Ok);
  EXPECT_EQ(Formatted(engine, 0), "0");

  EXPECT_EQ(engine.SetGroupingSize(10), Result::InvalidArgument);
  EXPECT_EQ(engine.SetLeadingZeros(-1), Result::InvalidArgument);
  EXPECT_EQ(engine.SetNegativeSign(""), Result::InvalidArgument);
  EXPECT_EQ(engine.SetGroupingSeparator(QString()), Result::InvalidArgument);
  engine.SetPositiveSign("");
  EXPECT_EQ(engine.GroupingSize(), 3);
  EXPECT_EQ(engine.NegativeSign(), "-");
}

TEST(IntegerEngineTest, ParsesSignsGroupsAndTheWholeRange) {
  CIntegerEngine engine;
  ExpectParses(engine, {{"-42", true, -42},
                        {"+42", true, 42},
                        {" 42 ", true, 42},
                        {"7,6,5", true, 765},
                        {"42-", false},
                        {"1,,2", false},
                        {"1,", false},
                        {",", false},
                        {"", false},
                        {"2147483647", true, INT32_MAX},
                        {"2147483648", false},
                        {"-2147483648", true, INT32_MIN},
                        {"-2147483649", false},
                        {"99999999999", false}});
  ExpectParses(engine, {{nullptr, false}});

  ASSERT_EQ(engine.SetGroupingSeparator(" "), Result::Ok);
  ExpectParses(engine, {{"1 000", true, 1000}, {"1 ", false}});
  engine.SetLenientParsing(true);
  ExpectParses(engine, {{"1 000", true, 1000}, {"1 ", true, 1}});
}

TEST(IntegerEngineTest, RegionalSettingsBuildTheNegativeTexts) {
  const Lcid kLocale = 0x407;
  {
    const test::FakeLocale locale(kLocale, test::NumberValues("0"));
    CIntegerEngine engine;
    ASSERT_EQ(engine.LoadRegionalSettings(kLocale), Result::Ok);
    EXPECT_TRUE(engine.LenientParsing());
    EXPECT_EQ(engine.GroupingSize(), 3);
    EXPECT_EQ(Formatted(engine, -5), "(5)");
    ExpectParses(engine, {{"(5)", true, -5}, {"-5", true, -5}});
  }
  {
    auto values = test::NumberValues("4");
    values[LocaleItem::Grouping] = "x";
    const test::FakeLocale locale(kLocale, values);
    CIntegerEngine engine;
    EXPECT_EQ(engine.LoadRegionalSettings(kLocale), Result::Ok);  // the loading ends, without a failure
    EXPECT_EQ(engine.GroupingSize(), 0);
    EXPECT_EQ(Formatted(engine, -5), "-5");
  }
}

TEST(EnumEngineTest, KeepsItsEntriesInTheOrderOfAdding) {
  CEnumEngine engine;
  EXPECT_EQ(Formatted(engine, 1), "<failed>");
  ExpectParses(engine, {{"A", false}, {"", false}});
  EXPECT_TRUE(engine.EnumStrings().isEmpty());
  EXPECT_TRUE(engine.EnumValues().empty());

  ASSERT_EQ(engine.Add(1, "A"), Result::Ok);
  ASSERT_EQ(engine.Add(2, "B"), Result::Ok);
  ASSERT_EQ(engine.Add(1, "C"), Result::Ok);
  EXPECT_EQ(engine.EnumValues(), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(engine.EnumStrings(), (QStringList{"B", "C"}));
  EXPECT_EQ(Formatted(engine, 1), "C");
  EXPECT_EQ(engine.Add(3, QString()), Result::InvalidArgument);
  EXPECT_EQ(engine.Remove(3), Result::InvalidArgument);
  ASSERT_EQ(engine.Remove(2), Result::Ok);
  EXPECT_EQ(engine.EnumValues(), (std::vector<std::int32_t>{1}));
}

TEST(EnumEngineTest, ParsesAWholeEntryTextWithoutRegardToCase) {
  CEnumEngine engine;
  ASSERT_EQ(engine.Add(10, "North"), Result::Ok);
  ASSERT_EQ(engine.Add(11, "North-east"), Result::Ok);
  ASSERT_EQ(engine.Add(12, "north"), Result::Ok);
  ExpectParses(engine, {{"  nORTH ", true, 10}, {"North-east", true, 11}, {"Northx", false}, {"", false}});
  engine.SetLenientParsing(true);
  ExpectParses(engine, {{"  nORTH ", true, 10}, {"Northx", false}});

  CEnumEngine blank;
  ASSERT_EQ(blank.Add(5, ""), Result::Ok);
  ExpectParses(blank, {{"", true, 5}, {"   ", true, 5}, {"x", false}});
  EXPECT_EQ(Formatted(blank, 5), "");
}

}  // namespace
}  // namespace valueconv
