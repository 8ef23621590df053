#include "corvane/format/progress_scope.h"

#include <QApplication>
#include <QWidget>

#include "framework/ui/cancel_dialog.h"
#include "framework/ui/control_logger.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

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

/// A window of its own in front of the program, which counts the program commands that reach it.
class FrontWindow : public QWidget, public Window {
 public:
  static constexpr ControlId kProgramCommand{0x8123};

  FrontWindow() : Window(this) {
    Attach();
    OnClick(kProgramCommand, [this] { ++commands; });
    show();
    activateWindow();
  }

  int commands = 0;
};

// The shared dialog opens over the window in front, which gets the program commands the dialog does not handle,
// and a scope that outlives that window goes on without it.
TEST(ProgressScope, TheDialogBelongsToTheWindowInFront) {
  test::Surveyor surveyor;
  auto front = std::make_unique<FrontWindow>();
  ASSERT_TRUE(surveyor.WaitUntil([&] { return QApplication::activeWindow() == front.get(); }));
  ProgressScope scope;
  scope.Show("Reading points");
  auto* dialog = const_cast<CCancelDialog*>(ShownDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->SendCommand(FrontWindow::kProgramCommand));
  EXPECT_EQ(front->commands, 1);

  front.reset();
  EXPECT_FALSE(dialog->SendCommand(FrontWindow::kProgramCommand));
  scope.SetPosition(50);
  EXPECT_EQ(ShownDialog()->GetPercentage(), 50);
  scope.End();
}

// With the control trace on, a step's message that the open box cannot show whole is written to the trace, as the
// box's first text is.
TEST(ProgressScope, AStepMessageThatIsCutIsTraced) {
  test::Surveyor surveyor;
  GetControlLogger()->Start("APP");
  ProgressScope scope;
  scope.Show("Reading points");
  surveyor.Settle();
  const QString unbroken(400, u'W');
  scope.SetMessageText(unbroken);
  surveyor.Settle();
  EXPECT_EQ(ShownDialog()->GetStatusText(), unbroken);
  scope.End();
  DestroyControlLogger();
  EXPECT_TRUE(test::ReadFile("Jobs/ControlLogger.txt").contains(unbroken.toLatin1()));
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
