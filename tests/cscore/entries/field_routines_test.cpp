/*
 * Checks the helpers behind the text fields of the record dialogs: name rules, reading and writing
 * of real numbers, filtering of pasted text, range messages and file names. The name checks return
 * a message when they refuse and nothing when they accept, so a true result means an error.
 */
#include "cscore/entries/field_routines.h"

#include <QFileInfo>

#include "cscore/records/range_result.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

TEST(FieldRoutinesTest, NamesHaveAtMost32CharactersAndTheReservedExportNameIsRefusedInAnyCase) {
  EXPECT_FALSE(CheckName(QString(32, u'a')));
  // 32 characters pass and 33 are refused. The assertion has to come first, because the next line
  // dereferences the message.
  ASSERT_TRUE(CheckName(QString(33, u'a')));
  EXPECT_EQ(*CheckName(QString(33, u'a')), "Please enter no more than 32 characters.");
  EXPECT_FALSE(CheckExportName("Latitude-Longitude"));
  ASSERT_TRUE(CheckExportName("latitude/longitude"));
  EXPECT_EQ(*CheckExportName("latitude/longitude"),
            "\"latitude/longitude\" is a reserved name\nPlease enter a different name.");
  EXPECT_TRUE(CheckExportName(QByteArray(33, 'a')));
}

TEST(FieldRoutinesTest, RealFieldsDropTrailingZerosOnlyWhenThereAreTwoOrMore) {
  EXPECT_EQ(FormatRealField(1.5), "1.5");
  EXPECT_EQ(FormatRealField(2), "2.0");
  EXPECT_EQ(FormatRealField(0.123456789012345), "0.123456789012345");
  // Fifteen decimals are written, and this value has 14 digits, so it ends in a single zero, which
  // stays. 1.5 ends in fourteen zeros, and they are dropped.
  EXPECT_EQ(FormatRealField(0.12345678901234), "0.123456789012340");
  EXPECT_EQ(FormatRealField(kUnset), "");
  EXPECT_EQ(ReadRealField(""), kUnset);
  EXPECT_EQ(ReadRealField("2.5"), 2.5);
  EXPECT_FALSE(ReadRealField("abc"));
}

TEST(FieldRoutinesTest, PastedTextKeepsOnlyWhatTheFieldAcceptsAndTheCaretFollows) {
  const tFilteredText name = FilterNameText("North-East_1", 8);
  EXPECT_EQ(name.m_Text, "NorthEast_1");
  // The removed hyphen stood before the caret, so the caret moves back by one, from 8 to 7, and
  // stays behind the same letter.
  EXPECT_EQ(name.m_Caret, 7);
  EXPECT_TRUE(name.m_Removed);
  EXPECT_FALSE(FilterNameText("Zone_12", 3).m_Removed);

  const tFilteredText exportName = FilterExportNameText(u"Zürich 2"_qs, 8);
  EXPECT_EQ(exportName.m_Text, "Zrich 2");
  EXPECT_EQ(exportName.m_Caret, 7);
  EXPECT_TRUE(IsNameCharacter(u'\b'));
  EXPECT_FALSE(IsNameCharacter(u'-'));
}

TEST(FieldRoutinesTest, RangeMessagesShowTheBoundsAsTheValueKindIsShown) {
  const tRangeResult high{RangeCode::AboveMaximum, 0, 10, 1, kUnset};
  EXPECT_EQ(RangeErrorMessage(high, tValueKind::Plain),
            "Value entered is too high\nEnter a value between\n1.000000 and 10.000000.");
  // The maximum comes before the minimum in the result. Scale factors are shown as their distance
  // from 1 in millionths: (1.0001 - 1) * 1000000 = 100, and 0.9999 gives -100.
  const tRangeResult ppm{RangeCode::BelowMinimum, 0, 1.0001, 0.9999, kUnset};
  EXPECT_EQ(RangeErrorMessage(ppm, tValueKind::PartsPerMillion),
            "Value entered is too low\nEnter a value between\n-100.000000 and 100.000000.");
  const tRangeResult excluded{RangeCode::Excluded, 0, kUnset, kUnset, 0};
  EXPECT_EQ(RangeErrorMessage(excluded, tValueKind::Plain),
            "Value entered is not valid\nPlease enter a value other than\n0.");
  EXPECT_EQ(RangeErrorMessage({RangeCode::Unset, 0}, tValueKind::Plain), "Null Entries are not permitted");
  EXPECT_EQ(RangeErrorMessage(high, tValueKind::GroundScale).left(15), "Calculated valu");
}

TEST(FieldRoutinesTest, ShortFileNamesHaveEightCharactersAndAnExtensionOfThree) {
  // The folder does not count towards the eight characters: only "geoid99" and "ggf" are measured.
  EXPECT_TRUE(IsShortFileName("/data/geoid99.ggf"));
  EXPECT_TRUE(IsShortFileName("abcdefgh.ggf"));
  EXPECT_FALSE(IsShortFileName("abcdefghi.ggf"));
  EXPECT_FALSE(IsShortFileName("geoid.ggff1"));
  EXPECT_FALSE(IsShortFileName(""));
  const QString file = test::WriteFile("grids/geoid.ggf", "x");
  EXPECT_TRUE(IsPlainFile(file));
  EXPECT_FALSE(IsPlainFile(QFileInfo(file).path()));
  EXPECT_FALSE(IsPlainFile(file + "x"));
}

}  // namespace
}  // namespace cscore
