#include "corvane/features/ui/quick_pick_editor.h"

#include <map>

#include "corvane/frame/quick_picks.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;

constexpr ControlId kGroup{3300};
constexpr ControlId kCandidates{3301};
constexpr ControlId kAdd{3302};
constexpr ControlId kRemove{3303};
constexpr ControlId kUp{3304};
constexpr ControlId kPicks{3307};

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
      const auto [first, isNew] = commands.try_emplace(item.caption, static_cast<int>(item.command));
      EXPECT_TRUE(isNew) << "Group " << group << " offers \"" << item.caption.toStdString() << "\" for commands "
                         << first->second << " and " << static_cast<int>(item.command);
    }
  }
}

TEST(QuickPickEditor, ChosenCommandsAreSavedInTheirOrder) {
  test::Surveyor surveyor;
  CQuickPicks picks;
  picks.m_commands = {ControlId{32901}};
  CQuickPickEditorDlg editor(picks);
  surveyor.Run(editor, [&] {
    surveyor.Choose(kGroup, "Conventional measuring");
    surveyor.Choose(kCandidates, "Quick codes");
    surveyor.Click(kAdd);
    surveyor.Click(kUp);
    surveyor.Click(kAdd);
    EXPECT_THAT(surveyor.Entries(kPicks), ElementsAre("Quick codes", "Automatic linework")) << "no command twice";
    surveyor.Picture("quick_pick_editor");
    surveyor.Resize({480, 560});
    surveyor.Picture("quick_pick_editor_small");
    surveyor.Choose(kPicks, "Automatic linework");
    surveyor.Click(kRemove);
    surveyor.Ok();
  });
  EXPECT_THAT(picks.m_commands, ElementsAre(kQuickCodes));
  CQuickPicks loaded;
  loaded.Load();
  EXPECT_THAT(loaded.m_commands, ElementsAre(kQuickCodes));
}

}  // namespace
}  // namespace corvane
