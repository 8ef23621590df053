#include <map>
#include <set>

#include "corvane/frame/command_table.h"
#include "corvane/frame/home/home_menu.h"
#include "corvane/frame/home/menu_map.h"
#include "corvane/frame/quick_picks.h"
#include "corvane/settings/settings.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// Commands that the menus name and that open issues are still to build, each with the issue that builds it. The
/// walk through every command visits only registered commands, so it cannot see that these tiles are greyed; this
/// list can. An entry leaves it when its command lands.
const std::map<int, const char*> kStillToBuild{};

/// Every command that a menu, a default home page or the default quick picks of any operating mode shows.
std::set<int> CommandsShown() {
  std::set<int> shown;
  for (const auto& [command, item] : CMenuMap::Instance().GetCommands()) shown.insert(static_cast<int>(command));
  for (const OperatingMode mode :
       {OperatingMode::Conventional, OperatingMode::Gnss, OperatingMode::Levelling, OperatingMode::ConventionalOnly}) {
    GetSettings().m_general.operatingMode = mode;
    CHomeMenu home;
    home.ResetToDefaults();
    for (const ControlId command : home.GetCurrentMenu()) {
      if (command != CHomeMenu::kEmptySlot) shown.insert(static_cast<int>(command));
    }
    CQuickPicks picks;
    picks.SetDefaults();
    for (const ControlId command : picks.m_commands) shown.insert(static_cast<int>(command));
  }
  return shown;
}

TEST(RegisteredCommands, EveryCommandThatTheSurveyorIsShownIsRegisteredOrStillToBeBuilt) {
  test::RunningProgram program;
  program.StartWithNewJob("Greyed tiles");
  const CommandTable& commands = program.Frame().GetCommands();
  std::set<int> greyed;
  for (const int command : CommandsShown()) {
    if (!commands.Has(ControlId{command})) greyed.insert(command);
  }
  std::set<int> listed;
  for (const auto& [command, issue] : kStillToBuild) listed.insert(command);
  std::set<int> unlisted;
  std::ranges::set_difference(greyed, listed, std::inserter(unlisted, unlisted.end()));
  std::set<int> built;
  std::ranges::set_difference(listed, greyed, std::inserter(built, built.end()));
  EXPECT_THAT(unlisted, testing::IsEmpty()) << "shown greyed, with no command registered";
  EXPECT_THAT(built, testing::IsEmpty()) << "registered now: take them off the list of those still to build";
}

}  // namespace
}  // namespace corvane
