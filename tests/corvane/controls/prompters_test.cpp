#include "corvane/controls/prompters/local_geoid_prompter.h"
#include "corvane/controls/prompters/new_picture_prompter.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/controls/prompters/prompter.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/settings/settings.h"
#include "row_screen.h"

namespace corvane {
namespace {

using Prompters = RowTest;

TEST_F(Prompters, ADescriptionIsCompletedAndItsCodesAreExpanded) {
  for (const char* description : {"Fence", "Gate", "Tree"}) job.GetDescriptionDatabase().AddDescription(description);
  job.GetDescriptionDatabase().AddCodedDescription("TR", "Tree");
  GetSettings().m_descriptions.codeFile = "codes.txt";
  CPrompter prompter(PromptKind::Description);
  surveyor.Run(prompter, [&] {
    surveyor.Type(CPrompter::kValue, "f");
    surveyor.Press(Qt::Key_Return);
    surveyor.TypeText("+");
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Return);
    EXPECT_EQ(surveyor.Text(CPrompter::kValue), "Fence Gate");

    surveyor.Type(CPrompter::kValue, "TR&X*TR");
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Escape);  // Closes only the list.
    surveyor.Ok();
  });
  EXPECT_EQ(prompter.m_strValue, "Tree X TR");
}

TEST_F(Prompters, OnlyAnAcceptedPointListIsOfferedAgain) {
  CPointList first;
  first.m_bShowHints = true;
  surveyor.Run(first, [&] {
    surveyor.Picture("point_list_dialog");
    surveyor.Type(CPointList::kList, "1-10");
    surveyor.Ok();
  });
  CPointList second;
  surveyor.Run(second, [&] {
    surveyor.Type(CPointList::kList, "77");
    surveyor.ExpectMessage(TextId{2763});
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_EQ(CPointList().m_strText, "1-10");
}

TEST_F(Prompters, APictureNeedsAUsableNameAndItsNoteOutlivesACancel) {
  CNewStillPicturePrompter prompter("Site_", "12");
  surveyor.Run(prompter, [&] {
    surveyor.TypeText(" North face ");
    surveyor.Picture("new_picture");
    for (const auto& [name, message] : {std::pair("", TextId{4944}), {"a/b", TextId{5091}}, {"..\\b", TextId{5091}}}) {
      surveyor.Type(CNewStillPicturePrompter::kName, name);
      surveyor.ExpectMessage(message);
      surveyor.Ok();
    }
    for (const DialogResult answer : {DialogResult::No, DialogResult::Yes}) {
      surveyor.ExpectMessage(TextId{5471}, answer);
      surveyor.Cancel();
    }
  });
  CNewStillPicturePrompter next("Site_", "13");
  surveyor.Run(next, [&] { surveyor.Ok(); });
  EXPECT_EQ(next.m_strNote, "North face");
}

TEST_F(Prompters, ASearchForTextIgnoresThePointAndTakesADescriptionFromTheList) {
  for (const char* description : {"Fence", "Kerb", "Tree"}) job.GetDescriptionDatabase().AddDescription(description);
  const auto search = [&](const std::function<void()>& script) {
    CExistingPointAndStringPrompter prompter;
    surveyor.Run(prompter, script);
    return GetSettings().m_rawDataViewer;
  };
  RawDataViewerSettings answer = search([&] {
    surveyor.TypeText("99");
    surveyor.Click(CExistingPointAndStringPrompter::kByText);
    surveyor.TypeText("ke");
    surveyor.Picture("raw_data_search");
    surveyor.Ok();
  });
  EXPECT_EQ(answer.searchBy, RawDataSearch::Text);
  EXPECT_EQ(answer.searchText, "ke");

  answer = search([&] {
    EXPECT_EQ(surveyor.Text(CExistingPointAndStringPrompter::kText), "ke") << "kept for the program's run";
    // The list shows the descriptions that begin with the text.
    ChooseFromMenu(CExistingPointAndStringPrompter::kText, row_command::kPointFromList);
    surveyor.Press(Qt::Key_Down);
    surveyor.Press(Qt::Key_Return);
    surveyor.Ok();
  });
  EXPECT_EQ(answer.searchText, "Kerb");
}

TEST_F(Prompters, TheSmallOnesHandBackTheirAnswers) {
  CFindPointPrompter find;
  surveyor.Run(find, [&] {
    surveyor.TypeText("EP");
    surveyor.Choose(CFindPointPrompter::kKind, "Code");
    surveyor.Picture("find_point");
    surveyor.Ok();
  });
  EXPECT_EQ(std::pair(find.m_nKind, find.m_strText), std::pair(FindPointBy::Code, QString("EP")));

  CStorePointPrompter store(nullptr, "20", {}, "Store corner");
  surveyor.Run(store, [&] {
    EXPECT_EQ(surveyor.Title(), "Store corner");
    surveyor.Type(CStorePointPrompter::kPoint, "21");
    surveyor.Ok();
  });
  EXPECT_EQ(store.m_strPointName, "21");

  CPromptLocalGeoid geoid;
  const DialogResult answer = surveyor.Run(geoid, [&] {
    surveyor.Picture("local_geoid");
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
    CGenericYesNoPromptDialog prompt;
    prompt.m_firstCaption = "Keep";
    prompt.m_firstDescription = "The stored point stays as it is.";
    prompt.m_firstButton = "Keep the point";
    prompt.m_secondCaption = "Replace";
    prompt.m_secondDescription = "The new measurement takes the point's place.";
    prompt.m_secondButton = "Replace the point";
    EXPECT_EQ(surveyor.Run(prompt,
                           [&, button = button] {
                             EXPECT_EQ(surveyor.Find(CGenericYesNoPromptDialog::kSecondButton)->GetWindowText(),
                                       "Replace the point");
                             surveyor.Picture("two_choice_prompt");
                             surveyor.Click(button);
                           }),
              answer);
  }
  CGenericYesNoPromptDialog cancelled;
  EXPECT_EQ(surveyor.Run(cancelled, [&] { surveyor.Cancel(); }), DialogResult::Cancel);
}

}  // namespace
}  // namespace corvane
