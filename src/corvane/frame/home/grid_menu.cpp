/*
 * Runs the paged tile grid for the home screen, the main menu and its submenus. One fixed set of
 * buttons serves every page: RefreshItems reloads the shown menu, gives each button the item and
 * control id of its place, and focuses the current one. Taps and focus changes come back through
 * OnCommand, which turns the id into an item index; keys arrive through PreTranslateMessage. Edits
 * of the home screen start in a context menu, and a move stays pending in m_move, which is set
 * only while the home screen is shown.
 */
#include "corvane/frame/home/grid_menu.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPaintEvent>
#include <QPainter>

#include "corvane/document/job_document.h"
#include "corvane/frame/command_table.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/menu.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr ControlId kGrid{57127};
constexpr IconId kFreeSlotIcon{21137};
constexpr IconId kTakenSlotIcon{21138};
constexpr IconId kHomeBackground{21139};
constexpr IconId kMenuBackground{21141};
constexpr unsigned kHomeHelpId = 33318;

constexpr TextId kEndMove{3563};
constexpr TextId kAddToHome{6988};
constexpr TextId kMove{6991};
constexpr TextId kRemove{6992};
constexpr TextId kInsertPageBefore{6993};
constexpr TextId kInsertPageAfter{6994};
constexpr TextId kDeletePage{6995};
constexpr TextId kPageIsNotEmpty{6996};
constexpr TextId kMenuCannotGoHome{6999};
constexpr TextId kMainMenuTitle{7004};
constexpr TextId kTapNewPlace{61303};

bool ConfirmPageDeletion() {
  return MessageBoxByIdType(kPageIsNotEmpty, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
}

}  // namespace

CGridMenu::CGridMenu(CHomeMenu& home, const CommandTable& commands) : Window(this), m_home(home), m_commands(commands) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins({});
  column->setSpacing(0);
  column->addWidget(&m_navigator);

  auto* tiles = new QGridLayout;
  column->addLayout(tiles, 1);
  tiles->setContentsMargins(kControlSpacing, kControlSpacing, kControlSpacing, kControlSpacing);
  tiles->setSpacing(kControlSpacing / 2);
  // Cells fill a column before the next one starts, so cell kGridRows is the top of the second
  // column. CGridSubMenu::MoveSelection counts the same way, and the arrow keys depend on the two
  // agreeing.
  for (int cell = 0; cell < kItemsPerPage; ++cell)
    tiles->addWidget(&m_buttons[cell], cell % kGridRows, cell / kGridRows);

  OnClick(CGridNavigator::kHomeButton, [this] { ShowMenu(kHome); });
  OnClick(CGridNavigator::kMainMenuButton, [this] { ShowMenu(kMainMenu); });
  OnSelect(CGridNavigator::kPageSelector, [this](const Command& choice) { GoToPage(choice.row); });
}

void CGridMenu::Create(Window& parent) {
  Attach(parent, kGrid);
  m_navigator.Create(*this);
  for (int cell = 0; cell < kItemsPerPage; ++cell) m_buttons[cell].Attach(*this, ButtonId(cell));
  ShowMenu(kHome);
}

void CGridMenu::OnMainMenuChanged() {
  // A change of mode drops the pending move and the remembered place in every menu. Without one,
  // the places survive and just the items are reloaded.
  if (std::exchange(m_homeMode, CHomeMenu::GetCurrentMode()) != CHomeMenu::GetCurrentMode()) {
    m_move.reset();
    m_menus.clear();
  }
  RefreshItems();
}

void CGridMenu::ShowMenu(int menu) {
  // Going to the home screen keeps a pending move, which BeginMove and page changes rely on; going
  // to any other menu cancels it.
  if (menu != kHome) m_move.reset();
  if (std::exchange(m_shown, menu) != menu) update();
  RefreshItems();
}

QPixmap CGridMenu::GetCurrentBackground() const {
  const QSize tile(kBackgroundTile, kBackgroundTile);
  return framework::LoadBitmapForScreen(m_shown == kHome ? kHomeBackground : kMenuBackground, tile);
}

void CGridMenu::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The texture is anchored at the window's origin and not at the rectangle being repainted, so
  // partial repaints join up with the rest of the pattern.
  painter.fillRect(event->rect(), QBrush(GetCurrentBackground()));
}

std::vector<MenuItem> CGridMenu::GetShownItems() const {
  const CMenuMap& menus = CMenuMap::Instance();
  if (m_shown == kMainMenu) return menus.GetMainMenu();
  if (m_shown != kHome) return menus.GetMainMenu().at(m_shown).items;

  std::vector<MenuItem> items;
  for (const ControlId command : m_home.GetCurrentMenu()) items.push_back(menus.GetCommand(command));
  return items;
}

void CGridMenu::RefreshItems() {
  // The items come first, because a shorter list can reset the current item and with it the page.
  // The focus comes last: focusing a tile sends its control id back to OnButtonActivated, which
  // would select an item of the previous page if the ids were not yet renumbered.
  Shown().SetItems(GetShownItems());
  const int page = Shown().GetCurrentPage();
  for (int cell = 0; cell < kItemsPerPage; ++cell) UpdateButton(m_buttons[cell], page * kItemsPerPage + cell);
  m_navigator.SetState(page, Shown().GetPageCount(), GetMenuTitle(), m_shown > kMainMenu);
  ActivateCurrentItem();
}

void CGridMenu::UpdateButton(CGridButton& button, int index) {
  MenuItem item = Shown().GetItem(index);
  // During a move every slot but the source shows whether it is free or taken. A command that
  // comes from a menu has no source, so the comparison holds for every slot.
  if (m_move && m_move->source != index) item.icon = item.IsEmpty() ? kFreeSlotIcon : kTakenSlotIcon;
  button.SetDlgCtrlID(ButtonId(index));
  button.SetItem(item, m_move || item.IsMenu() || m_commands.Has(item.command));
}

void CGridMenu::ActivateCurrentItem() {
  m_buttons[Shown().GetCurrentItem() % kItemsPerPage].SetFocus();
}

void CGridMenu::GoToPage(int page) {
  Shown().ScrollToPage(page);
  RefreshItems();
}

void CGridMenu::MoveSelection(int columns, int rows) {
  Shown().MoveSelection(columns, rows);
  RefreshItems();
}

void CGridMenu::GoBack() {
  // Escape leads from a submenu to the main menu and from there to the home screen, but from the
  // home screen it opens the main menu.
  ShowMenu(m_shown == kMainMenu ? kHome : kMainMenu);
}

QString CGridMenu::GetMenuTitle() const {
  if (m_move) return LoadResourceString(kTapNewPlace);
  if (m_shown == kHome) {
    const CCorvaneDoc* job = GetJobDocument();
    return RemoveFileExtension(GetFileNameFromPath(job ? job->GetJobFilePath() : QString()));
  }
  if (m_shown == kMainMenu) return LoadResourceString(kMainMenuTitle);
  return CMenuMap::Instance().GetMainMenu().at(m_shown).text;
}

unsigned CGridMenu::GetHelpId() const {
  return m_shown == kHome ? kHomeHelpId : CMenuMap::GetMainMenuItemHelpId(m_shown);
}

bool CGridMenu::PreTranslateMessage(const KeyEvent& key) {
  if (!key.down) return false;
  switch (key.key) {
    case VirtualKey::Left:
      MoveSelection(-1, 0);
      return true;
    case VirtualKey::Right:
      MoveSelection(1, 0);
      return true;
    case VirtualKey::Up:
      MoveSelection(0, -1);
      return true;
    case VirtualKey::Down:
      MoveSelection(0, 1);
      return true;
    case VirtualKey::Tab:
      // Wraps from the last page to the first: with three pages, page 2 gives 3 % 3 = 0. The page
      // count is at least 1, even for an empty menu.
      GoToPage((Shown().GetCurrentPage() + 1) % Shown().GetPageCount());
      return true;
    case VirtualKey::Escape:
      GoBack();
      return true;
    case VirtualKey::Enter:
      OnGridCommand(Shown().GetCurrentItem());
      return true;
    default:
      break;
  }
  // Text that is not a number converts to 0 and leaves the key unhandled. "3" opens the page with
  // index 2; a digit beyond the last page is consumed, but ScrollToPage ignores it.
  const int pageNumber = key.text.toInt();
  if (pageNumber > 0) GoToPage(pageNumber - 1);
  return pageNumber > 0;
}

bool CGridMenu::OnCommand(const Command& command) {
  if (command.code == Notification::Clicked || command.code == Notification::Select)
    PlayFeedbackSound(FeedbackSound::KeyClick);
  const auto* button = dynamic_cast<const CGridButton*>(command.control);
  if (!button) return Window::OnCommand(command);

  // Reverses ButtonId: id 57321 gives 57331 - 57321 = 10, an index into the whole menu and not a
  // cell of the page.
  const int index = kFirstButton - static_cast<int>(command.id);
  if (command.code == Notification::SetFocus) OnButtonActivated(index);
  if (command.code == Notification::Clicked) OnGridCommand(index);
  if (command.code == Notification::ContextMenu) OnContextMenu(index, button->mapToGlobal(button->rect().center()));
  return true;
}

/// The blank tiles after a menu's last item do not keep the focus.
void CGridMenu::OnButtonActivated(int index) {
  // SelectItem clamps the index: in a menu of five items, focus on tile 7 selects item 4, and the
  // focus is sent there. That calls this method again with 4, which now matches, so it ends.
  Shown().SelectItem(index);
  if (Shown().GetCurrentItem() != index) ActivateCurrentItem();
}

void CGridMenu::OnGridCommand(int index) {
  Shown().SelectItem(index);
  const MenuItem item = Shown().GetItem(index);
  // The move is cleared before saving, so that the refresh that follows draws the ordinary icons
  // and title again.
  if (const std::optional<Move> move = std::exchange(m_move, std::nullopt)) {
    m_home.PlaceCommand(index, move->command, move->source);
    SaveHomeAndShowPage(index / kItemsPerPage);
  } else if (item.IsMenu()) {
    ShowMenu(index);
  } else if (m_commands.Has(item.command)) {
    GetTopLevel().PostCommand(item.command);
  } else if (!item.IsEmpty()) {
    // Reached by a command that the table lacks; a tap on an empty slot stays silent.
    PlayFeedbackSound(FeedbackSound::Error);
  }
}

void CGridMenu::OnContextMenu(int index, const QPoint& position) {
  Menu menu;
  FillContextMenu(menu, index);
  if (menu.Items().empty()) return;
  if (const std::optional<ControlId> choice = menu.Choose(position)) EditHome(static_cast<HomeEdit>(*choice), index);
}

void CGridMenu::FillContextMenu(Menu& menu, int index) const {
  const auto offer = [&menu](HomeEdit edit, TextId text) {
    menu.AppendItem(static_cast<ControlId>(edit), LoadResourceString(text));
  };
  // GetShownMenu needs the menu to be in m_menus already, which RefreshItems sees to; unlike
  // Shown(), it cannot create the entry.
  const bool isTaken = !GetShownMenu().GetItem(index).IsEmpty();
  if (m_shown != kHome) {
    if (isTaken) offer(HomeEdit::Add, kAddToHome);
    return;
  }
  // A pending move hides Move and Remove, but pages can still be added or deleted to make room for
  // the command.
  if (isTaken && !m_move) {
    offer(HomeEdit::Move, kMove);
    offer(HomeEdit::Remove, kRemove);
    menu.addSeparator();
  }
  if (m_home.GetPageCount() < CHomeMenu::kMaxPages) {
    offer(HomeEdit::InsertPageBefore, kInsertPageBefore);
    offer(HomeEdit::InsertPageAfter, kInsertPageAfter);
  }
  if (m_home.GetPageCount() > 1) offer(HomeEdit::DeletePage, kDeletePage);
  if (m_move) {
    menu.addSeparator();
    offer(HomeEdit::EndMove, kEndMove);
  }
}

void CGridMenu::EditHome(HomeEdit edit, int index) {
  const MenuItem item = Shown().GetItem(index);
  const int page = index / kItemsPerPage;
  switch (edit) {
    case HomeEdit::Add:
      if (!item.IsMenu()) return BeginMove({item.command, std::nullopt});
      MessageBoxTextType(FormatResourceStringValue(kMenuCannotGoHome, item.text), MessageStyle::Warning);
      return;
    case HomeEdit::Move:
      return BeginMove({item.command, index});
    case HomeEdit::Remove:
      m_home.ClearSlot(index);
      return SaveHomeAndShowPage(page);
    case HomeEdit::InsertPageBefore:
      return InsertHomePage(page);
    case HomeEdit::InsertPageAfter:
      return InsertHomePage(page + 1);
    case HomeEdit::DeletePage:
      return DeleteHomePage(page);
    case HomeEdit::EndMove:
      m_move.reset();
      return RefreshItems();
  }
}

// Pages may come and go during a move, whose source slot then has to follow them.
void CGridMenu::InsertHomePage(int page) {
  if (!m_home.InsertPage(page)) return;
  // Inserting page 1 turns source slot kItemsPerPage + 3 into 2 * kItemsPerPage + 3 and leaves
  // slot 3 alone. An empty source compares less than any number, so it is never dereferenced.
  if (m_move && m_move->source >= page * kItemsPerPage) *m_move->source += kItemsPerPage;
  SaveHomeAndShowPage(page);
}

void CGridMenu::DeleteHomePage(int page) {
  if ((!m_home.IsPageEmpty(page) && !ConfirmPageDeletion()) || !m_home.DeletePage(page)) return;
  if (m_move && m_move->source >= (page + 1) * kItemsPerPage) {
    *m_move->source -= kItemsPerPage;
  } else if (m_move && m_move->source >= page * kItemsPerPage) {
    // The source slot went with its page, but the move goes on as if the command came from a menu.
    m_move->source.reset();
  }
  SaveHomeAndShowPage(0);
}

void CGridMenu::BeginMove(const Move& move) {
  m_move = move;
  ShowMenu(kHome);
}

void CGridMenu::SaveHomeAndShowPage(int page) {
  m_home.Save();
  // The home menu must be shown and reloaded before the page is chosen: GoToPage works on the
  // shown menu, and ScrollToPage would refuse a newly added last page while the old item count
  // stood.
  ShowMenu(kHome);
  GoToPage(page);
}

}  // namespace corvane
