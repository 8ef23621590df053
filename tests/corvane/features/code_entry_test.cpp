/*
 * Plays a user who enters feature codes through the point editor, the feature-code bar, the
 * command chooser and the code picker, and checks what reaches the caller's lists, the job's
 * records and the drawn lines. The surveyor is told which dialog, message or menu to expect, and
 * what to do in it, before the click that brings it up, so scripts nest as the screens do. The
 * fixture loads a small library from a file beside the job. One helper reaches the point editor
 * through the point list, and another puts a bar alone on a screen.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/controls/row_screen.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/features/ui/feature_code_bar.h"
#include "corvane/features/ui/linework_command_chooser.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/settings.h"
#include "drawn_lines.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr ControlId kEditPointsCommand{32821};
constexpr DialogId kPointListLayout{1883};
constexpr TextId kHowToUseTheList{7339};
constexpr ControlId kPoints{539};
constexpr ControlId kNewPoint{654};
constexpr ControlId kEditPoint{288};
constexpr DialogId kPointEditorLayout{1857};
constexpr DialogId kChooserLayout{21080};
constexpr DialogId kPickerLayout{21085};
// The same number as kPoints: an id need only be unique within its layout, and this one is the
// list in both the chooser and the picker.
constexpr ControlId kCommands{539};
constexpr ControlId kTargetPoint{476};
constexpr ControlId kChooseCommand{4};
constexpr ControlId kRemoveCode{6};
constexpr ControlId kCode{1000};
constexpr ControlId kPickFeatureCode{3727};
constexpr ControlId kFirstRecentCode{3728};
constexpr TextId kChooseACommand{6833};
// Sent by the code bar to its screen with the layer of a code; the second parameter carries a
// pointer to the name.
constexpr MessageId kMsgCodeLayer{0x800D};

// Only FENCE names a layer, so it is the one code whose layer can be announced. The picker starts
// with these three codes.
constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Features>
    <Feature code="FENCE" type="Line" layer="Boundaries"/>
    <Feature code="EOP" type="Line"/>
    <Feature code="TREE" type="Point"/>
  </Features>
</FeatureLibrary>)";

class CodeEntry : public testing::Test {
 protected:
  // The library goes beside the job file and is loaded by its bare name. It is closed first, so
  // that the whole text is on disk when it is read.
  CodeEntry() {
    QFile file(QFileInfo(m_job.GetJobFilePath()).dir().filePath("codes.kdl"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLibrary);
    file.close();
    EXPECT_TRUE(m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  }

  /// The point editor that a button of the point list opens, from the edit points command, after the choice.
  void InThePointEditor(const test::Surveyor::Script& choose, ControlId button, const test::Surveyor::Script& script) {
    // All that is to appear is announced before Run, which works through the list and the editor
    // before it comes back.
    CommandTable commands;
    RegisterEditorCommands(commands);
    m_surveyor.ExpectMessage(kHowToUseTheList);
    m_surveyor.Expect(kPointListLayout, [&] {
      choose();
      m_surveyor.Expect(kPointEditorLayout, script);
      m_surveyor.Click(button);
      // Cancelling the list does not undo what the editor's OK has stored; the tests read those
      // codes back afterwards.
      m_surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kEditPointsCommand));
  }

  /// A feature-code bar of point `pointName` over the pairs, on a screen under the script, which the screen's OK ends.
  void OnTheBar(const QString& pointName, bool existingPoint, CUserCodeAndLineworkCommandStringsPair& pairs,
                KdlFeatureCodeInfoList& items, const std::function<void(CKdlFeatureControl&)>& script) {
    bool changed = false;
    // The bar wants the screen as its parent, and the screen's exchange wants the bar. The
    // optional breaks the circle: it is empty while the screen is built and must be filled before
    // the screen runs, as the exchange dereferences it.
    std::optional<CKdlFeatureControl> bar;
    RowScreen screen({""}, [&](CDataExchange& dx) { DDX_Dialog(dx, kRow, *bar); });
    bar.emplace(&m_job, pointName, existingPoint, &screen);
    // The script's clicks change the caller's pairs and items through the bar, so both have to
    // outlive the screen.
    bar->SetLists(pairs, changed, items);
    m_surveyor.Run(screen, [&] {
      script(*bar);
      m_surveyor.Ok();
    });
  }

  JobBuilder m_job;
  test::Surveyor m_surveyor;
};

TEST_F(CodeEntry, ChooserOpensOnTheJoinOfTheCodeAndWritesTheChoiceBack) {
  // P14 is in the job and P12 is not; the chooser still shows P12, as it reads the target from the
  // command.
  m_job.AddPoint("P14", {10, 10, 0});
  // The stray blanks test the parsing: the target comes out as "P12", and the command is written
  // back tidily as "jpt P14".
  CUserCodeAndLineworkCommandStringsPair pairs{{"EOP", "st"}, {"fence1", "jpt  P12 "}};
  KdlFeatureCodeInfoList items{{.definedName = "FENCE", .userCode = "fence1", .lineworkCommand = "jpt  P12 "}};
  OnTheBar("5", /*existingPoint=*/true, pairs, items, [&](CKdlFeatureControl& bar) {
    bar.SelectCode(1);
    m_surveyor.Expect(kChooserLayout, [&] {
      auto& chooser = dynamic_cast<CKdlLineworkCommandsByList&>(m_surveyor.Front());
      EXPECT_TRUE(std::ranges::none_of(chooser.Commands(), [](const CKdlLineworkCommand& command) {
        return command.action == LineworkAction::ThreePointRectangle;
      })) << "a stored point is not offered the rectangle";
      EXPECT_TRUE(m_surveyor.IsEnabled(kTargetPoint));
      EXPECT_EQ(m_surveyor.Text(kTargetPoint), "P12");
      m_surveyor.Picture("linework_command_chooser");
      m_surveyor.Type(kTargetPoint, "P14");
      m_surveyor.Ok();
      EXPECT_EQ(chooser.GetChosenAction(), LineworkAction::JoinToPoint);
    });
    // The path names a control within a control: the button of the bar that sits in the row.
    m_surveyor.Click({kRow, kChooseCommand});
  });
  EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"EOP", "st"}, UserCodeAndCommand{"fence1", "jpt P14"}));
  // The item is at 0 while its pair is at 1, so the two lists cannot be matched by position.
  EXPECT_EQ(items.at(0).lineworkCommand, "jpt P14");

  // Goes on with the pairs as the first round left them. Taking the first row clears the join, and
  // with no command there is no target to type, so that field is disabled.
  OnTheBar("5", /*existingPoint=*/false, pairs, items, [&](CKdlFeatureControl& bar) {
    bar.SelectCode(1);
    m_surveyor.Expect(kChooserLayout, [&] {
      m_surveyor.Choose(kCommands, 0);
      EXPECT_FALSE(m_surveyor.IsEnabled(kTargetPoint));
      m_surveyor.Ok();
    });
    m_surveyor.Click({kRow, kChooseCommand});
  });
  EXPECT_EQ(pairs[1].command, "") << "the first row is no command";
  EXPECT_EQ(pairs[0].command, "st");
}

TEST_F(CodeEntry, ChooserWantsACommandChosen) {
  // A stored point is offered no rectangle, so its rectangle command has no row to open on.
  CUserCodeAndLineworkCommandStringsPair pairs{{"EOP", "rect"}};
  KdlFeatureCodeInfoList items;
  OnTheBar("5", /*existingPoint=*/true, pairs, items, [&](CKdlFeatureControl& bar) {
    bar.SelectCode(0);
    m_surveyor.Expect(kChooserLayout, [&] {
      // The first OK is met with the message and leaves the chooser open, so the same script can
      // choose a row and confirm again.
      m_surveyor.ExpectMessage(kChooseACommand);
      m_surveyor.Ok();
      m_surveyor.Choose(kCommands, "st");
      m_surveyor.Ok();
    });
    m_surveyor.Click({kRow, kChooseCommand});
  });
  EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"EOP", "st"}));
}

TEST_F(CodeEntry, BarRemovesAStoredCodeWithItsRecordAndChangesCommands) {
  // Two codes are stored without commands. The lists below start empty and are filled from these
  // records by LoadPointCodes.
  CNewKeyinPoint point(m_job, "1", {}, {0, 0, 0});
  point.m_attributes = {{.definedName = "FENCE", .userCode = "FENCE"}, {.definedName = "EOP", .userCode = "EOP"}};
  ASSERT_TRUE(JobPointStore(m_job).StorePoint(point));

  CUserCodeAndLineworkCommandStringsPair pairs;
  KdlFeatureCodeInfoList items;
  bool changed = false;
  std::optional<CKdlFeatureControl> bar;
  std::vector<QString> layers;
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_Dialog(dx, kRow, *bar); });
  screen.OnMessage(kMsgCodeLayer, [&](Param, Param layer) {
    // Copies the name at once, since the message brings only a pointer to it.
    layers.push_back(*layer.As<const QString*>());
    return true;
  });
  bar.emplace(&m_job, "1", true, &screen);
  bar->SetLists(pairs, changed, items);
  m_surveyor.Run(screen, [&] {
    ASSERT_TRUE(bar->LoadPointCodes());
    EXPECT_THAT(pairs, ElementsAre(UserCodeAndCommand{"FENCE", ""}, UserCodeAndCommand{"EOP", ""}));
    // Loading leaves the last code selected, so the remove button takes EOP and FENCE stays as the
    // only entry.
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
  // Announced once in the whole session; EOP, which was selected after loading, has no layer in
  // the library.
  EXPECT_THAT(layers, ElementsAre("Boundaries"));
  // The removal has reached the job's records, while the new "end" is only in the caller's lists:
  // the stored FENCE still has an empty command.
  CUserCodeAndLineworkCommandStringsPair stored;
  ASSERT_TRUE(m_job.FeatureRecords().GetPointFeatureCodes("1", stored));
  EXPECT_THAT(stored, ElementsAre(UserCodeAndCommand{"FENCE", ""})) << "EOP's record is gone";
}

TEST_F(CodeEntry, PickerOfADescriptionRowNarrowsTheListAndKeepsATypedCommand) {
  // Makes the description row work with the codes of the library, which this test and the next
  // need for the picker and the recent codes.
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  CCompoundSmartDescCtrl_Long row("9");
  row.m_bPersist = false;
  QString text;
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_SmartDescription(dx, kRow, row, text); });
  m_surveyor.Run(screen, [&] {
    m_surveyor.Expect(kPickerLayout, [&] {
      EXPECT_THAT(m_surveyor.Entries(kCommands), SizeIs(3));
      // The first word narrows the list and the rest is kept as a command: "t" leaves TREE, and
      // choosing it replaces the "t" but not the "nj".
      m_surveyor.Type(kCode, "t nj");
      EXPECT_THAT(m_surveyor.Entries(kCommands), ElementsAre("TREE"));
      m_surveyor.Choose(kCommands, "TREE");
      EXPECT_EQ(m_surveyor.Text(kCode), "TREE nj");
      m_surveyor.Picture("pick_feature_code");
      m_surveyor.Ok();
    });
    // The menu opens the picker, so the picker's script had to be in place before this click.
    m_surveyor.ExpectMenu(kPickFeatureCode);
    m_surveyor.Click({kRow, kRowMenuButton});
    m_surveyor.Ok();
  });
  EXPECT_EQ(text, "TREE nj") << "the row takes the code picked";
  // No picked code is left waiting in the job once the row has taken it.
  EXPECT_EQ(m_job.Features().RecentCodes().picked, "");
}

TEST_F(CodeEntry, DescriptionRowOffersRecentCodesAndTakesTheirAttributes) {
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  // Added before the screen runs, so that the row's menu has a recent code to offer as its first.
  m_job.Features().AddRecentCode("EOP");
  CCompoundSmartDescCtrl_Long row("9");
  row.m_bPersist = false;
  QString text;
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_SmartDescription(dx, kRow, row, text); });
  m_surveyor.Run(screen, [&] {
    m_surveyor.ExpectMenu(kFirstRecentCode);
    m_surveyor.Click({kRow, kRowMenuButton});
    EXPECT_EQ(m_surveyor.Text(kRow), "EOP");
    EXPECT_TRUE(row.ApplyCodeToLinework());
    m_surveyor.Expect(kPickerLayout, [&] {
      // Confirmed without choosing a row, so the text stays as typed, in small letters.
      m_surveyor.Type(kCode, "fence");
      m_surveyor.Ok();
    });
    m_surveyor.ExpectMenu(kPickFeatureCode);
    m_surveyor.Click({kRow, kRowMenuButton});
    m_surveyor.Ok();
  });
  EXPECT_EQ(text, "fence");
  // The one entry comes from the recent code EOP. The "fence" picked later changes the row's text
  // but neither adds to the attributes nor replaces them.
  ASSERT_THAT(row.m_featureCodeInfos, SizeIs(1));
  EXPECT_EQ(row.m_featureCodeInfos[0].definedName, "EOP");
  EXPECT_EQ(row.m_featureCodeInfos[0].lineworkCommand, "");
}

TEST_F(CodeEntry, PointEditorAddsAndRemovesTheCodesOfAStoredPoint) {
  CNewKeyinPoint first(m_job, "1", {}, {0, 0, 0});
  // Point 1 opens an EOP line on its own; nothing is drawn until a second point joins it.
  first.m_attributes = {{.definedName = "EOP", .userCode = "EOP", .lineworkCommand = "st"}};
  ASSERT_TRUE(JobPointStore(m_job).StorePoint(first));
  CNewKeyinPoint second(m_job, "2", {}, {10, 0, 0});
  second.m_attributes = {{.definedName = "FENCE", .userCode = "FENCE"}};
  ASSERT_TRUE(JobPointStore(m_job).StorePoint(second));

  InThePointEditor([&] { m_surveyor.Choose(kPoints, "2"); }, kEditPoint,
                   [&] {
                     m_surveyor.Choose(ControlId{489}, "Feature");
                     m_surveyor.Picture("point_feature_page");
                     // FENCE is removed through the bar on the page, then the new code is typed
                     // and added with its own button. The editor's OK comes last.
                     m_surveyor.Click({ControlId{3726}, kRemoveCode});
                     m_surveyor.Type(ControlId{3740}, "eop");
                     m_surveyor.Click(ControlId{3741});
                     m_surveyor.Ok();
                   });
  CUserCodeAndLineworkCommandStringsPair stored;
  ASSERT_TRUE(m_job.FeatureRecords().GetPointFeatureCodes("2", stored));
  // The record keeps the code as it was typed, while the line below goes by the name of its first
  // point's key, "EOP".
  EXPECT_THAT(stored, ElementsAre(UserCodeAndCommand{"eop", ""}));
  const std::vector<std::string> drawn = DrawnLines(m_job);
  EXPECT_THAT(drawn, ElementsAre("EOP: 1 2")) << "the point's new code continues the line";
}

TEST_F(CodeEntry, PointEditorGivesANewPointItsCodes) {
  InThePointEditor([] {}, kNewPoint,
                   [&] {
                     // The coordinates and the codes are on different pages of one editor, so each
                     // page is chosen before its fields are filled.
                     m_surveyor.Choose(ControlId{489}, "Location");
                     m_surveyor.Type(ControlId{380}, "5100");
                     m_surveyor.Type(ControlId{512}, "2100");
                     m_surveyor.Choose(ControlId{489}, "Feature");
                     // One field takes both: the first word is stored as the code and the second
                     // as the command.
                     m_surveyor.Type(ControlId{3740}, "FENCE st");
                     m_surveyor.Click(ControlId{3741});
                     m_surveyor.Ok();
                   });
  // The test gives no name, so it takes the one the job gave. The names come joined by blanks, so
  // a text that is neither empty nor has a blank means exactly one point.
  const QString name = m_job.PointNames();
  ASSERT_FALSE(name.isEmpty() || name.contains(' ')) << "one new point, not " << name.toStdString();
  CUserCodeAndLineworkCommandStringsPair stored;
  ASSERT_TRUE(m_job.FeatureRecords().GetPointFeatureCodes(name, stored));
  EXPECT_THAT(stored, ElementsAre(UserCodeAndCommand{"FENCE", "st"}));
}

// A code bar without a job, and so without a point to name, still lists the commands.
TEST(LineworkCommands, TheListOpensWithoutAJob) {
  // Only the making of the chooser is tested, with null for the job and an empty list; no screen
  // is run.
  std::vector<UserCodeAndLineworkCommandPair> entries;
  const CKdlLineworkCommandsByList chooser(nullptr, false, "FENCE", {}, entries, nullptr, nullptr);
  EXPECT_EQ(chooser.GetLayoutId(), DialogId{21080}) << "made, without a point to name";
}

}  // namespace
}  // namespace corvane
