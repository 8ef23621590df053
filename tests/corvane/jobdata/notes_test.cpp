#include "corvane/jobdata/notes/note_codes.h"
#include "corvane/jobdata/notes/note_records.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

QDateTime March(int day) {
  return {QDate(2024, 3, day), QTime(9, 5, 7)};
}

QString TextsOf(const CNoteRecords& history) {
  QStringList texts;
  for (const NoteHistoryEntry& entry : history.Entries()) texts.append(entry.text);
  return texts.join(u'|');
}

TEST(NoteHistory, CountsUsesAndSorts) {
  CNoteRecords history;
  history.Add("Wet", March(1));
  history.Add("WET", March(2));
  history.Add("dog", March(4));
  history.Add("Fog", March(3));
  history.Add("");

  history.SortByText(false);
  EXPECT_EQ(TextsOf(history), "Wet|Fog|dog");
  history.SortByDate();
  EXPECT_EQ(TextsOf(history), "dog|Fog|Wet");
  history.SortByCount();
  EXPECT_EQ(TextsOf(history), "Wet|dog|Fog");
}

TEST(NoteHistory, DropsTheOldestWhenFull) {
  CNoteRecords history;
  for (int day = 30; day >= 1; --day) history.Add(QString::number(day), March(day));
  history.Add("1", March(31));
  history.Add("new", March(31));
  history.SortByDate();
  EXPECT_EQ(history.Entries().size(), 30U);
  EXPECT_EQ(history.Entries().back().text, "3");
}

TEST(NoteHistory, ReadsBothFormsOfItsFileAndForgetsWhatWasRemoved) {
  test::WriteFile("NoteHistory.ini",
                  "[Old style]\r\nDate=20200102\r\nTime=30405\r\nCount=4\r\n\r\n"
                  "[Note 7]\r\nNote=Gate locked\r\nDate=20210101\r\nTime=0\r\nCount=1\r\n");
  CNoteRecords history;
  history.Load();
  EXPECT_EQ(TextsOf(history), "Old style|Gate locked");

  history.Remove("gate LOCKED");
  history.Add("old style", March(4));
  ASSERT_TRUE(history.Save());
  EXPECT_EQ(test::ReadFile("NoteHistory.ini").trimmed(),
            "[Note 0]\r\nNote=Old style\r\nDate=20240304\r\nTime=90507\r\nCount=5");

  history.Remove("Old style");
  ASSERT_TRUE(history.Save());
  history.Load();
  EXPECT_EQ(TextsOf(history), "");
}

TEST(NoteCodes, OverlayTheirFileOnTheDefaults) {
  test::WriteFile("NoteCode.ini", "[R2C1]\r\nLabel=Culvert\r\nText=Culvert invert\r\n");
  CNoteCodes codes;
  codes.Load();
  EXPECT_EQ(codes.At(1, 0).label, "Culvert");
  EXPECT_EQ(codes.At(2, 2).text, "CP3");
  EXPECT_TRUE(codes.IsQuickCode("CULVERT INVERT"));
  EXPECT_FALSE(codes.IsQuickCode("END"));

  codes.At(0, 0) = {};
  ASSERT_TRUE(codes.Save());
  codes.Load();
  EXPECT_EQ(codes.At(1, 0).label, "Culve");
  EXPECT_EQ(codes.At(0, 0).label, "") << "a code that was emptied does not go back to its default";
}

}  // namespace
}  // namespace corvane
