#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/features_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr ControlId kAutomaticLinework{32901};
constexpr DialogId kManagerLayout{21082};
constexpr ControlId kLines{539};
constexpr ControlId kView{3769};

constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Features>
    <Feature code="FENCE" type="Line" description="Fence"/>
    <Feature code="EOP" type="Line"/>
  </Features>
</FeatureLibrary>)";

class LineworkManager : public testing::Test {
 protected:
  void LoadLibrary() {
    QFile file(QFileInfo(m_job.GetJobFilePath()).dir().filePath("codes.kdl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLibrary);
    file.close();
    ASSERT_TRUE(m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  }

  void Store(const QString& name, double x, const QString& code, const QString& command) {
    ParsedFeatureCode parsed;
    ASSERT_TRUE(m_job.Features().Library()->ParseCode(code, parsed));
    CNewKeyinPoint point(m_job, name, {}, {x, x * x, 0});
    point.m_attributes = {{.definedName = parsed.definedName, .userCode = code, .lineworkCommand = command}};
    ASSERT_TRUE(JobPointStore(m_job).StorePoint(point));
  }

  /// Opens the manager from its command under the script, which must close it.
  void OpenTheManager(const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterFeatureCommands(commands);
    m_surveyor.Expect(kManagerLayout, script);
    EXPECT_TRUE(commands.Run(kAutomaticLinework));
  }

  /// The rows as the surveyor reads them: each row's four cells joined by "|".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    OpenTheManager([&] {
      const auto& list = dynamic_cast<CEasyListCtrl&>(*m_surveyor.Find(kLines));
      for (int row = 0; row < list.GetItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column) cells.append(list.GetItemText(row, column));
        rows.push_back(cells.join(u'|').toStdString());
      }
      m_surveyor.Picture("linework_manager");
      m_surveyor.Cancel();
    });
    return rows;
  }

  JobBuilder m_job;
  test::Surveyor m_surveyor;
};

TEST_F(LineworkManager, ListsEachLineWithItsPointsTheLatestFeatureFirst) {
  EXPECT_THAT(Rows(), IsEmpty());
  LoadLibrary();
  m_job.AddPoint("X", {50, 50, 0});
  Store("A", 0, "FENCE1", "st");
  Store("B", 1, "FENCE1", "jpt X");
  Store("C", 2, "FENCE1", "");
  Store("D", 3, "EOP", "st");
  EXPECT_THAT(Rows(), ElementsAre("EOP|EOP|Start|D", "Fence|FENCE1|Line open|A,B-X,C"))
      << "the library's name of the feature, its code where it gives none";
}

TEST_F(LineworkManager, SettingsThatDrawTheLinesAnewFillTheListAgain) {
  constexpr DialogId kSettings{158};
  constexpr ControlId kNoLibrary{3191};
  LoadLibrary();
  Store("A", 0, "FENCE", "st");
  Store("B", 1, "FENCE", "");
  OpenTheManager([&] {
    const auto& list = dynamic_cast<CEasyListCtrl&>(*m_surveyor.Find(kLines));
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "Fence");
    constexpr int kLineImage = 1;
    constexpr int kUnknownImage = 3;  // the last of the four icons
    EXPECT_EQ(list.GetItemImage(0), kLineImage);
    // Without a library the job's lines are drawn again, as lines of codes that no library knows.
    m_surveyor.Expect(kSettings, [&] {
      m_surveyor.Click(kNoLibrary);
      m_surveyor.Ok();
    });
    m_surveyor.Click(kIdSettings);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "---");
    EXPECT_EQ(list.GetItemImage(0), kUnknownImage) << "the unknown feature's icon";
    m_surveyor.Cancel();
  });
}

TEST_F(LineworkManager, CodesOutsideALibraryShowNoFeature) {
  m_job.Features().SetLibrary(std::make_unique<CKdlData>());
  Store("A", 0, "KERB", "st");
  Store("B", 1, "KERB", "");
  Store("C", 2, "KERB", "");
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0], "---|KERB|Line open|A,B,C");
}

TEST_F(LineworkManager, ViewShowsTheChosenLineInThePolylineEditorAndIsGreyedForAStartAlone) {
  constexpr DialogId kPolylineEditor{2027};
  LoadLibrary();
  Store("A", 0, "FENCE1", "st");
  Store("B", 1, "FENCE1", "");
  Store("D", 3, "EOP", "st");
  OpenTheManager([&] {
    EXPECT_FALSE(m_surveyor.IsEnabled(kView)) << "nothing is chosen";
    m_surveyor.Choose(kLines, 0);
    EXPECT_EQ(dynamic_cast<CEasyListCtrl&>(*m_surveyor.Find(kLines)).GetItemText(0, 2), "Start");
    EXPECT_FALSE(m_surveyor.IsEnabled(kView)) << "a start that draws no line yet has nothing to view";
    m_surveyor.Choose(kLines, 1);
    ASSERT_TRUE(m_surveyor.IsEnabled(kView));
    m_surveyor.Expect(kPolylineEditor, [&] { m_surveyor.Cancel(); });
    m_surveyor.Click(kView);
    m_surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
