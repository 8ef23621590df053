#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "support/program/code_page.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kDescriptionListCommand{33178};
constexpr DialogId kListLayout{20839};
constexpr ControlId kList{1244};
constexpr ControlId kEdit{3348};
constexpr ControlId kAdd{3349};
constexpr ControlId kDeleteSelected{3350};
constexpr ControlId kDeleteAll{3351};
constexpr ControlId kSave{3352};
constexpr ControlId kSaveAs{3353};
constexpr ControlId kEntry{3352};
constexpr DialogId kEntryLayout{20840};
constexpr TextId kCannotWrite{1356};

/// Opens the list from its command under the script, which must close it.
void OpenTheList(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  CommandTable commands;
  RegisterEditorCommands(commands);
  surveyor.Expect(kListLayout, script);
  EXPECT_TRUE(commands.Run(kDescriptionListCommand));
}

class DescriptionList : public testing::Test {
 protected:
  void SetUp() override {
    DescriptionSettings& settings = GetSettings().m_descriptions;
    settings.loadFromJobFile = false;
    settings.addNewDescription = false;
    settings.listFile = QFileInfo(job.GetJobFilePath()).absolutePath() + "/Descriptions.txt";
    for (const QString text : {"Fence", "Hydrant", "Tree"}) job.GetDescriptionDatabase().AddDescription(text);
  }

  QStringList Texts() const {
    QStringList texts;
    for (const QString& text : job.GetDescriptionDatabase().Descriptions()) texts.append(text);
    return texts;
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(DescriptionList, ChangesAddsDeletesAndSaves) {
  OpenTheList(surveyor, [&] {
    surveyor.Picture("description_list");
    EXPECT_FALSE(surveyor.IsEnabled(kEdit));
    surveyor.Choose(kList, "Tree");
    // Changed into one that is there in other capitals: the list loses a row.
    surveyor.Expect(kEntryLayout, [&] {
      EXPECT_EQ(surveyor.Title(), "Change Description");
      surveyor.Type(kEntry, "FENCE");
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    surveyor.Expect(kEntryLayout, [&] {
      surveyor.Type(kEntry, "Manhole");
      surveyor.Ok();
    });
    surveyor.Click(kAdd);
    // A tap adds to the selection, so the new description is let go first.
    surveyor.Choose(kList, "Manhole");
    surveyor.Choose(kList, "Hydrant");
    surveyor.Click(kDeleteSelected);
    surveyor.Click(kSave);
    surveyor.Cancel();
  });
  EXPECT_EQ(Texts(), (QStringList{"Fence", "Manhole"}));
  EXPECT_EQ(test::ReadFile(GetSettings().m_descriptions.listFile), "Fence\r\nManhole\r\n");
}

// A letter that the code page lacks was saved as "?" and came back so at the next opening.
TEST_F(DescriptionList, SavesEveryLetterAndReadsItBack) {
  const std::pair<QString, QByteArray> cases[] = {
      {"Café", "Caf\xE9\r\nFence\r\nHydrant\r\nTree\r\n"},
      {"Łódź",
       "\xEF\xBB\xBF"
       "Fence\r\nHydrant\r\nTree\r\n\xC5\x81\xC3\xB3"
       "d\xC5\xBA\r\n"},
  };
  for (const auto& [text, bytes] : cases) {
    job.GetDescriptionDatabase().AddDescription(text);
    OpenTheList(surveyor, [&] {
      surveyor.Click(kSave);
      surveyor.Cancel();
    });
    const QString path = GetSettings().m_descriptions.listFile;
    EXPECT_EQ(test::ReadFile(path), bytes);
    job.GetDescriptionDatabase().Remove(text);
    job.RebuildDescriptionDatabase();
    ASSERT_TRUE(job.LoadDescriptionList(path));
    EXPECT_TRUE(Texts().contains(text)) << Texts().join(u'|').toStdString();
    job.GetDescriptionDatabase().Remove(text);
  }
}

// A list of the Central European code page, as the program saves one whose letters that code page holds and as the
// office has always written them, whose bytes also form UTF-8, as those of "VÝŠKA" and "PÓŁNOC" do, was read as UTF-8:
// it came back as "V\u074AKA" and "P\u04E3NOC". A list in UTF-8 of letters beyond the code page stays UTF-8.
TEST_F(DescriptionList, AListOfTheCodePageThatPassesForUtf8ReadsBackInTheCodePage) {
  const test::CodePageOfTheProgram centralEuropean(1250);
  const QString height = QStringLiteral("V\u00DD\u0160KA");
  job.GetDescriptionDatabase().AddDescription(height);
  OpenTheList(surveyor, [&] {
    surveyor.Click(kSave);
    surveyor.Cancel();
  });
  const QString path = GetSettings().m_descriptions.listFile;
  EXPECT_EQ(test::ReadFile(path), "Fence\r\nHydrant\r\nTree\r\nV\xDD\x8AKA\r\n");
  job.GetDescriptionDatabase().Remove(height);
  ASSERT_TRUE(job.LoadDescriptionList(path));
  EXPECT_TRUE(Texts().contains(height)) << Texts().join(u'|').toStdString();

  const std::pair<QByteArray, QString> lists[] = {
      {"P\xD3\xA3NOC\r\n", QStringLiteral("P\u00D3\u0141NOC")},
      {"\xD0\xA0\xD0\xB5\xD0\xBA\xD0\xB0\r\n", QStringLiteral("\u0420\u0435\u043A\u0430")},
  };
  for (const auto& [bytes, read] : lists) {
    job.RebuildDescriptionDatabase();
    ASSERT_TRUE(job.LoadDescriptionList(test::WriteFile("office.txt", bytes)));
    EXPECT_TRUE(Texts().contains(read)) << Texts().join(u'|').toStdString();
  }
}

// A description of a code page whose bytes pass for UTF-8, saved by the program itself, came back as other letters:
// "รถ" of the Thai code page as "ö", "PĂŞUNE" of the Central European one as "PêUNE". Such a list is saved with the
// mark of UTF-8, which keeps it apart; one whose letters read back in the code page is saved in it, as always.
TEST_F(DescriptionList, ADescriptionOfAnyCodePageThatPassesForUtf8ComesBackAsItWasSaved) {
  const struct {
    int codePage;
    QString description;
    QByteArray saved;
  } cases[] = {
      {874, QStringLiteral("\u0E23\u0E16"),
       "\xEF\xBB\xBF"
       "Fence\r\nHydrant\r\nTree\r\n\xE0\xB8\xA3\xE0\xB8\x96\r\n"},
      {1250, QStringLiteral("P\u0102\u015EUNE"),
       "\xEF\xBB\xBF"
       "Fence\r\nHydrant\r\nP\xC4\x82\xC5\x9EUNE\r\nTree\r\n"},
      {1251, QStringLiteral("\u0412\u0401"),
       "\xEF\xBB\xBF"
       "Fence\r\nHydrant\r\nTree\r\n\xD0\x92\xD0\x81\r\n"},
      {874, QStringLiteral("\u0E16\u0E19\u0E19"), "Fence\r\nHydrant\r\nTree\r\n\xB6\xB9\xB9\r\n"},
  };
  for (const auto& [codePage, description, saved] : cases) {
    const test::CodePageOfTheProgram program(codePage);
    job.GetDescriptionDatabase().AddDescription(description);
    OpenTheList(surveyor, [&] {
      surveyor.Click(kSave);
      surveyor.Cancel();
    });
    const QString path = GetSettings().m_descriptions.listFile;
    EXPECT_EQ(test::ReadFile(path), saved) << codePage;
    job.GetDescriptionDatabase().Remove(description);
    job.RebuildDescriptionDatabase();
    ASSERT_TRUE(job.LoadDescriptionList(path));
    EXPECT_TRUE(Texts().contains(description)) << codePage << ' ' << Texts().join(u'|').toStdString();
    job.GetDescriptionDatabase().Remove(description);
  }
}

// A list that damage left with a zero byte in a line, or with the zeros a cut power leaves at its end, offered "A" that
// the point took as "A\0B", and a description of zeros. Such lines are left out and named; the others are read.
TEST_F(DescriptionList, ALineThatHoldsNoTextIsLeftOutAndNamed) {
  job.RebuildDescriptionDatabase();
  constexpr char kDamaged[] = "Gate\r\nA\0B\r\nKerb\x1B\r\nWall\r\n\0\0\0\0";
  const QString path = test::WriteFile("damaged.txt", QByteArray(kDamaged, sizeof kDamaged - 1));
  surveyor.ExpectMessage("These lines of " + path +
                         " hold a character that is no text, as damage to the file leaves one, so they are left out of "
                         "the descriptions: 2, 3, 5.");
  ASSERT_TRUE(job.LoadDescriptionList(path));
  EXPECT_EQ(Texts().join(u'|'), "Gate|Wall");
}

TEST_F(DescriptionList, SaysSoWhenTheFileCannotBeWritten) {
  GetSettings().m_descriptions.listFile = "/no/such/folder/Descriptions.txt";
  OpenTheList(surveyor, [&] {
    surveyor.ExpectMessage(kCannotWrite);
    surveyor.Click(kSave);
    surveyor.Cancel();
  });
}

TEST_F(DescriptionList, DescriptionsTakenFromThePointsAreNotSaved) {
  GetSettings().m_descriptions.addNewDescription = true;
  OpenTheList(surveyor, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kSave));
    surveyor.Cancel();
  });
}

TEST(DescriptionListWithoutAJob, OpensEmptyAndOffersNothingToChange) {
  const CCorvaneDoc document(GetGlobals(), GetSettings());
  ASSERT_FALSE(document.HasJob());
  test::Surveyor surveyor;
  OpenTheList(surveyor, [&] {
    for (const ControlId button : {kEdit, kAdd, kDeleteSelected, kDeleteAll, kSave, kSaveAs}) {
      EXPECT_FALSE(surveyor.IsEnabled(button)) << static_cast<int>(button);
    }
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
