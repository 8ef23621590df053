#pragma once

#include <functional>
#include <optional>

#include <QMenu>

#include "platform/resource_ids.h"
#include "platform/ui/command.h"

namespace platform {

class Window;
struct LayoutNode;

/// A pop-up menu whose entries are command ids, loaded from a menu file or put together in code.
class Menu : public QMenu {
 public:
  Menu();
  explicit Menu(MenuId id);

  /// Replaces the entries; false when there is no such menu.
  bool LoadMenu(MenuId id);
  /// Appends the children of a <menu> or <submenu> element.
  void AppendItems(const LayoutNode& node);
  QAction& AppendItem(ControlId command, const QString& text, const QIcon& icon = {});
  Menu& AppendSubmenu(const QString& text);

  /// The entries that carry a command, those of submenus included, in order.
  [[nodiscard]] std::vector<QAction*> Items() const;
  [[nodiscard]] QAction* FindItem(ControlId command) const;
  [[nodiscard]] static ControlId CommandOf(const QAction& item);

  // A command that the menu does not have is passed over.
  void SetItemText(ControlId command, const QString& text);
  void CheckItem(ControlId command, bool checked = true);
  void EnableItem(ControlId command, bool enabled = true);
  void RemoveItem(ControlId command);

  /// Opens the menu at a screen position and waits for the surveyor's choice. A menu that drops from a control, the
  /// screen rectangle given, opens above it rather than over it when there is no room below.
  [[nodiscard]] std::optional<ControlId> Choose(const QPoint& position, const QRect& control = {});
  /// The same, and posts the chosen command to the owner.
  void TrackPopupMenu(const QPoint& position, Window& owner, const QRect& control = {});
};

/// Where a pop-up of that size opens for the position asked: moved back into the program's window, the area, as far as
/// it fits there, so that no part of it stands outside. Where that would cover the control it drops from, it stands on
/// top of the control instead, if there is room for it there.
[[nodiscard]] QPoint PlaceInside(const QRect& area, QPoint position, QSize size, const QRect& control = {});

/// Lets a script stand in for the surveyor: `Menu::Choose` asks it and does not open.
void SetMenuDriver(std::function<std::optional<ControlId>(Menu&)> driver);

}  // namespace platform
