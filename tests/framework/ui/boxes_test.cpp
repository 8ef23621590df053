/*
 * Opens message boxes, remembered questions, wait dialogs and progress dialogs, and checks how
 * they look, what they answer and how they close. A message box holds up its caller, so each test
 * first registers with ExpectMessage what is to be done in the box, and then makes the call that
 * opens it. In the tests with a worker, the user-interface thread either goes on serving it or is
 * held up on purpose, to show what the worker may wait for.
 */
#include <future>

#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "branding/branding_info.h"
#include "framework/system/profile.h"
#include "framework/ui/application_base.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/sample_screens.h"
#include "framework/ui/wait_cursor.h"
#include "platform/system/registry.h"

namespace framework::sample {
namespace {

using namespace std::chrono_literals;
using enum MessageStyle;

constexpr ControlId kDoNotShow{15019};

// Whether some of the screen is to be seen only by scrolling down to it.
bool ScrollsDown(const QWidget& screen) {
  // A scroll bar counts as visible only while the window round it is shown, so this has to be
  // asked while the box is open.
  const QList<QScrollArea*> areas = screen.findChildren<QScrollArea*>();
  return std::ranges::any_of(areas, [](const QScrollArea* area) { return area->verticalScrollBar()->isVisible(); });
}

// Enter takes the first button unless SecondIsDefault moves it to the second. Escape and closing
// the window give the same answer: Cancel where there is such a button, No for YesNo, and Ok where
// that is the only one.
TEST_F(DialogTest, EnterEscapeAndClosingAnswerAMessage) {
  const struct {
    MessageStyle style;
    DialogResult enter;
    DialogResult escape;
  } cases[] = {
      {Ok, DialogResult::Ok, DialogResult::Ok},
      {OkCancel, DialogResult::Ok, DialogResult::Cancel},
      {OkCancel | SecondIsDefault, DialogResult::Cancel, DialogResult::Cancel},
      {YesNoCancel, DialogResult::Yes, DialogResult::Cancel},
      {YesNoCancel | Warning | SecondIsDefault, DialogResult::No, DialogResult::Cancel},
      {YesNo | Warning | SecondIsDefault, DialogResult::No, DialogResult::No},
      {RetryCancel | Error, DialogResult::Retry, DialogResult::Cancel},
  };
  for (const auto& [style, enter, escape] : cases) {
    surveyor.ExpectMessage("Go on?", [&] { surveyor.Press(Qt::Key_Return); });
    EXPECT_EQ(MessageBoxTextType("Go on?", style), enter);
    surveyor.ExpectMessage("Go on?", [&] { surveyor.Press(Qt::Key_Escape); });
    EXPECT_EQ(MessageBoxTextType("Go on?", style), escape);
    surveyor.ExpectMessage("Go on?", [&] { surveyor.CloseWindow(); });
    EXPECT_EQ(MessageBoxTextType("Go on?", style), escape);
  }
}

TEST_F(DialogTest, AMessageBringsAMinimisedProgramToTheFront) {
  mainWindow.showMinimized();
  surveyor.ExpectMessage("Battery low", [&] {
    // Read while the box is still open: a window restored only after the answer would leave the
    // user with a question out of sight.
    EXPECT_FALSE(mainWindow.windowState() & Qt::WindowMinimized);
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_EQ(MessageBoxTextType("Battery low", Ok), DialogResult::Ok);
}

TEST_F(DialogTest, AMessageIsCaptionedWithTheRunningProgramsNameUnlessItHasATitle) {
  // An empty title asks for the default caption. The caption is read inside the block, as the box
  // is gone once ShowMessageBoxCE returns.
  const auto captionOf = [&](const QString& title) {
    QString caption;
    surveyor.ExpectMessage("Saved", [&] {
      caption = surveyor.Title();
      surveyor.Press(Qt::Key_Return);
    });
    std::ignore = ShowMessageBoxCE("Saved", title, Ok, nullptr);
    return caption;
  };
  EXPECT_EQ(captionOf({}), branding::CHvnBrandingInfo::Instance()->GetAppName());
  {
    // The application object lends its name to the boxes for as long as it lives; after this scope
    // the caption is the branding name again.
    const CWinAppCE manager("Varnu Manager");
    EXPECT_EQ(captionOf({}), "Varnu Manager");
    EXPECT_EQ(captionOf("Export"), "Export");
  }
  EXPECT_EQ(captionOf({}), branding::CHvnBrandingInfo::Instance()->GetAppName());
}

TEST_F(DialogTest, LongLabelsAndLongTextsFitTheSmallestWindow) {
  mainWindow.resize(kSmallestWindow);
  surveyor.ExpectMessage("Point 7", [&] {
    surveyor.Picture("message_long");
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    // Forty lines cannot fit, so the text must scroll, while the long labels on the buttons are
    // still shown uncut.
    EXPECT_TRUE(ScrollsDown(surveyor.Front().Widget()));
    // Tab moves from the first button, the default, to the second, and Return presses that one;
    // hence AskYesNo gives false.
    surveyor.Press(Qt::Key_Tab);
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_FALSE(AskYesNo(QString("Point 7 exists already.\n").repeated(40), "Overwrite the stored point",
                        "Store under the next free name"));
}

TEST_F(DialogTest, AMessageOfTwoLinesShowsWholeInTheLargeAndTheSmallestWindow) {
  for (const QSize size : {QSize(900, 700), kSmallestWindow}) {
    mainWindow.resize(size);
    surveyor.ExpectMessage("Point 7", [&] {
      // The width is part of the name, so each size has a picture of its own.
      surveyor.Picture(QString("message_two_lines_%1").arg(size.width()));
      EXPECT_FALSE(ScrollsDown(surveyor.Front().Widget())) << size.width();
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
      surveyor.Press(Qt::Key_Return);
    });
    EXPECT_EQ(MessageBoxTextType("Point 7 exists already.\nOverwrite it with the new measurement?", YesNo),
              DialogResult::Yes);
  }
}

// A text without a line break at its end is given one and a blank after it: "Point 7 stored."
// becomes "Point 7 stored.\n ". One that ends with "\r\n" has that turned into "\n" and gets
// nothing more. Leading blanks and empty lines inside the text stay.
TEST_F(DialogTest, AMessageKeepsAnEmptyLineBelowItsTextUnlessItEndsWithALineBreak) {
  constexpr ControlId kText{15010};
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"Point 7 stored.", "Point 7 stored.\n "},
      {"Point 7 stored.\r\n", "Point 7 stored.\n"},
      {"  Point 7\n\nstored.", "  Point 7\n\nstored.\n "},
  };
  for (const auto& [given, shown] : cases) {
    surveyor.ExpectMessage("Point 7", [&] {
      EXPECT_EQ(surveyor.Text(kText), shown) << given;
      surveyor.Press(Qt::Key_Return);
    });
    std::ignore = MessageBoxTextType(given, Ok);
  }
}

TEST_F(DialogTest, ARememberedAnswerSurvivesARestartButCancelDoesNot) {
  const TextId question{90000};
  DefineResource(question,
                 "The backsight has not been checked since the instrument was moved. Carry on with this setup?");
  // Cancel comes first on purpose: had it been remembered with the box ticked, the second round
  // would show no message and return Cancel in place of No.
  for (const DialogResult answer : {DialogResult::Cancel, DialogResult::No}) {
    surveyor.ExpectMessage("backsight", [&] {
      surveyor.Check(kDoNotShow);
      surveyor.Picture("message");
      surveyor.Answer(answer);
    });
    EXPECT_EQ(MessageBoxOptional(question, YesNoCancel), answer);
  }
  Registry::User().Reload();
  // The answer is kept as a number under the id of the question, 7 for No.
  EXPECT_EQ(GetProfileInt("Optional Messages", "90000", 0), 7);
  // No message is expected here, so the answer has to come from the profile without a box.
  EXPECT_EQ(MessageBoxOptional(question, YesNoCancel), DialogResult::No);
}

TEST_F(DialogTest, AWorkersQuestionIsAnsweredAndNotRememberedUnasked) {
  const TextId question{90000};
  DefineResource(question, "Port %1 is busy, %d times. Retry?");
  surveyor.ExpectMessage(question, DialogResult::Yes);
  auto answer = std::async(std::launch::async, [&] {
    const CWaitDialog wait("Connecting");
    // The worker passes the text with its places already filled in; the id still names the
    // question, both for the surveyor and for the profile.
    return MessageBoxOptionalText(question, "Port COM3 is busy, 2 times. Retry?", YesNo);
  });
  // The box is shown on this thread, so calling get() straight away would block the very thread
  // that the worker waits for.
  ASSERT_TRUE(surveyor.WaitUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
  EXPECT_EQ(answer.get(), DialogResult::Yes);
  // The user did not tick the box, so nothing is stored and the default 0 comes back.
  EXPECT_EQ(GetProfileInt("Optional Messages", "90000", 0), 0);
  // The worker leaves its changes of the wait count to this thread; they have to run before the
  // count is read.
  surveyor.Settle();
  EXPECT_EQ(GetWaitCursorCount(), 0);
}

TEST_F(DialogTest, AWorkersWaitChangesTheCursorOnlyOnTheUserInterfaceThread) {
  // get() below holds the user-interface thread, so a wait dialog begun and ended on a worker must
  // not wait for that thread, or neither would go on.
  auto worker = std::async(std::launch::async, [] {
    const CWaitDialog wait("Connecting");
    return GetWaitCursorCount();
  });
  EXPECT_EQ(worker.get(), 0) << "the worker leaves the count to the user-interface thread, which was waiting";
  EXPECT_EQ(GetWaitCursorCount(), 0);
  surveyor.Settle();
  EXPECT_EQ(GetWaitCursorCount(), 0) << "its begin and end ran there in order";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DialogTest, ProgressIsRoundedAndClamped) {
  // 99 of 200 is 49.5 and rounds to 50. Positions outside the range give 0 or 100, and an empty
  // range gives 0 without a division by zero. In the last case 1,500,000,000 times 100 is too
  // large for 32 bits, yet the result must be 75.
  const struct {
    int start, end, position, percentage;
  } cases[] = {
      {0, 200, 99, 50}, {10, 20, 5, 0}, {10, 20, 25, 100}, {0, 0, 3, 0}, {0, 2'000'000'000, 1'500'000'000, 75}};
  for (const auto& [start, end, position, percentage] : cases) {
    CCancelDialog progress;
    ASSERT_TRUE(progress.Create("Import", "Reading points", true, start, end));
    EXPECT_TRUE(progress.SetProgress(position));
    EXPECT_EQ(progress.GetPercentage(), percentage);
  }
}

TEST_F(DialogTest, CancelReachesTheOperationUnlessItIsForbidden) {
  CCancelDialog progress;
  ASSERT_TRUE(progress.Create("Import", "Reading points"));
  progress.SetProgress(40);
  progress.SetStatusText("Reading points from the file\nMill Lane East.csv");
  surveyor.Picture("progress");
  EXPECT_FALSE(progress.PumpAndCheckClosed());
  surveyor.Cancel();
  EXPECT_TRUE(progress.PumpAndCheckClosed());
  // An operation may still report progress between the cancel and its next check, so a closed
  // dialog has to bear these calls.
  progress.SetProgress(50);
  progress.SetStatusText("Too late");

  {
    // A wait dialog cannot be cancelled: after Escape and an attempt to close it, its title is
    // still in front and its wait still counted.
    const CWaitDialog wait("Searching");
    surveyor.Press(Qt::Key_Escape);
    surveyor.CloseWindow();
    EXPECT_EQ(surveyor.Title(), "Please wait");
    EXPECT_EQ(GetWaitCursorCount(), 1);
  }
  // The progress dialog left the stack when it was cancelled, though its object still lives; the
  // wait dialog left it at the end of its scope.
  EXPECT_TRUE(CDialogCEShared::GetDialogStack().empty());
}

}  // namespace
}  // namespace framework::sample
