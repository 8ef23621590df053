/*
 * Reads the menu layouts once into trees of items plus a flat table of commands, and answers
 * lookups from these. The first call to Instance does all the reading, with AddMenu building each
 * tree and entering its leaves in m_commands. The operating mode is consulted at each query
 * instead, so a mode change needs no rereading.
 */
#include "corvane/frame/home/menu_map.h"

#include <array>

#include "corvane/settings/settings.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr MenuId kMainMenu{1};
constexpr MenuId kTotalStationMenu{183};
constexpr MenuId kGnssMenu{21336};
constexpr MenuId kLevellingMenu{20654};
constexpr MenuId kQuickPickCommands{61100};
constexpr IconId kGeneralIcon{21151};

constexpr int kSurveyPosition = 2;
constexpr int kStakeoutPosition = 3;
constexpr std::array<unsigned, 10> kHelpIds{33307, 33308, 33309, 33310, 33311, 33312, 33313, 33314, 33315, 33402};
constexpr unsigned kGnssSurveyHelpId = 33320;
constexpr unsigned kGnssStakeoutHelpId = 33321;
constexpr unsigned kLevellingHelpId = 33317;

MenuItem ReadItem(const LayoutNode& node, const QColor& inherited) {
  MenuItem item;
  item.command = node.Id();
  item.text = node.Text("text");
  item.icon = node.Has("icon") ? IconId(node.Number("icon")) : kGeneralIcon;
  // A colour set on a menu passes down to all its descendants until one sets its own.
  item.color = node.Has("color") ? QColor(node.Text("color")) : inherited;
  for (const LayoutNode& child : node.children) item.items.push_back(ReadItem(child, item.color));
  return item;
}

}  // namespace

const CMenuMap& CMenuMap::Instance() {
  static const CMenuMap menus;
  return menus;
}

// AddMenu writes to m_commands while the members are being initialised, so that map has to stay
// declared before the menus. Each survey layout must hold at least one item, or at(0) throws.
CMenuMap::CMenuMap()
    : m_mainMenu(AddMenu(kMainMenu)),
      m_totalStationMenu(AddMenu(kTotalStationMenu).at(0)),
      m_gnssMenu(AddMenu(kGnssMenu).at(0)),
      m_levellingMenu(AddMenu(kLevellingMenu).at(0)) {
  // Only the table entries are wanted here; the returned items are dropped.
  AddMenu(kQuickPickCommands);
}

std::vector<MenuItem> CMenuMap::AddMenu(MenuId id) {
  const LayoutNode* layout = LoadMenuLayout(id);
  if (!layout) return {};
  const MenuItem menu = ReadItem(*layout, kMutedInk);
  AddCommands(menu);
  return menu.items;
}

void CMenuMap::AddCommands(const MenuItem& item) {
  // A repeated id overwrites the earlier entry, so the menu read last decides its text, icon and
  // colour.
  if (!item.IsMenu()) m_commands[item.command] = item;
  for (const MenuItem& child : item.items) AddCommands(child);
}

std::vector<MenuItem> CMenuMap::GetMainMenu() const {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  const MenuItem* survey = &m_totalStationMenu;
  if (mode == OperatingMode::Gnss) survey = &m_gnssMenu;
  if (mode == OperatingMode::Levelling) survey = &m_levellingMenu;

  std::vector<MenuItem> menu = m_mainMenu;
  // The stored menu lacks the survey entry. Inserting it at 2 moves the stored item 2 to position
  // 3, the numbering that GetMainMenuItemHelpId uses.
  menu.insert(menu.begin() + kSurveyPosition, *survey);
  return menu;
}

MenuItem CMenuMap::GetCommand(ControlId command) const {
  const auto found = m_commands.find(command);
  return found == m_commands.end() ? MenuItem() : found->second;
}

unsigned CMenuMap::GetMainMenuItemHelpId(int position) {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  if (mode == OperatingMode::Gnss && position == kSurveyPosition) return kGnssSurveyHelpId;
  if (mode == OperatingMode::Gnss && position == kStakeoutPosition) return kGnssStakeoutHelpId;
  if (mode == OperatingMode::Levelling && position == kSurveyPosition) return kLevellingHelpId;
  return position >= 0 && position < std::ssize(kHelpIds) ? kHelpIds[position] : 0;
}

}  // namespace corvane
