/*
 * These tests open small prompts from the places that use them, such as a row's menu, a command or
 * a running program, and check what is accepted, refused and remembered. Scripts nest as the
 * dialogs do: an outer script announces the inner dialog with its own script, then performs the
 * step that opens it. Several tests open the same prompt again to see which input was kept, so the
 * order of the openings matters. The last ones run a prompt directly and check the answer it
 * returns.
 */
#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/prompters/local_geoid_prompter.h"
#include "corvane/controls/prompters/new_picture_prompter.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/controls/prompters/prompter.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/settings/settings.h"
#include "row_screen.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr DialogId kPointNamesLayout{1896};
constexpr DialogId kFindLayout{21354};
constexpr DialogId kSearchLayout{21396};
constexpr ControlId kByDescription{32842};
constexpr ControlId kFromList{649};
constexpr ControlId kEditPointsCommand{32821};
constexpr DialogId kPointsScreen{1883};
constexpr TextId kHowToUseTheList{7339};
// The same number serves another button in the raw data viewer. The two do not clash because each
// is looked up on its own screen.
constexpr ControlId kFindPoint{700};
constexpr ControlId kRawDataCommand{32894};
constexpr DialogId kRawDataViewer{21086};
constexpr ControlId kFindInRawData{700};

// Holds the steps that would otherwise be nested too deeply in a test or repeated in it.
class Prompters : public RowTest {
 protected:
  /// On the description prompt: "f" completed to Fence, Gate added from the list, and then "TR&X*TR" typed, whose
  /// first code is expanded.
  void CompleteAndExpand();

  /// Opens a point list from the menu of a line row under the script.
  void OpenPointList(const test::Surveyor::Script& script) {
    CCompoundLineControl lineRow;
    CPolyRecord line(PolyKind::Polyline);
    RowScreen screen({"Line"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, lineRow, line); });
    // The line row's screen is cancelled every time, so anything that a later opening still shows
    // was kept outside the row and its screen.
    surveyor.Run(screen, [&] {
      surveyor.Expect(kPointNamesLayout, script);
      ChooseFromMenu(kRow, kFromList);
      surveyor.Cancel();
    });
  }
};

TEST_F(Prompters, ADescriptionIsCompletedAndItsCodesAreExpanded) {
  // The three descriptions start with different letters, so a single letter is enough to complete
  // one.
  for (const char* description : {"Fence", "Gate", "Tree"}) job.GetDescriptionDatabase().AddDescription(description);
  job.GetDescriptionDatabase().AddCodedDescription("TR", "Tree");
  GetSettings().m_descriptions.codeFile = "codes.txt";
  CCompoundSelectPointsControl row;
  CSelection chosen;
  RowScreen screen({"Points"}, [&](CDataExchange& dx) { DDX_CompoundSelection(dx, kRow, row, chosen); });
  surveyor.Run(screen, [&] {
    // The prompt opens inside ChooseFromMenu, and the refusal follows once it is accepted, so both
    // are announced before that call.
    surveyor.Expect(CPrompter::kLayout, [&] { CompleteAndExpand(); });
    // No point has the description, which the refusal quotes as it was accepted.
    surveyor.ExpectMessage(QString("Tree X TR"));
    ChooseFromMenu(kRow, kByDescription);
    surveyor.Cancel();
  });
}

/// The point list and the raw data viewer read the job of the program's document.
using JobPrompters = MapRowTest;

void Prompters::CompleteAndExpand() {
  {
    // Completion ignores case: "f" finds Fence, and Return takes it without closing the prompt.
    surveyor.Type(CPrompter::kValue, "f");
    surveyor.Press(Qt::Key_Return);
    // The plus asks for one more description. The one chosen from the list is added after a space
    // and does not replace Fence.
    surveyor.TypeText("+");
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Return);
    EXPECT_EQ(surveyor.Text(CPrompter::kValue), "Fence Gate");

    // Accepted, this becomes "Tree X TR": both signs turn into spaces, and only the first TR is
    // replaced by its description.
    surveyor.Type(CPrompter::kValue, "TR&X*TR");
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Escape);  // Closes only the list.
    surveyor.Ok();
  }
}

// Three openings in a row: 1-10 is accepted, 77 is refused and then cancelled, and the third must
// offer 1-10 again.
TEST_F(Prompters, OnlyAnAcceptedPointListIsOfferedAgain) {
  OpenPointList([&] {
    surveyor.Picture("point_list_dialog");
    surveyor.Type(CPointList::kList, "1-10");
    surveyor.Ok();
  });
  OpenPointList([&] {
    surveyor.Type(CPointList::kList, "77");
    surveyor.ExpectMessage(TextId{2763});
    surveyor.Ok();
    // A refused list leaves the dialog open, so it has to be cancelled before the script can end.
    surveyor.Cancel();
  });
  OpenPointList([&] {
    EXPECT_EQ(surveyor.Text(CPointList::kList), "1-10");
    surveyor.Cancel();
  });
}

TEST(NewPicturePrompt, APictureNeedsAUsableNameAndItsNoteOutlivesACancel) {
  constexpr ControlId kNewStillPicture{33180};
  constexpr DialogId kPicturePrompt{20854};
  constexpr DialogId kFileChooser{15000};
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  program.Press(Qt::Key_Escape);
  program.Expect(kPicturePrompt, [&] {
    program.TypeText(" North face ");
    program.Picture("new_picture");
    // A refusal keeps the prompt open, so the three names can be tried in turn. An empty name has
    // a message of its own; both kinds of slash share another.
    for (const auto& [name, message] : {std::pair("", TextId{4944}), {"a/b", TextId{5091}}, {"..\\b", TextId{5091}}}) {
      program.Type(CNewStillPicturePrompter::kName, name);
      program.ExpectMessage(message);
      program.Ok();
    }
    // Cancelling asks first. No returns to the prompt, which is why Cancel can be pressed a second
    // time; Yes then leaves it.
    for (const DialogResult answer : {DialogResult::No, DialogResult::Yes}) {
      program.ExpectMessage(TextId{5471}, answer);
      program.Cancel();
    }
  });
  program.RunCommand(kNewStillPicture);
  program.Expect(kPicturePrompt, [&] {
    // The note comes back although the prompt was cancelled, and without the spaces typed around
    // it.
    EXPECT_EQ(program.Text(CNewStillPicturePrompter::kNote), "North face");
    program.Type(CNewStillPicturePrompter::kName, "Site_12");
    program.Ok();
  });
  // A usable name leads on to the file chooser. This is announced before the command, because the
  // command opens both dialogs in one go.
  program.Expect(kFileChooser, [&] { program.Cancel(); });
  program.RunCommand(kNewStillPicture);
}

TEST_F(JobPrompters, ASearchForTextIgnoresThePointAndTakesADescriptionFromTheList) {
  for (const char* description : {"Fence", "Kerb", "Tree"}) job.GetDescriptionDatabase().AddDescription(description);
  // The raw data viewer's search asks for it.
  const auto search = [&](const std::function<void()>& script, const QString& notFound = {}) {
    CommandTable commands;
    RegisterEditorCommands(commands);
    surveyor.Expect(kRawDataViewer, [&] {
      surveyor.Expect(kSearchLayout, script);
      if (!notFound.isEmpty()) surveyor.ExpectMessage(notFound);
      surveyor.Click(kFindInRawData);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kRawDataCommand));
    return GetSettings().m_rawDataViewer;
  };
  RawDataViewerSettings answer = search([&] {
    // Goes into the point field. The choice of text afterwards must make the search leave this 99
    // aside.
    surveyor.TypeText("99");
    surveyor.Click(CExistingPointAndStringPrompter::kByText);
    surveyor.TypeText("ke");
    surveyor.Picture("raw_data_search");
    surveyor.Ok();
  });
  EXPECT_EQ(answer.searchBy, RawDataSearch::Text);
  EXPECT_EQ(answer.searchText, "ke");

  answer = search(
      [&] {
        EXPECT_EQ(surveyor.Text(CExistingPointAndStringPrompter::kText), "ke") << "kept for the program's run";
        // The list opens at the first description that begins with the text.
        ChooseFromMenu(CExistingPointAndStringPrompter::kText, row_command::kPointFromList);
        // Takes Kerb, which "ke" matches regardless of case, into the text field. The Ok that
        // follows then searches for the whole word.
        surveyor.Press(Qt::Key_Return);
        surveyor.Ok();
      },
      "No record holds \"Kerb\"");
  EXPECT_EQ(answer.searchText, "Kerb");
}

TEST_F(JobPrompters, TheFindOfThePointListSearchesByTheKindChosen) {
  CommandTable commands;
  RegisterEditorCommands(commands);
  // This message and the screen's script are both prepared first; nothing opens until the command
  // runs at the end of the test.
  surveyor.ExpectMessage(kHowToUseTheList);
  surveyor.Expect(kPointsScreen, [&] {
    surveyor.Expect(kFindLayout, [&] {
      surveyor.TypeText("EP");
      surveyor.Choose(CFindPointPrompter::kKind, "Code");
      surveyor.Picture("find_point");
      surveyor.Ok();
    });
    // The message names the kind that was chosen, which shows that EP was looked up as a code.
    surveyor.ExpectMessage(QString("No point has this Code"));
    surveyor.Click(kFindPoint);
    surveyor.Expect(kFindLayout, [&] {
      // Kind and text are kept even though the search found nothing.
      EXPECT_EQ(surveyor.Text(CFindPointPrompter::kKind), "Code");
      EXPECT_EQ(surveyor.Text(CFindPointPrompter::kText), "EP");
      surveyor.Cancel();
    });
    surveyor.Click(kFindPoint);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kEditPointsCommand));
}

TEST_F(Prompters, TheLocalGeoidQuestionAsksAgainBeforeItIsDeclined) {
  CPromptLocalGeoid geoid;
  const DialogResult answer = surveyor.Run(geoid, [&] {
    surveyor.Picture("local_geoid");
    // Answering No to the second question turns the cancel down, so the prompt is still open for
    // the click that ends it with Ok.
    surveyor.ExpectMessage(TextId{6835}, DialogResult::No);
    surveyor.Cancel();
    surveyor.Click(ControlId{3805});
  });
  EXPECT_EQ(answer, DialogResult::Ok);
}

}  // namespace
}  // namespace corvane

#include "corvane/controls/prompters/two_choice_prompt.h"

namespace corvane {
namespace {

TEST(TwoChoicePrompt, EachButtonGivesItsAnswer) {
  test::Surveyor surveyor;
  for (const auto& [button, answer] : {std::pair{CGenericYesNoPromptDialog::kFirstButton, DialogResult::Yes},
                                       std::pair{CGenericYesNoPromptDialog::kSecondButton, DialogResult::No}}) {
    // A new prompt for each button, so no answer is carried over from the round before.
    CGenericYesNoPromptDialog prompt;
    prompt.m_firstCaption = "Keep";
    prompt.m_firstDescription = "The stored point stays as it is.";
    prompt.m_firstButton = "Keep the point";
    prompt.m_secondCaption = "Replace";
    prompt.m_secondDescription = "The new measurement takes the point's place.";
    prompt.m_secondButton = "Replace the point";
    // The button is captured by a copy of its own, since before C++20 a lambda could not capture a
    // structured binding directly.
    EXPECT_EQ(surveyor.Run(prompt,
                           [&, button = button] {
                             EXPECT_EQ(surveyor.Find(CGenericYesNoPromptDialog::kSecondButton)->GetWindowText(),
                                       "Replace the point");
                             surveyor.Picture("two_choice_prompt");
                             surveyor.Click(button);
                           }),
              answer);
  }
  // Leaving without a choice gives a third answer, so a caller can tell it from the second
  // button's No.
  CGenericYesNoPromptDialog cancelled;
  EXPECT_EQ(surveyor.Run(cancelled, [&] { surveyor.Cancel(); }), DialogResult::Cancel);
}

}  // namespace
}  // namespace corvane
