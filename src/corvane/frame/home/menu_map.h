#pragma once

#include <map>
#include <vector>

#include <QColor>
#include <QString>

#include "corvane/namespace.h"
#include "platform/ui/command.h"

namespace corvane {

/// A command, a menu with its items, or, without either, an empty slot.
struct MenuItem {
  ControlId command{};
  QString text;
  IconId icon;
  QColor color;  ///< That of the menu which the item belongs to.
  std::vector<MenuItem> items;

  [[nodiscard]] bool IsMenu() const { return !items.empty(); }
  [[nodiscard]] bool IsEmpty() const { return text.isEmpty(); }
};

/// The program's menus as read from their files, and the text and icon of every command in them.
class CMenuMap {
 public:
  [[nodiscard]] static const CMenuMap& Instance();

  /// With the survey menu of the present operating mode.
  [[nodiscard]] std::vector<MenuItem> GetMainMenu() const;
  /// An empty slot for a command that no menu has.
  [[nodiscard]] MenuItem GetCommand(ControlId command) const;
  [[nodiscard]] const std::map<ControlId, MenuItem>& GetCommands() const { return m_commands; }
  [[nodiscard]] static unsigned GetMainMenuItemHelpId(int position);

 private:
  CMenuMap();
  std::vector<MenuItem> AddMenu(MenuId id);
  void AddCommands(const MenuItem& item);

  std::map<ControlId, MenuItem> m_commands;
  std::vector<MenuItem> m_mainMenu;
  MenuItem m_totalStationMenu;
  MenuItem m_gnssMenu;
  MenuItem m_levellingMenu;
};

}  // namespace corvane
