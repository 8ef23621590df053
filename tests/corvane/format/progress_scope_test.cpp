#include "corvane/format/progress_scope.h"

#include "framework/ui/cancel_dialog.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

const CCancelDialog* ShownDialog() {
  const auto& open = CDialogCEShared::GetDialogStack();
  return open.empty() ? nullptr : dynamic_cast<const CCancelDialog*>(open.back());
}

TEST(ProgressScope, TheInnermostScopeDrivesTheDialog) {
  test::Surveyor surveyor;
  ProgressScope outer;
  outer.SetTitle("Import");
  outer.Show("Reading points");
  outer.SetPosition(4);
  EXPECT_EQ(ShownDialog()->GetPercentage(), 0);
  {
    ProgressScope inner;
    inner.SetNoCancel();
    inner.Show("Writing the job");
    inner.SetPosition(70);
    outer.SetPosition(30);
    EXPECT_EQ(surveyor.Title(), "Import");
    EXPECT_EQ(ShownDialog()->GetPercentage(), 70);
    EXPECT_FALSE(surveyor.IsVisible(kIdCancel));
  }
  EXPECT_EQ(ShownDialog()->GetStatusText(), "Reading points");
  EXPECT_EQ(ShownDialog()->GetPercentage(), 30);
  EXPECT_TRUE(surveyor.IsVisible(kIdCancel));
  outer.End();
  EXPECT_EQ(ShownDialog(), nullptr);
}

TEST(ProgressScope, CancelStopsEveryLevelButNotTheNextOperation) {
  test::Surveyor surveyor;
  ProgressScope outer;
  outer.Show("Importing");
  ProgressScope inner;
  inner.Show("Reading");
  EXPECT_FALSE(inner.IsCancelled());

  surveyor.Cancel();
  EXPECT_TRUE(inner.IsCancelled());
  EXPECT_TRUE(outer.IsCancelled());
  outer.Show("Going on");
  EXPECT_EQ(ShownDialog(), nullptr);

  ProgressScope next;
  next.Show("Exporting");
  EXPECT_FALSE(next.IsCancelled());
}

}  // namespace
}  // namespace corvane
