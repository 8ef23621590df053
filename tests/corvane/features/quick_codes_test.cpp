#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/quick_code_pages.h"
#include "corvane/features/ui/features_commands.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/settings.h"
#include "drawn_lines.h"
#include "framework/files/path_names.h"
#include "framework/settings/ini_file.h"
#include "jobfile/records/point_records.h"
#include "platform/files/file.h"
#include "support/program/code_page.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;

constexpr ControlId kQuickCodesCommand{33192};
constexpr ControlId kPointName{538};
constexpr ControlId kMode{3636};
constexpr ControlId kFirstCode{3477};
constexpr ControlId kSecondCode{3478};
constexpr ControlId kEdit{3487};
constexpr TextId kNotSaved{8995};

class QuickCodes : public RoutineFixture {
 protected:
  QuickCodes() {
    QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<FeatureLibrary><Features><Feature code="EOP" type="Line"/></Features></FeatureLibrary>)");
    file.close();
    EXPECT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
    RegisterFeatureCommands(commands);
  }
};

TEST(QuickCodePages, AnEmptyFileGetsTheStandardPageAndOlderCodesBecomePages) {
  EXPECT_THAT(QuickCodePageNames(false), ElementsAre("Codes"));
  EnsureCurrentQuickCodePage(false);
  EXPECT_EQ(LoadQuickCodePage(false).first(), "SS");
  EXPECT_EQ(LoadQuickCodePage(false).last(), "FENCE");

  CIniFile file(QStringLiteral("QuickCodes.ini"));
  ASSERT_TRUE(file.Open());
  for (int index = 0; index < 12; ++index)
    file.WriteString("Features", QString("Feature%1").arg(index), QString("F%1").arg(index));
  file.Close();
  MigrateQuickCodePages();
  EXPECT_THAT(QuickCodePageNames(true), ElementsAre("Features 1", "Features 2"));
  SetCurrentQuickCodePage(true, "Features 2");
  EXPECT_THAT(LoadQuickCodePage(true).mid(0, 3), ElementsAre("F10", "F11", ""));
}

TEST_F(QuickCodes, OneTapStoresAFeatureCodedPointAndDrawsItsLine) {
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  ASSERT_TRUE(SaveQuickCodePage(true, "Road", {"EOP st", "EOP"}));
  SetCurrentQuickCodePage(true, "Road");
  Sight({5010, 5020, 100});
  Sight({5020, 5020, 100});
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kFirstCode), "EOP st");
    surveyor.Click(kFirstCode);
    EXPECT_EQ(surveyor.Text(kPointName), "11");
    surveyor.Click(kSecondCode);
    surveyor.Picture("quick_codes");
    surveyor.Cancel();
  });
  RunRoutine(kQuickCodesCommand, "10");

  EXPECT_EQ(job.Point("10").GetDescription(), "") << "the code travels as a feature code";
  EXPECT_EQ(job.Point("11").GetCodesText(), "EOP");
  const std::vector<std::string> drawn = DrawnLines(job);
  EXPECT_THAT(drawn, ElementsAre("EOP: 10 11"));
}

TEST_F(QuickCodes, DescriptionCodesAreTheirPointsDescriptionsAndKeysCanBeChanged) {
  Sight({5010, 5020, 100});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kMode, "Descriptions");
    surveyor.Click(kFirstCode);
    surveyor.Click(kEdit);
    surveyor.Expect(CPrompter::kLayout, [&] {
      surveyor.Type(CPrompter::kValue, "KERB");
      surveyor.Ok();
    });
    surveyor.Click(kSecondCode);
    EXPECT_EQ(surveyor.Text(kSecondCode), "KERB");
    surveyor.Cancel();
  });
  RunRoutine(kQuickCodesCommand, "10");
  EXPECT_EQ(job.Point("10").GetDescription(), "SS");
  EXPECT_EQ(LoadQuickCodePage(false).at(1), "KERB");
}

// A code with a letter that the settings' code page lacks was saved with a "?" for it.
TEST_F(QuickCodes, AKeyKeepsEveryLetterOfItsCode) {
  Sight({5010, 5020, 100});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kMode, "Descriptions");
    surveyor.Click(kEdit);
    surveyor.Expect(CPrompter::kLayout, [&] {
      surveyor.Type(CPrompter::kValue, "ŠACHTA Łódź");
      surveyor.Ok();
    });
    surveyor.Click(kSecondCode);
    surveyor.Cancel();
  });
  RunRoutine(kQuickCodesCommand, "10");
  EXPECT_EQ(LoadQuickCodePage(false).at(1), "ŠACHTA Łódź");
}

// A code of the code page whose bytes pass for UTF-8 came back from the settings file, as the keypad reads its keys
// when it opens again, as other letters: "รถ" of the Thai code page as "ö", "PĂŞUNE" of the Central European one as
// "PêUNE".
TEST_F(QuickCodes, AKeyOfAnyCodePageKeepsItsCodeWhenTheKeypadOpensAgain) {
  const std::pair<int, QString> cases[] = {
      {874, QStringLiteral("\u0E23\u0E16")},
      {1250, QStringLiteral("P\u0102\u015EUNE")},
      {1253, QStringLiteral("\u0393\u0386")},
  };
  for (const auto& [codePage, code] : cases) {
    const test::CodePageOfTheProgram program(codePage);
    surveyor.Expect(kSolutionDialog, [&, code = code] {
      surveyor.Choose(kMode, "Descriptions");
      surveyor.Click(kEdit);
      surveyor.Expect(CPrompter::kLayout, [&] {
        surveyor.Type(CPrompter::kValue, code);
        surveyor.Ok();
      });
      surveyor.Click(kSecondCode);
      surveyor.Cancel();
    });
    RunRoutine(kQuickCodesCommand, "1");
    Sight({5010, 5020, 100});
    surveyor.Expect(kSolutionDialog, [&, code = code] {
      EXPECT_EQ(surveyor.Text(kSecondCode), code) << codePage;
      surveyor.Click(kSecondCode);
      surveyor.Cancel();
    });
    RunRoutine(kQuickCodesCommand, QString::number(codePage));
    EXPECT_EQ(job.Point(QString::number(codePage)).GetDescription(), code);
  }
}

// A code list that an editor saved in UTF-8 without its mark, as editors save by default, showed "貂ｬ轤ｹ" for "測点" on
// its key in the Japanese code page and stored the point so, and likewise in the other code pages of two bytes a
// letter.
TEST_F(QuickCodes, AListSavedInUtf8WithoutItsMarkKeepsItsLettersInEveryCodePage) {
  const QString survey = QStringLiteral("\u6E2C\u70B9");
  const QString station = QStringLiteral("\uCE21\uC810");
  const QByteArray list = "[Codes\\Site]\r\nCode0=" + survey.toUtf8() + "\r\nCode1=" + station.toUtf8() + "\r\n";
  for (const int codePage : {932, 936, 949, 950}) {
    const test::CodePageOfTheProgram program(codePage);
    ASSERT_TRUE(platform::ReplaceFile(framework::GetProgramFolder() + "QuickCodes.ini", list));
    SetCurrentQuickCodePage(false, "Site");
    GetSettings().m_features.useKdlInsteadOfDesc = false;
    Sight({5010, 5020, 100});
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text(kFirstCode), survey) << codePage;
      EXPECT_EQ(surveyor.Text(kSecondCode), station) << codePage;
      surveyor.Click(kSecondCode);
      surveyor.Cancel();
    });
    RunRoutine(kQuickCodesCommand, QString::number(codePage));
    EXPECT_EQ(job.Point(QString::number(codePage)).GetDescription(), station);
  }
}

// A code list that damage left with a zero byte or another control character in a code showed "A" on its key and
// stored "A\0B" as the point's description. Such a key is left empty, the surveyor told which, and the other keys
// measure as before.
TEST_F(QuickCodes, AKeyWhoseCodeHoldsNoTextIsLeftEmptyAndNamed) {
  constexpr char kDamaged[] = "[Codes\\Site]\r\nCode0=FENCE\r\nCode1=A\0B\r\nCode2=\x1B[2J\r\nCode3=TREE\r\n";
  const QByteArray damaged(kDamaged, sizeof kDamaged - 1);
  ASSERT_TRUE(platform::ReplaceFile(framework::GetProgramFolder() + "QuickCodes.ini", damaged));
  SetCurrentQuickCodePage(false, "Site");
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  Sight({5010, 5020, 100});
  surveyor.ExpectMessage(
      "These keys of the quick-code page \"Site\" hold a character that is no text, as damage to the settings file "
      "leaves one, so they are left empty: 2, 3. Give them their codes again with Edit.");
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kFirstCode), "FENCE");
    EXPECT_EQ(surveyor.Text(kSecondCode), "");
    surveyor.Click(kFirstCode);
    surveyor.Cancel();
  });
  RunRoutine(kQuickCodesCommand, "10");
  EXPECT_EQ(job.Point("10").GetDescription(), "FENCE");
}

TEST_F(QuickCodes, AKeyThatCannotBeSavedIsSaidSo) {
  Sight({5010, 5020, 100});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kMode, "Descriptions");
    surveyor.Click(kEdit);
    surveyor.Expect(CPrompter::kLayout, [&] {
      surveyor.Type(CPrompter::kValue, "KERB");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kNotSaved);
    {
      const test::FullDisk disk(0);
      surveyor.Click(kSecondCode);
    }
    surveyor.Cancel();
  });
  RunRoutine(kQuickCodesCommand, "10");
  EXPECT_NE(LoadQuickCodePage(false).at(1), "KERB");
}

}  // namespace
}  // namespace corvane
