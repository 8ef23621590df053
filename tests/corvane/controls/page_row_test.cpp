/*
 * Drives the row that lists quick code pages through its menu: adding, renaming, deleting and
 * choosing a page. The pages and the current page are stored outside the row, so the tests compare
 * the list on the screen with what GetCurrentQuickCodePage and LoadQuickCodePage return for the
 * same family, the one passed as false. Prompts and messages are announced to the surveyor before
 * the command that opens them.
 */
#include "corvane/controls/features/page_row.h"

#include "corvane/features/quick_code_pages.h"
#include "row_screen.h"

namespace corvane {
namespace {

using PageRow = RowTest;

constexpr DialogId kPrompter{20702};
constexpr ControlId kValue{3394};
constexpr TextId kNameTaken{7718};

TEST_F(PageRow, AddsAPageUnderAFreeNameAndMakesTheChosenPageCurrent) {
  CCompoundPageControl row(/*features=*/false);
  RowScreen screen({"Page"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  int told = 0;
  screen.OnSelect(kRow, [&] { ++told; });
  const test::ControlPath list{kRow, CCompoundPageControl::kPageList};
  surveyor.Run(screen, [&] {
    const QStringList first = surveyor.Entries(list);
    ASSERT_EQ(first.size(), 1) << "a family without pages gets its first";
    // The first name typed is the existing page's, so the message follows and the prompter comes
    // up a second time within the same command.
    surveyor.Expect(kPrompter, [&] {
      surveyor.Type(kValue, first[0]);
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Expect(kPrompter, [&] {
      surveyor.Type(kValue, "Kerbs 2");
      surveyor.Ok();
    });
    ChooseFromMenu(kRow, ControlId{33397});
    EXPECT_EQ(surveyor.Entries(list), (QStringList{first[0], "Kerbs 2"}));
    // Just the end is compared, so the stored name may carry something in front of the name shown.
    EXPECT_EQ(GetCurrentQuickCodePage(false).endsWith("Kerbs 2"), true);
    EXPECT_EQ(surveyor.Text(list), "Kerbs 2");

    surveyor.Choose(list, first[0]);
    EXPECT_TRUE(GetCurrentQuickCodePage(false).endsWith(first[0]));
    surveyor.Cancel();
  });
  // One call for the page added and one for the page chosen from the list; filling the row at the
  // start and the refused name add none.
  EXPECT_EQ(told, 2);
}

TEST_F(PageRow, RenamesAndDeletesPagesButKeepsTheLastOne) {
  // Each page gets a code of its own, so the first code loaded later tells which page is current.
  ASSERT_TRUE(SaveQuickCodePage(false, "Kerbs", {"K1"}));
  ASSERT_TRUE(SaveQuickCodePage(false, "Trees", {"OAK"}));
  CCompoundPageControl row(/*features=*/false);
  RowScreen screen({"Page"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  const test::ControlPath list{kRow, CCompoundPageControl::kPageList};
  const auto rename = [&](const QString& to) {
    // The name is captured by copy because this step runs after rename has returned, when a
    // temporary made from a literal such as "KERBS" is gone.
    surveyor.Expect(kPrompter, [this, to] {
      EXPECT_EQ(surveyor.Text(kValue), "Kerbs") << "the old name to start from";
      surveyor.Type(kValue, to);
      surveyor.Ok();
    });
  };
  surveyor.Run(screen, [&] {
    surveyor.Choose(list, "Kerbs");
    // A name that differs from the old one in case alone ends the command with a message, and the
    // page keeps its spelling.
    rename("KERBS");
    surveyor.ExpectMessage(TextId{7712});
    ChooseFromMenu(kRow, ControlId{33398});
    EXPECT_EQ(surveyor.Entries(list), (QStringList{"Kerbs", "Trees"}));
    // A name held by another page brings the prompter back instead, so a second answer has to be
    // ready.
    rename("Trees");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Expect(kPrompter, [&] {
      surveyor.Type(kValue, "Edges");
      surveyor.Ok();
    });
    ChooseFromMenu(kRow, ControlId{33398});
    EXPECT_EQ(surveyor.Entries(list), (QStringList{"Edges", "Trees"}));
    EXPECT_EQ(LoadQuickCodePage(false).value(0), "K1") << "the codes went with the page";

    surveyor.ExpectMessage("Delete the page Edges and its codes?", DialogResult::Yes);
    ChooseFromMenu(kRow, ControlId{33390});
    EXPECT_EQ(surveyor.Entries(list), QStringList{"Trees"});
    EXPECT_EQ(surveyor.Text(list), "Trees");
    // With Edges gone the remaining page becomes current, codes included, without being chosen.
    EXPECT_EQ(LoadQuickCodePage(false).value(0), "OAK");
    surveyor.ExpectMessage(TextId{7714});
    ChooseFromMenu(kRow, ControlId{33390});
    EXPECT_EQ(surveyor.Entries(list), QStringList{"Trees"});
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
