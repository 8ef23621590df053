#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/controls/row_screen.h"
#include "corvane/core/polylines/poly_record.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/feature_state.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/features/ui/feature_code_bar.h"
#include "corvane/features/ui/linework_command_chooser.h"
#include "corvane/features/ui/pick_feature_code.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/settings.h"
#include "drawn_lines.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr DialogId kChooserLayout{21080};
constexpr ControlId kCommands{539};
constexpr ControlId kTargetPoint{476};
constexpr ControlId kChooseCommand{4};
constexpr ControlId kRemoveCode{6};
constexpr ControlId kCode{1000};
constexpr ControlId kPickFeatureCode{3727};
constexpr ControlId kFirstRecentCode{3728};
constexpr TextId kChooseACommand{6833};
constexpr MessageId kMsgCodeLayer{0x800D};

constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Features>
    <Feature code="FENCE" type="Line" layer="Boundaries"/>
    <Feature code="EOP" type="Line"/>
    <Feature code="TREE" type="Point"/>
  </Features>
</FeatureLibrary>)";

class CodeEntry : public testing::Test {
 protected:
  CodeEntry() {
    QFile file(QFileInfo(m_job.GetJobFilePath()).dir().filePath("codes.kdl"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLibrary);
    file.close();
    EXPECT_TRUE(m_job.LoadFeatureLibrary("codes.kdl"));
  }
  ~CodeEntry() override { GetSettings().m_features.useKdlInsteadOfDesc = false; }

  JobBuilder m_job;
  test::Surveyor m_surveyor;
};

TEST_F(CodeEntry, ChooserOpensOnTheJoinOfTheCodeAndWritesTheChoiceBack) {
  m_job.AddPoint("P14", {10, 10, 0});
  std::vector<UserCodeAndLineworkCommandPair> entries{{"EOP", "EOP", "st"}, {"FENCE", "fence1", "jpt  P12 "}};
  CKdlLineworkCommandsByList chooser(true, "FENCE1", "5", entries, GetFeatureLibrary());
  EXPECT_TRUE(std::ranges::none_of(chooser.Commands(), [](const CKdlLineworkCommand& command) {
    return command.action == LineworkAction::ThreePointRectangle;
  })) << "a stored point is not offered the rectangle";
  const auto result = m_surveyor.Run(chooser, [&] {
    EXPECT_TRUE(m_surveyor.IsEnabled(kTargetPoint));
    EXPECT_EQ(m_surveyor.Text(kTargetPoint), "P12");
    m_surveyor.Picture("linework_command_chooser");
    m_surveyor.Type(kTargetPoint, "P14");
    m_surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(chooser.GetChosenAction(), LineworkAction::JoinToPoint);
  EXPECT_EQ(entries[1].command, "jpt P14");
  EXPECT_EQ(entries[0].command, "st");

  CKdlLineworkCommandsByList again(false, "fence1", "5", entries, GetFeatureLibrary());
  m_surveyor.Run(again, [&] {
    m_surveyor.Choose(kCommands, 0);
    EXPECT_FALSE(m_surveyor.IsEnabled(kTargetPoint));
    m_surveyor.Ok();
  });
  EXPECT_EQ(entries[1].command, "") << "the first row is no command";
}

TEST_F(CodeEntry, ChooserWantsACommandChosen) {
  std::vector<UserCodeAndLineworkCommandPair> entries{{"EOP", "EOP", ""}};
  CKdlLineworkCommandsByList chooser(false, "KERB", {}, entries, GetFeatureLibrary());
  m_surveyor.Run(chooser, [&] {
    m_surveyor.ExpectMessage(kChooseACommand);
    m_surveyor.Ok();
    m_surveyor.Choose(kCommands, "st");
    m_surveyor.Ok();
  });
  EXPECT_EQ(entries[0].command, "") << "the chooser was opened for another code";
}

TEST_F(CodeEntry, BarRemovesAStoredCodeWithItsRecordAndChangesCommands) {
  CNewKeyinPoint point("1", {}, {0, 0, 0});
  point.m_attributes = {{.definedName = "FENCE", .userCode = "FENCE"}, {.definedName = "EOP", .userCode = "EOP"}};
  ASSERT_TRUE(point.Store());

  CUserCodeAndLineworkCommandStringsPair pairs;
  KdlFeatureCodeInfoList items;
  bool changed = false;
  std::optional<CKdlFeatureControl> bar;
  std::vector<QString> layers;
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_Dialog(dx, kRow, *bar); });
  screen.OnMessage(kMsgCodeLayer, [&](Param, Param layer) {
    layers.push_back(*layer.As<const QString*>());
    return true;
  });
  bar.emplace("1", true, &screen);
  bar->SetLists(pairs, changed, items);
  m_surveyor.Run(screen, [&] {
    ASSERT_TRUE(bar->LoadPointCodes());
    EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"FENCE", ""}, UserCodeAndCommand{"EOP", ""}));
    EXPECT_EQ(bar->GetSelectedCode(), 1);
    m_surveyor.Picture("feature_code_bar");
    m_surveyor.Click({kRow, kRemoveCode});
    EXPECT_TRUE(changed);

    bar->SelectCode(0);
    m_surveyor.Expect(kChooserLayout, [&] {
      m_surveyor.Choose(kCommands, "end");
      m_surveyor.Ok();
    });
    m_surveyor.Click({kRow, kChooseCommand});
    m_surveyor.Ok();
  });
  EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"FENCE", "end"}));
  EXPECT_EQ(items.at(0).lineworkCommand, "end");
  EXPECT_THAT(layers, ElementsAre("Boundaries"));
  CUserCodeAndLineworkCommandStringsPair stored;
  ASSERT_TRUE(m_job.GetPointFeatureCodes("1", stored));
  EXPECT_THAT(stored, ElementsAre(UserCodeAndCommand{"FENCE", ""})) << "EOP's record is gone";
}

TEST_F(CodeEntry, PickerNarrowsTheListAndKeepsATypedCommand) {
  CPickFeatureCodeDlg picker(*GetFeatureLibrary());
  m_surveyor.Run(picker, [&] {
    EXPECT_THAT(m_surveyor.Entries(kCommands), SizeIs(3));
    m_surveyor.Type(kCode, "t nj");
    EXPECT_THAT(m_surveyor.Entries(kCommands), ElementsAre("TREE"));
    m_surveyor.Choose(kCommands, "TREE");
    EXPECT_EQ(m_surveyor.Text(kCode), "TREE nj");
    m_surveyor.Picture("pick_feature_code");
    m_surveyor.Ok();
  });
  EXPECT_EQ(GetFeatureCodeState().recentCodes.picked, "TREE nj");
}

TEST_F(CodeEntry, DescriptionRowOffersRecentCodesAndTakesTheirAttributes) {
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  CCorvaneDoc::AddRecentCode("EOP");
  CCompoundSmartDescCtrl_Long row("9");
  row.m_bPersist = false;
  QString text;
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_SmartDescription(dx, kRow, row, text); });
  m_surveyor.Run(screen, [&] {
    m_surveyor.ExpectMenu(kFirstRecentCode);
    m_surveyor.Click({kRow, kRowMenuButton});
    EXPECT_EQ(m_surveyor.Text(kRow), "EOP");
    EXPECT_TRUE(row.ApplyCodeToLinework());
    m_surveyor.Expect(DialogId{21085}, [&] {
      m_surveyor.Type(kCode, "fence");
      m_surveyor.Ok();
    });
    m_surveyor.ExpectMenu(kPickFeatureCode);
    m_surveyor.Click({kRow, kRowMenuButton});
    m_surveyor.Ok();
  });
  EXPECT_EQ(text, "fence");
  ASSERT_THAT(row.m_featureCodeInfos, SizeIs(1));
  EXPECT_EQ(row.m_featureCodeInfos[0].definedName, "EOP");
  EXPECT_EQ(row.m_featureCodeInfos[0].lineworkCommand, "");
}

TEST_F(CodeEntry, PointEditorAddsAndRemovesTheCodesOfAStoredPoint) {
  CNewKeyinPoint first("1", {}, {0, 0, 0});
  first.m_attributes = {{.definedName = "EOP", .userCode = "EOP", .lineworkCommand = "st"}};
  ASSERT_TRUE(first.Store());
  CNewKeyinPoint second("2", {}, {10, 0, 0});
  second.m_attributes = {{.definedName = "FENCE", .userCode = "FENCE"}};
  ASSERT_TRUE(second.Store());

  CEditPointDlg editor(m_job.Point("2"), /*existing=*/true, /*locationLocked=*/false);
  m_surveyor.Run(editor, [&] {
    m_surveyor.Choose(ControlId{489}, "Feature");
    m_surveyor.Picture("point_feature_page");
    m_surveyor.Click({ControlId{3726}, kRemoveCode});
    m_surveyor.Type(ControlId{3740}, "eop");
    m_surveyor.Click(ControlId{3741});
    m_surveyor.Ok();
  });
  CUserCodeAndLineworkCommandStringsPair stored;
  ASSERT_TRUE(m_job.GetPointFeatureCodes("2", stored));
  EXPECT_THAT(stored, ElementsAre(UserCodeAndCommand{"eop", ""}));
  const std::vector<std::string> drawn = DrawnLines(m_job);
  EXPECT_THAT(drawn, ElementsAre("EOP: 1 2")) << "the point's new code continues the line";
}

TEST_F(CodeEntry, PointEditorGivesANewPointItsCodes) {
  CTemporaryPointRecord proposal("20", "", CLocation::InitNull());
  CEditPointDlg editor(proposal, /*existing=*/false, /*locationLocked=*/false);
  m_surveyor.Run(editor, [&] {
    m_surveyor.Choose(ControlId{489}, "Location");
    m_surveyor.Type(ControlId{380}, "5100");
    m_surveyor.Type(ControlId{512}, "2100");
    m_surveyor.Choose(ControlId{489}, "Feature");
    m_surveyor.Type(ControlId{3740}, "FENCE st");
    m_surveyor.Click(ControlId{3741});
    m_surveyor.Ok();
  });
  ASSERT_NE(editor.GetStoredPoint(), nullptr);
  CUserCodeAndLineworkCommandStringsPair stored;
  ASSERT_TRUE(m_job.GetPointFeatureCodes(editor.GetStoredPoint()->GetName(), stored));
  EXPECT_THAT(stored, ElementsAre(UserCodeAndCommand{"FENCE", "st"}));
}

}  // namespace
}  // namespace corvane
