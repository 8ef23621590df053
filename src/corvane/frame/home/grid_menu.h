#pragma once

#include <array>
#include <map>
#include <optional>

#include "corvane/frame/home/grid_button.h"
#include "corvane/frame/home/grid_navigator.h"
#include "corvane/frame/home/grid_sub_menu.h"

namespace platform {
class Menu;
}

namespace corvane {

class CommandTable;

/// The entries of a tile's context menu.
enum class HomeEdit { Add = 1, Move, Remove, InsertPageBefore, InsertPageAfter, DeletePage, EndMove };

/// Shows the home screen, the main menu or one of its submenus as pages of tiles. A tap posts the tile's command to the
/// main window, and a tile's context menu rearranges the home screen.
class CGridMenu : public QWidget, public Window {
 public:
  CGridMenu(CHomeMenu& home, const CommandTable& commands);

  void Create(Window& parent);
  /// The operating mode or the job may have changed.
  void OnMainMenuChanged();
  void ActivateCurrentItem();
  void GoToPage(int page);
  void GoBack();

  [[nodiscard]] QString GetMenuTitle() const;
  [[nodiscard]] unsigned GetHelpId() const;
  [[nodiscard]] const CGridSubMenu& GetShownMenu() const { return m_menus.at(m_shown); }
  /// The picture that repeats under the pages in view, aligned to this window: the home pages and the menus each have
  /// their own, so that the surveyor sees at once which of them is in view.
  [[nodiscard]] QPixmap GetCurrentBackground() const;
  /// The side of one repeat of a background picture.
  static constexpr int kBackgroundTile = 240;
  /// The control id that the tile of an item has while its page is in view.
  [[nodiscard]] static constexpr ControlId ButtonId(int index) { return ControlId{kFirstButton - index}; }

  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  bool OnCommand(const Command& command) override;
  /// Every part of the grid menu (the navigator, the tiles and the free slots) lets this ground show through.
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kFirstButton = 57331;
  // A submenu goes by its position in the main menu.
  static constexpr int kMainMenu = -1;
  static constexpr int kHome = -2;

  /// A command that waits for the surveyor to tap its new slot.
  struct Move {
    ControlId command;
    std::optional<int> source;  ///< None when it comes from a menu.
  };

  [[nodiscard]] CGridSubMenu& Shown() { return m_menus[m_shown]; }
  void ShowMenu(int menu);
  [[nodiscard]] std::vector<MenuItem> GetShownItems() const;
  void RefreshItems();
  void UpdateButton(CGridButton& button, int index);
  void MoveSelection(int columns, int rows);
  void OnButtonActivated(int index);
  void OnGridCommand(int index);
  void OnContextMenu(int index, const QPoint& position);
  void FillContextMenu(Menu& menu, int index) const;
  void EditHome(HomeEdit edit, int index);
  void InsertHomePage(int page);
  void DeleteHomePage(int page);
  void BeginMove(const Move& move);
  void SaveHomeAndShowPage(int page);

  CHomeMenu& m_home;
  const CommandTable& m_commands;
  CGridNavigator m_navigator;
  std::array<CGridButton, kItemsPerPage> m_buttons;
  std::map<int, CGridSubMenu> m_menus;
  int m_shown = kHome;
  HomeMenuMode m_homeMode = CHomeMenu::GetCurrentMode();
  std::optional<Move> m_move;
};

}  // namespace corvane
