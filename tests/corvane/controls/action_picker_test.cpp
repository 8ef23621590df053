/*
 * Drives two rows on a throwaway screen: a button that runs its current action and takes another
 * from a menu, and a survey row that holds a point name and a description. The picker's commands
 * and change messages are collected while the screen runs and compared after it closes. The survey
 * row starts from a given name and the document's last description, and its members are read after
 * Ok.
 */
#include "corvane/controls/actions/action_picker_row.h"
#include "corvane/document/job_document.h"
#include "row_screen.h"

namespace corvane {
namespace {

using ActionPicker = RowTest;

constexpr ControlId kMeasure{33500};
constexpr ControlId kStore{33501};
constexpr ControlId kTurn{33502};

TEST_F(ActionPicker, RunsTheCurrentActionAndTakesAnotherFromItsMenu) {
  CCompoundActionPickerControl row;
  RowScreen screen({"Action"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  std::vector<int> received;
  std::vector<std::pair<int, int>> changes;
  for (const ControlId command : {kMeasure, kStore, kTurn}) {
    screen.OnClick(command, [&received, command] { received.push_back(static_cast<int>(command)); });
  }
  // The message's second parameter points to the change, so both command numbers are copied out
  // while the handler runs.
  screen.OnMessage(kMsgRowActionChanged, [&](Param, Param change) {
    changes.emplace_back(change.As<ActionChange*>()->before, change.As<ActionChange*>()->now);
    return 0;
  });
  // The ids chosen from the menu below, 57318 and 57319, pick the third and fourth entries of this
  // list, so adding or removing an entry before them shifts what the script chooses.
  row.SetActions({{"Measure", "Measure the point", static_cast<int>(kMeasure)},
                  {},
                  {"Store now", "Store", static_cast<int>(kStore), true},
                  {"Turn", "Turn to the point", static_cast<int>(kTurn)}});
  const test::ControlPath button{kRow, CCompoundActionPickerControl::kActionButton};
  surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Find(button)->GetWindowText(), "Measure the point");
    surveyor.Click(button);
    ChooseFromMenu(kRow, ControlId{57319});
    EXPECT_EQ(surveyor.Find(button)->GetWindowText(), "Turn to the point");
    surveyor.Click(button);
    surveyor.Click(button);
    ChooseFromMenu(kRow, ControlId{57318});
    EXPECT_EQ(row.GetCurrentCommand(), static_cast<int>(kTurn))
        << "an action that runs at once does not become current";
    EXPECT_TRUE(row.UpdateAction(static_cast<int>(kTurn), "Turn", "Turn again"));
    EXPECT_EQ(surveyor.Find(button)->GetWindowText(), "Turn again");
    // No action has command 1, so the update is refused and returns false.
    EXPECT_FALSE(row.UpdateAction(1, "", ""));
    surveyor.Cancel();
  });
  const auto id = [](ControlId command) { return static_cast<int>(command); };
  // Three taps and two menu choices give four commands: the first tap sends Measure, choosing Turn
  // sends nothing, the next two taps send Turn, and choosing Store sends it at once.
  EXPECT_EQ(received, (std::vector<int>{id(kMeasure), id(kTurn), id(kTurn), id(kStore)}));
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{id(kMeasure), id(kTurn)}}));
}

TEST_F(ActionPicker, WithoutActionsTheButtonSendsNothing) {
  CCompoundActionPickerControl row;
  RowScreen screen({"Action"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  surveyor.Run(screen, [&] {
    surveyor.Click({kRow, CCompoundActionPickerControl::kActionButton});
    // SetActions was not called, and 0 is the answer when there is no current command.
    EXPECT_EQ(row.GetCurrentCommand(), 0);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

#include "corvane/controls/rows/map_survey_row.h"
#include "corvane/settings/globals.h"

namespace corvane {
namespace {

using MapSurveyRow = CornerTest<JobBuilder>;  // the row offers the document's next names

TEST_F(MapSurveyRow, OffersTheNameAndTheLastDescriptionAndReadsBothBack) {
  // Set before the row is made, so the description is in place whenever the row comes to read it.
  GetJobDocument()->NextNames().lastDescription = "fence";
  CCompoundMapSurveyControl row("11");
  RowScreen screen({"Survey"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Text({kRow, ControlId{446}}), "11");
    EXPECT_EQ(surveyor.Text({kRow, ControlId{456}}), "fence");
    surveyor.Type({kRow, ControlId{456}}, "tree");
    surveyor.Type({kRow, ControlId{446}}, "12");
    surveyor.Picture("map_survey_row");
    surveyor.Ok();
  });
  EXPECT_EQ(row.m_strPointName, "12");
  EXPECT_EQ(row.m_strDescription, "tree");
}

}  // namespace
}  // namespace corvane
