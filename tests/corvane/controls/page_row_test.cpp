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
    EXPECT_EQ(GetCurrentQuickCodePage(false).endsWith("Kerbs 2"), true);
    EXPECT_EQ(surveyor.Text(list), "Kerbs 2");

    surveyor.Choose(list, first[0]);
    EXPECT_TRUE(GetCurrentQuickCodePage(false).endsWith(first[0]));
    surveyor.Cancel();
  });
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace corvane
