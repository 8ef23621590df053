/*
 * Checks the grouped commands offered as quick picks, then takes the editor dialog from its
 * command through to the saved list. The candidate tests read CPotentialQuickPicks directly. The
 * editor test starts a program with a new job, edits the picks under a script, and compares both
 * the list in memory and a freshly loaded one.
 */
#include "corvane/features/ui/quick_pick_editor.h"

#include <map>

#include "corvane/frame/application.h"
#include "corvane/frame/quick_picks.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

using testing::ElementsAre;

constexpr ControlId kGroup{3300};
constexpr ControlId kCandidates{3301};
constexpr ControlId kAdd{3302};
constexpr ControlId kRemove{3303};
constexpr ControlId kUp{3304};
constexpr ControlId kPicks{3307};
constexpr DialogId kEditorLayout{20991};
constexpr ControlId kQuickPickEditor{33102};

constexpr ControlId kAutomaticLinework{32901};
constexpr ControlId kQuickCodes{33192};

TEST(QuickPickCandidates, GroupsHoldTheCommandsThatMenusName) {
  const CPotentialQuickPicks candidates;
  const CQuickPickItem* linework = candidates.Find(kAutomaticLinework);
  ASSERT_NE(linework, nullptr);
  EXPECT_EQ(linework->group, 1);
  EXPECT_EQ(linework->caption, "Automatic linework");
  EXPECT_EQ(candidates.Find(ControlId{57340}), nullptr) << "the quick-pick menu is no candidate of itself";
}

TEST(QuickPickCandidates, NoGroupOffersTwoCommandsByOneCaption) {
  const CPotentialQuickPicks candidates;
  for (int group = 0; group < CPotentialQuickPicks::kGroupCount; ++group) {
    std::map<QString, int> commands;
    for (const CQuickPickItem& item : candidates.Group(group)) {
      // try_emplace keeps the command already held under a caption, so on a repeat the message can
      // name both commands.
      const auto [first, isNew] = commands.try_emplace(item.caption, static_cast<int>(item.command));
      EXPECT_TRUE(isNew) << "Group " << group << " offers \"" << item.caption.toStdString() << "\" for commands "
                         << first->second << " and " << static_cast<int>(item.command);
    }
  }
}

TEST(QuickPickEditor, ChosenCommandsAreSavedInTheirOrder) {
  test::RunningProgram program;
  program.StartWithNewJob("Picks");
  program.Press(Qt::Key_Escape);
  CQuickPicks& picks = GetApp()->GetQuickPicks();
  picks.m_commands = {kAutomaticLinework};
  program.Expect(kEditorLayout, [&] {
    program.Choose(kGroup, "Conventional measuring");
    program.Choose(kCandidates, "Quick codes");
    program.Click(kAdd);
    // Quick codes was added behind Automatic linework and now moves in front of it; it stays
    // chosen among the candidates, so the next Add offers it a second time.
    program.Click(kUp);
    program.Click(kAdd);
    EXPECT_THAT(program.Entries(kPicks), ElementsAre("Quick codes", "Automatic linework")) << "no command twice";
    program.Picture("quick_pick_editor");
    program.Resize({480, 560});
    program.Picture("quick_pick_editor_small");
    program.Choose(kPicks, "Automatic linework");
    program.Click(kRemove);
    program.Ok();
  });
  program.RunCommand(kQuickPickEditor);
  EXPECT_THAT(picks.m_commands, ElementsAre(kQuickCodes));
  // A second object loads the picks itself, so this check does not rest on the list that the
  // editor changed in memory.
  CQuickPicks loaded;
  loaded.Load();
  EXPECT_THAT(loaded.m_commands, ElementsAre(kQuickCodes));
}

}  // namespace
}  // namespace corvane
