/*
 * Runs the enabled commands of the list menus on every tab and in both panes, plus those of the
 * menu bar for the left pane, and cancels whatever dialogs they open. CommandsOf gathers the
 * command numbers from the menu resources, and the test sends them one by one to a single running
 * program. A modal driver stands in for the user, so it must be set before the first command and
 * removed before the test ends.
 */
#include <map>

#include <QDir>

#include "cscore/document/app_manager.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/application.h"
#include "csmanager/ui/list_view.h"
#include "csmanager/ui/main_frame.h"
#include "framework/ui/dialog_shared.h"
#include "platform/ui/menu.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr ControlId kExit{57665};

/// The commands of the two menus of a list, and, for the left pane, of the menu bar.
std::vector<ControlId> CommandsOf(tListMode mode, bool withMenuBar) {
  // Has no row for Nothing, on which at() would throw; the test passes over such a pane before it
  // asks.
  static const std::map<tListMode, std::pair<unsigned, unsigned>> kMenus = {
      {tListMode::Ellipsoids, {171, 186}},  {tListMode::DatumGroups, {172, 189}}, {tListMode::DatumMethods, {175, 191}},
      {tListMode::GeoidModels, {171, 181}}, {tListMode::ZoneGroups, {188, 192}},  {tListMode::Zones, {171, 193}},
      {tListMode::Sites, {171, 183}},
  };
  std::vector<ControlId> commands;
  const auto [items, background] = kMenus.at(mode);
  // Without the menu bar the item menu is simply loaded twice; the search below drops the repeated
  // commands.
  for (const unsigned menu : {withMenuBar ? 128U : items, items, background}) {
    const platform::Menu loaded(MenuId{menu});
    for (QAction* item : loaded.Items()) {
      const ControlId command = platform::Menu::CommandOf(*item);
      // Exit is left out because it would end the program in the middle of the run.
      if (command != kExit && std::ranges::find(commands, command) == commands.end()) commands.push_back(command);
    }
  }
  return commands;
}

/// Every command that is enabled on a tab, in either pane, opens what it opens, which is cancelled, and leaves the
/// program working.
class EveryCommand : public testing::TestWithParam<int> {};

TEST_P(EveryCommand, OpensAndCloses) {
  const int tab = GetParam();
  InstallSystemDatabase(ManagerDatabase().database);
  GetAppManager().SetResourceDirectory(QDir::tempPath());
  CVARNUApp app({});
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainFrame();
  QStringList opened;
  // Holds a reference to `opened`, so it may not stay installed after that list is gone.
  framework::CDialogCEShared::SetModalDriver([&opened](framework::CDialogCEShared& dialog) {
    opened.append(dialog.GetWindowText());
    dialog.EndDialog(framework::DialogResult::Cancel);
  });
  int run = 0;
  for (CVARNUListView* pane : {&frame.GetLeftPane(), &frame.GetRightPane()}) {
    frame.GetTabCtrl().setCurrentIndex(tab);
    test::Surveyor::Settle();
    if (pane->GetListMode() == tListMode::Nothing) continue;
    for (const ControlId command : CommandsOf(pane->GetListMode(), pane == &frame.GetLeftPane())) {
      // Set again for each command, since the one before may have moved the focus and the enabled
      // state is asked for next.
      frame.SetActiveView(pane);
      if (!frame.IsCommandEnabled(command)) continue;
      SCOPED_TRACE(testing::Message() << "command " << static_cast<int>(command));
      frame.SendCommand(command);
      EXPECT_TRUE(framework::CDialogCEShared::GetDialogStack().empty());
      ++run;
    }
  }
  framework::CDialogCEShared::SetModalDriver({});
  // Guards against a run that passes only because nearly everything was disabled.
  EXPECT_GT(run, 20);
  EXPECT_FALSE(opened.isEmpty());
  EXPECT_NE(app.GetDocument()->GetDatabase(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tabs, EveryCommand, testing::Range(0, kTabCount));

}  // namespace
}  // namespace csmanager
