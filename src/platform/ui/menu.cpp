/*
 * Builds menus from layout trees or in code, opens them and reports the chosen command. A command
 * entry keeps its id in the action's data, where Items, FindItem and CommandOf read it back, and
 * the methods that change an entry find it by that id. Choose opens the menu, or asks g_driver if
 * one is set, and TrackPopupMenu posts the answer to the owner.
 */
#include "platform/ui/menu.h"

#include <algorithm>

#include <QApplication>

#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

std::function<std::optional<ControlId>(Menu&)> g_driver;

QString WithoutShortcuts(QString text) {
  // Qt takes a single "&" as the mark of a shortcut and hides it; a doubled one is shown as one.
  return text.replace("&", "&&");
}

}  // namespace

Menu::Menu() {
  InstallTheme();
}

Menu::Menu(MenuId id) : Menu() {
  LoadMenu(id);
}

bool Menu::LoadMenu(MenuId id) {
  // Cleared before the lookup, so a load that fails leaves the menu empty.
  clear();
  const LayoutNode* layout = LoadMenuLayout(id);
  if (layout) AppendItems(*layout);
  return layout != nullptr;
}

void Menu::AppendItems(const LayoutNode& node) {
  for (const LayoutNode& child : node.children) {
    if (child.name == "separator") {
      addSeparator();
    } else if (child.name == "submenu") {
      Menu& submenu = AppendSubmenu(child.Text("text"));
      submenu.setIcon(child.Icon("icon"));
      submenu.AppendItems(child);
    } else {
      AppendItem(child.Id(), child.Text("text"), child.Icon("icon"));
    }
  }
}

QAction& Menu::AppendItem(ControlId command, const QString& text, const QIcon& icon) {
  QAction* item = addAction(icon, WithoutShortcuts(text));
  item->setData(static_cast<int>(command));
  return *item;
}

Menu& Menu::AppendSubmenu(const QString& text) {
  auto* submenu = new Menu;
  // addMenu does not take ownership, so the parent has to. The window flags are passed along
  // because setParent would otherwise reset them and the submenu would no longer be a pop-up.
  submenu->setParent(this, submenu->windowFlags());
  submenu->setTitle(WithoutShortcuts(text));
  addMenu(submenu);
  return *submenu;
}

std::vector<QAction*> Menu::Items() const {
  std::vector<QAction*> items;
  for (QAction* action : actions()) {
    if (const auto* submenu = dynamic_cast<const Menu*>(menuInAction(action))) {
      std::ranges::copy(submenu->Items(), std::back_inserter(items));
    } else if (action->data().isValid()) {
      // Separators have no data and are left out; a submenu is represented by its entries, not by
      // its own action.
      items.push_back(action);
    }
  }
  return items;
}

QAction* Menu::FindItem(ControlId command) const {
  for (QAction* item : Items()) {
    if (CommandOf(*item) == command) return item;
  }
  return nullptr;
}

ControlId Menu::CommandOf(const QAction& item) {
  return ControlId{item.data().toInt()};
}

void Menu::SetItemText(ControlId command, const QString& text) {
  if (QAction* item = FindItem(command)) item->setText(WithoutShortcuts(text));
}

void Menu::CheckItem(ControlId command, bool checked) {
  if (QAction* item = FindItem(command)) {
    // An unchecked entry is not checkable either, so it shows no empty box.
    item->setCheckable(checked);
    item->setChecked(checked);
  }
}

void Menu::EnableItem(ControlId command, bool enabled) {
  if (QAction* item = FindItem(command)) item->setEnabled(enabled);
}

void Menu::RemoveItem(ControlId command) {
  delete FindItem(command);
}

QPoint PlaceInside(const QRect& area, QPoint position, QSize size, const QRect& control) {
  // A pop-up larger than the area starts at its top left corner, and runs out only at the right and the bottom.
  const auto within = [](int start, int first, int last, int length) {
    // QRect counts its last pixel as inside, hence the + 1. In an area from 0 to 799, a pop-up 200
    // wide asked for at 700 starts at 600; for one 900 wide, min gives -100 and max brings it back
    // to 0.
    return std::max(first, std::min(start, last + 1 - length));
  };
  QPoint shown(within(position.x(), area.left(), area.right(), size.width()),
               within(position.y(), area.top(), area.bottom(), size.height()));
  // The default control is empty and intersects nothing, so the position then stands.
  if (const int above = control.top() - size.height(); QRect(shown, size).intersects(control) && above >= area.top()) {
    shown.setY(above);
  }
  return shown;
}

std::optional<ControlId> Menu::Choose(const QPoint& position, const QRect& control) {
  if (g_driver) return g_driver(*this);
  const WaitCursorPause pause;
  const QWidget* window = QApplication::activeWindow();
  const QPoint shown =
      window ? PlaceInside({window->mapToGlobal(QPoint()), window->size()}, position, sizeHint(), control) : position;
  const QAction* chosen = exec(shown);
  return chosen ? std::optional(CommandOf(*chosen)) : std::nullopt;
}

void Menu::TrackPopupMenu(const QPoint& position, Window& owner, const QRect& control) {
  if (const auto command = Choose(position, control)) owner.PostCommand(*command);
}

void SetMenuDriver(std::function<std::optional<ControlId>(Menu&)> driver) {
  g_driver = std::move(driver);
}

}  // namespace platform
