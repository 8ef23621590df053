/*
 * Pins down the text helpers: a cursor that matches text without regard to case, lists kept as one
 * string with a line per entry, and symbols looked up by language. The cursor moves only by what
 * it accepts, so a failed attempt can be followed by another at the same place. The localized
 * lists use the same line feeds that SplitLines takes apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "valueconv/localized_strings.h"
#include "valueconv/string_lists.h"
#include "valueconv/text_cursor.h"

namespace valueconv {
namespace {

// The flags stand in the order of the patterns, and consumed is the cursor position afterwards.
struct MatchCase {
  std::vector<QString> patterns;
  QString text;
  std::vector<bool> flags;
  qsizetype consumed;
};

// All patterns advance together and only those matching at the furthest point are flagged. For --y
// the pattern --x outlives the single minus and then fails at y, so nothing matches and nothing is
// consumed. Patterns of equal length, such as ab and AB, are both flagged.
TEST(TextCursorTest, MatchAnyTakesTheLongestCommonMatchWithoutBacktracking) {
  const std::vector<MatchCase> cases{
      {{"-", "--x"}, "--y", {false, false}, 0},  // the longer pattern ran on and then failed
      {{"-", "+"}, "-5", {true, false}, 1},       {{QString(), "-"}, "5", {true, false}, 0},
      {{QString(), "-"}, "-5", {false, true}, 1}, {{"sq m", "sq mi"}, "sq mi", {false, true}, 5},
      {{"ab", "AB"}, "aBc", {true, true}, 2},
  };
  for (const MatchCase& match : cases) {
    CTextCursor cursor(match.text, 0);
    std::vector<bool> flags;
    const bool any = cursor.MatchAny(match.patterns, flags);
    EXPECT_EQ(flags, match.flags) << match.text.toStdString();
    // An empty pattern can make the result true with nothing consumed, as for the text 5.
    EXPECT_EQ(any, std::ranges::find(match.flags, true) != match.flags.end());
    EXPECT_EQ(cursor.Position(), match.consumed) << match.text.toStdString();
  }
}

TEST(TextCursorTest, AcceptsTextWithoutRegardToCaseAndNeverPartly) {
  CTextCursor cursor("E5 abcd", 0);
  EXPECT_TRUE(cursor.AcceptString("e"));
  // AcceptString refuses an empty string, while MatchText counts it as a match. Neither moves the
  // cursor.
  EXPECT_FALSE(cursor.AcceptString(""));
  EXPECT_TRUE(cursor.MatchText(""));
  EXPECT_FALSE(cursor.AcceptString("5x"));
  EXPECT_EQ(cursor.Position(), 1);
  EXPECT_TRUE(cursor.AcceptChar(u'5'));
  cursor.SkipSpaces();
  EXPECT_TRUE(cursor.AcceptString("ABC"));
  // Only d is left, so DE runs past the end. The cursor stays on the d, which the next call takes.
  EXPECT_FALSE(cursor.AcceptString("DE"));
  EXPECT_TRUE(cursor.AcceptChar(u'D'));
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_FALSE(cursor.AcceptChar(u'd'));

  // Without a locale only the ASCII letters fold; with one, the locale's case rules decide.
  EXPECT_FALSE(CharsEqualNoCase(u'\u00C4', u'\u00E4', 0));
  EXPECT_TRUE(CharsEqualNoCase(u'\u00C4', u'\u00E4', 0x407));
  EXPECT_TRUE(CharsEqualNoCase(u'\u0416', u'\u0436', 0x419));
}

TEST(StringListsTest, SplitsAtAnyRunOfLineBreaksAndJoinsWithLineFeeds) {
  // The old contents show that fields without a line are cleared, not left alone.
  std::array<QString, 3> fields{"old", "old", "old"};
  SplitLines("a\r\n\r\nb", fields);
  EXPECT_EQ(fields, (std::array<QString, 3>{"a", "b", ""}));
  SplitLines(QString(), fields);
  EXPECT_EQ(fields, (std::array<QString, 3>{"", "", ""}));
  // Lines beyond the last field are dropped.
  SplitLines("1\n2\n3\n4", fields);
  EXPECT_EQ(fields, (std::array<QString, 3>{"1", "2", "3"}));

  const std::array<QString, 3> area{"sq m", QString(), "ha"};
  // Joining keeps the empty middle field as a blank line, but splitting would skip it, so the two
  // are not inverses for lists with empty fields.
  EXPECT_EQ(JoinLines(area), "sq m\n\nha");
}

TEST(LocalizedStringsTest, FindsALanguageByItsPrimaryLanguage) {
  QString text;
  // 0x0C07 is Austrian German; its low ten bits, 0x07, name the primary language, which is enough
  // to find the German text.
  ASSERT_EQ(LoadLocalizedString(LocalizedText::AreaSymbols, 0x0C07, text), Result::Ok);
  EXPECT_EQ(text, QString::fromUtf16(u"m\u00B2\nMorgen\nft\u00B2\nha\nkm\u00B2\nmi\u00B2"));
  ASSERT_EQ(LoadLocalizedString(LocalizedText::WestSymbol, 0x080A, text), Result::Ok);
  EXPECT_EQ(text, "O");
  ASSERT_EQ(LoadLocalizedString(LocalizedText::EastSymbol, 0x0419, text), Result::Ok);
  EXPECT_EQ(text, QString::fromUtf16(u"\u0412"));

  // A failed load must leave the caller's string untouched, whichever of the two errors it
  // returns.
  text = "kept";
  EXPECT_EQ(LoadLocalizedString(LocalizedText::DegreesSymbol, 0x0412, text), Result::ResourceNameNotFound);
  EXPECT_EQ(LoadLocalizedString(LocalizedText::DegreesSymbol, 0x0404, text), Result::ResourceNameNotFound);
  EXPECT_EQ(LoadLocalizedString(LocalizedText::LengthSymbols, 0x0413, text), Result::ResourceLanguageNotFound);
  EXPECT_EQ(text, "kept");
  ASSERT_EQ(LoadLocalizedString(LocalizedText::DurationUnitNames, 0x0409, text), Result::Ok);
  EXPECT_EQ(text, "w\nd\nh\nm\ns\nms\n");
}

}  // namespace
}  // namespace valueconv
