/*
 * Runs the manager's main window around one document: a tab bar over two list panes, with menus,
 * tool bar, keys and status line. A menu item, tool button or shortcut ends up as a command number
 * in OnCommand, which carries it out, passes it to the active pane or leaves it to the base
 * window. UpdateMenu decides by the same division what is enabled. The tab sets the modes of both
 * panes, and adding a record from the menu bar first switches to the right tab and then hands the
 * pane its own command. New, Open, a recent file, a dropped file and closing pass through
 * QueryClose first, so unsaved changes are asked about before the document is replaced.
 */
#include "csmanager/ui/main_frame.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "cscore/entries/group_entries.h"
#include "csmanager/recent_files.h"
#include "csmanager/ui/application.h"
#include "csmanager/ui/export_dialogs.h"
#include "csmanager/ui/group_selection.h"
#include "csmanager/ui/list_view.h"
#include "csmanager/ui/record_data_source.h"
#include "framework/system/main_window.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/system/registry.h"
#include "platform/text/format.h"
#include "platform/ui/icons.h"
#include "platform/ui/keyboard_locks.h"

namespace csmanager {
namespace {

constexpr MenuId kMenuBar{128};
constexpr TextId kDocumentString{128};
constexpr TextId kCoordinateSystemsTab{131};
constexpr TextId kDatumTransformationsTab{132};
constexpr TextId kSitesTab{135};
constexpr TextId kEllipsoidsTab{140};
constexpr TextId kGeoidModelsTab{141};
constexpr TextId kReadOnlySuffix{224};
constexpr TextId kIdleMessage{57345};
// In the order Caps Lock, Num Lock, Scroll Lock, which UpdateLockPanes relies on when it pairs the
// labels with the key states by index.
constexpr std::array kLockPaneTexts{TextId{59137}, TextId{59138}, TextId{59139}};
constexpr TextId kSaveChanges{394};
constexpr TextId kDatabaseFilter{395};
constexpr char kDatabaseExtension[] = "ZCF";

// The tool buttons and the accelerators repeat some of these as plain numbers, for example 57600
// for New, so a number changed here has to be changed there as well.
constexpr ControlId kFileNew{57600};
constexpr ControlId kFileOpen{57601};
constexpr ControlId kFileSave{57603};
constexpr ControlId kFileSaveAs{57604};
constexpr ControlId kAddNewItem{32787};
constexpr ControlId kOptions{32786};
constexpr ControlId kExport{32828};
constexpr ControlId kUpgrade{32823};
constexpr ControlId kExit{57665};
constexpr ControlId kAbout{57664};
constexpr ControlId kAddEllipsoid{32829};
constexpr ControlId kAddSite{32856};
constexpr ControlId kAddGeoidModel{32835};
constexpr ControlId kAddZoneGroup{32836};

// Counted over the menu bar's submenus alone, from 0, as BuildMenus counts them; a submenu put in
// front of the Item menu shifts this number.
constexpr int kItemMenuPosition = 3;
constexpr int kFileMenuPosition = 0;
/// The commands of the File menu's recent files, one after another.
constexpr int kFirstRecentFile = 57616;
constexpr int kNextPane = 57680;
constexpr int kPreviousPane = 57681;
// These indexes follow the order in which the CVARNUTabCtrl constructor adds its texts; the two
// have to be changed together.
constexpr int kCoordinateSystemsTabIndex = 0;
constexpr int kSitesTabIndex = 1;
constexpr int kDatumTransformationsTabIndex = 2;
constexpr int kEllipsoidsTabIndex = 3;
constexpr int kGeoidModelsTabIndex = 4;
constexpr int kMinimumColumnWidth = 10;
/// A new group with a first transformation is the Edit menu's command plus this; one in a chosen group, less the
/// other.
constexpr int kNewGroupOffset = 32;
// Taking 32831 as the Edit menu's command, a new group gives 32831 + 32 = 32863 and a chosen group
// gives 32831 - 49 = 32782.
constexpr int kInGroupOffset = 49;

constexpr char kSettingsKey[] = "Software\\Morwick\\VARNU\\Settings";
constexpr char kWindowPosValue[] = "Window Pos";
constexpr char kColumnWidthsValue[] = "Column Widths";
constexpr int kPlacementLength = 44;
constexpr int kShowNormal = 1;
constexpr int kShowMinimised = 2;
constexpr int kShowMaximised = 3;

// A null glyph makes the entry a separator, and its command and tip are then not looked at.
struct tToolButton {
  int m_Command;
  const char* m_Glyph;
  const char* m_Tip;
};

constexpr tToolButton kToolButtons[] = {
    {57600, "note_add", "New"},    {57601, "folder_open", "Open"},  {57603, "save", "Save"},
    {0, nullptr, nullptr},         {57634, "content_copy", "Copy"}, {57637, "content_paste", "Paste"},
    {0, nullptr, nullptr},         {32778, "delete", "Delete"},     {32771, "info", "Properties"},
    {32777, "refresh", "Refresh"},
};

// The resource holds several texts separated by line feeds; the first of them is the title.
QString ApplicationTitle() {
  return platform::LoadResource(kDocumentString).section('\n', 0, 0);
}

}  // namespace

// The three column methods ask isHidden, not isVisible: it tells of the pane's own state and does
// not turn true merely because the whole window is out of sight. With fewer than two panes they do
// nothing, or answer false.
void CSplitterWndEx::ShowRightColumn() {
  if (count() > 1 && widget(1)->isHidden()) widget(1)->show();
}

void CSplitterWndEx::HideRightColumn() {
  if (count() > 1 && !widget(1)->isHidden()) widget(1)->hide();
}

bool CSplitterWndEx::IsRightColumnShown() const {
  return count() > 1 && !widget(1)->isHidden();
}

// The lists are kept by reference and have to live as long as the tab bar is used. Adding the
// first tab already makes it current, but the frame is not connected yet, so no list is filled
// here.
CVARNUTabCtrl::CVARNUTabCtrl(CVARNUListView& left, CVARNUListView& right) : m_Left(left), m_Right(right) {
  for (const TextId text :
       {kCoordinateSystemsTab, kSitesTab, kDatumTransformationsTab, kEllipsoidsTab, kGeoidModelsTab}) {
    addTab(platform::LoadResource(text));
  }
  setExpanding(false);
}

// Makes the tab current and fills both lists for it. It fills them even when the tab is current
// already, which OnTabChanged and OnDocumentLoaded depend on. The blocker keeps setCurrentIndex
// from emitting currentChanged, which would come back here through OnTabChanged and fill the lists
// twice; a caller that wants the Item menu or the tool bar brought up to date has to do that
// itself.
void CVARNUTabCtrl::SelectTab(int tab, CSplitterWndEx& splitter) {
  if (tab != currentIndex() && tab >= 0 && tab < count()) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(tab);
  }
  // An index outside the tabs, such as the -1 of a tab bar without a current tab, leaves the lists
  // as they are and just hides the right column.
  if (tab < 0 || tab >= kTabCount) {
    splitter.HideRightColumn();
    return;
  }
  const tListMode right = RightModeOfTab(tab);
  if (right != tListMode::Nothing) {
    // The member pane first, so that the group pane's first selection fills it.
    m_Right.SetListMode(right, nullptr);
    m_Left.SetListMode(LeftModeOfTab(tab), nullptr);
    splitter.ShowRightColumn();
  } else {
    m_Left.SetListMode(LeftModeOfTab(tab), nullptr);
    // The right pane is emptied as well as hidden, so that it does not go on holding a group of
    // the tab shown before.
    m_Right.SetListMode(tListMode::Nothing, nullptr);
    splitter.HideRightColumn();
  }
}

// The order matters: the handle is asked for after Attach, the panes exist before the tab bar that
// refers to them, and the active pane is set before menus and tool bar, whose state depends on it.
// The lists are still empty at the end; RestoreLayout or OnDocumentLoaded fills them by choosing a
// tab.
CMainFrame::CMainFrame(CVARNUApp& app, CVARNUDoc2& document) : Window(this), m_App(app), m_Document(document) {
  Attach();
  framework::SetMainWindow(GetHandle());
  m_Splitter = new CSplitterWndEx;
  m_Left = new CVARNUListView(document, this);
  m_Right = new CVARNUListView(document, this);
  m_Left->Attach(*this, ControlId{59648});
  m_Right->Attach(*this, ControlId{59649});
  m_Splitter->addWidget(m_Left);
  m_Splitter->addWidget(m_Right);
  m_Splitter->setChildrenCollapsible(false);
  m_Tabs = new CVARNUTabCtrl(*m_Left, *m_Right);
  auto* client = new QWidget;
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_Tabs);
  layout->addWidget(m_Splitter, 1);
  setCentralWidget(client);
  // Connected after the tabs were added, so this hears of later changes of tab, not of the one
  // made while the tab bar was being built.
  QObject::connect(m_Tabs, &QTabBar::currentChanged, m_Tabs, [this](int tab) { OnTabChanged(tab); });
  m_ActiveView = m_Left;
  BuildMenus();
  BuildToolBar();
  BuildAccelerators();
  statusBar()->showMessage(platform::LoadResource(kIdleMessage));
  BuildLockPanes();
  resize(900, 700);
  UpdateCaption();
}

// The clipboard and the document's link to the window are settled first, while the panes still
// exist. Both steps use the document, which therefore has to outlive the frame.
CMainFrame::~CMainFrame() {
  csmanager::FlushClipboard(m_Document);
  framework::SetMainWindow(WindowHandle::None);
  m_Document.SetWindow(nullptr);
  // The panes go with their widgets while they are still the frame's children; a window that lets go of its
  // children would leave them without a parent.
  delete takeCentralWidget();
}

// Moves the submenus of the menu resource into the window's menu bar and remembers the File and
// Item menus by their position. Actions without a submenu are skipped and not counted. The Item
// menu stays disabled until a pane supplies its contents through SetItemMenu.
void CMainFrame::BuildMenus() {
  m_MenuBarItems.LoadMenu(kMenuBar);
  int position = 0;
  for (QAction* action : m_MenuBarItems.actions()) {
    auto* submenu = dynamic_cast<platform::Menu*>(action->menu());
    if (!submenu) continue;
    if (position == kItemMenuPosition) {
      m_ItemMenu = submenu;
    }
    if (position == kFileMenuPosition) m_FileMenu = submenu;
    menuBar()->addMenu(submenu);
    // States are worked out each time a menu is about to open, so a change of selection or
    // document need not touch the menus.
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, [this, submenu] { UpdateMenu(*submenu); });
    ++position;
  }
  ConnectItems(m_MenuBarItems);
  SetItemMenu(MenuId{});
  ShowRecentFiles();
}

// Takes the old items out, reads the list again and puts the new ones in. The separator is kept
// among the items, so it goes with them and an empty list leaves no stray line in the menu.
void CMainFrame::ShowRecentFiles() {
  if (!m_FileMenu) return;
  for (QAction* item : m_RecentFileItems) {
    m_FileMenu->removeAction(item);
    // Deleted later because this can run while one of these very items is being triggered: a
    // recent file that fails to open gets here from OnOpenRecentFile.
    item->deleteLater();
  }
  m_RecentFileItems.clear();
  m_RecentFiles = tRecentFileList::Load();
  if (m_RecentFiles.isEmpty()) return;
  // Above the separator that stands before Exit.
  const QList<QAction*> items = m_FileMenu->actions();
  // Items without data carry no command number, so they are ruled out as well as compared.
  const auto exit = std::ranges::find_if(
      items, [](const QAction* item) { return platform::Menu::CommandOf(*item) == kExit && item->data().isValid(); });
  // The item before Exit is the separator. If Exit is missing or stands first, the null makes Qt
  // append the recent files at the end of the menu.
  QAction* before = exit == items.end() || exit == items.begin() ? nullptr : *std::prev(exit);
  m_RecentFileItems.push_back(m_FileMenu->insertSeparator(before));
  for (int position = 0; position < m_RecentFiles.size(); ++position) {
    auto* item = new QAction(
        QStringLiteral("%1 %2").arg(position + 1).arg(QDir::toNativeSeparators(m_RecentFiles[position])), m_FileMenu);
    // The command encodes the place in m_RecentFiles: the item labelled 2 has position 1 and
    // command 57617, and OnCommand subtracts 57616 to get 1 back. Items and list therefore have to
    // be renewed together, as they are here.
    const ControlId command{kFirstRecentFile + position};
    item->setData(static_cast<int>(command));
    m_FileMenu->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, item, [this, command] { SendCommand(command); });
    m_RecentFileItems.push_back(item);
  }
}

void CMainFrame::FocusOtherPane() {
  // With two panes the next and the previous are the same; a hidden one is passed over.
  CVARNUListView* other = m_ActiveView == m_Left ? m_Right : m_Left;
  if (!other->isVisible()) return;
  other->setFocus();
  SetActiveView(other);
}

void CMainFrame::NoteRecentFile(const QString& path) {
  // A profile that cannot be written loses only the list.
  (void)tRecentFileList::Add(path);
  ShowRecentFiles();
}

void CMainFrame::OnOpenRecentFile(int position) {
  // The range is tested before QueryClose, so a number with no file behind it does not raise the
  // question about unsaved changes.
  if (position < 0 || position >= m_RecentFiles.size() || !QueryClose()) return;
  // A copy, since ShowRecentFiles replaces m_RecentFiles and the name is still needed for Remove
  // when opening fails.
  const QString file = m_RecentFiles[position];
  // The document says why the file would not open; then it is no longer offered.
  if (m_Document.OnOpenDocument(file)) return;
  // A profile that cannot be written keeps offering the file, which then fails again with its reason.
  (void)tRecentFileList::Remove(file);
  ShowRecentFiles();
}

// The item itself is the connection's context, so the connection ends when the item is deleted, as
// happens whenever the Item menu's contents are replaced.
void CMainFrame::ConnectItems(const platform::Menu& menu) {
  for (QAction* item : menu.Items()) {
    QObject::connect(item, &QAction::triggered, item,
                     [this, command = platform::Menu::CommandOf(*item)] { SendCommand(command); });
  }
}

// The shortcuts are separate from the menu items, whose states may be stale until their menu
// opens. So each key press asks IsCommandEnabled at that moment, and a disabled command is dropped
// silently.
void CMainFrame::BuildAccelerators() {
  struct tAccelerator {
    QKeySequence m_Keys;
    int m_Command;
  };
  const tAccelerator accelerators[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_N), 57600},
      {QKeySequence(Qt::CTRL | Qt::Key_O), 57601},
      {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
      {QKeySequence(Qt::CTRL | Qt::Key_C), 57634},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), 57634},
      {QKeySequence(Qt::CTRL | Qt::Key_V), 57637},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 57637},
      {QKeySequence(Qt::Key_Delete), 32778},
      {QKeySequence(Qt::Key_F5), 32777},
      {QKeySequence(Qt::Key_F6), kNextPane},
      {QKeySequence(Qt::SHIFT | Qt::Key_F6), kPreviousPane},
  };
  for (const tAccelerator& accelerator : accelerators) {
    auto* shortcut = new QShortcut(accelerator.m_Keys, this);
    QObject::connect(shortcut, &QShortcut::activated, this, [this, command = ControlId{accelerator.m_Command}] {
      // Keys typed into a dialog are the dialog's.
      if (!framework::CDialogCEShared::GetDialogStack().empty()) return;
      if (IsCommandEnabled(command)) SendCommand(command);
    });
  }
}

// Puts the command into a menu of one item that is not shown, lets UpdateMenu treat it like any
// other and reads the result. Keys and menus thus follow one set of rules.
bool CMainFrame::IsCommandEnabled(ControlId command) const {
  platform::Menu probe;
  QAction& item = probe.AppendItem(command, QString());
  UpdateMenu(probe);
  return item.isEnabled();
}

// The buttons' actions are kept in m_ToolBarItems, a menu that serves as their holder, so that
// UpdateToolBar can pass them through the same UpdateMenu as the real menus.
void CMainFrame::BuildToolBar() {
  m_ToolBar = addToolBar(QString());
  m_ToolBar->setMovable(false);
  for (const tToolButton& button : kToolButtons) {
    if (!button.m_Glyph) {
      m_ToolBar->addSeparator();
      continue;
    }
    QAction& item =
        m_ToolBarItems.AppendItem(ControlId{button.m_Command}, button.m_Tip, platform::GlyphIcon(button.m_Glyph));
    item.setToolTip(button.m_Tip);
    m_ToolBar->addAction(&item);
    QObject::connect(&item, &QAction::triggered, m_ToolBar,
                     [this, command = ControlId{button.m_Command}] { SendCommand(command); });
  }
}

void CMainFrame::SetItemMenu(MenuId menu) {
  if (!m_ItemMenu) return;
  // The panes ask again whenever they get the focus back, which they do as the menu closes, while the entry that
  // was chosen is still being carried out: the same menu stays, and a replaced one goes once that is done.
  if (menu && m_ItemMenuContents && menu == m_ItemMenuId) {
    m_ItemMenu->menuAction()->setEnabled(true);
    return;
  }
  m_ItemMenu->clear();
  if (m_ItemMenuContents) m_ItemMenuContents.release()->deleteLater();
  m_ItemMenuId = menu;
  if (!menu) {
    m_ItemMenu->menuAction()->setEnabled(false);
    return;
  }
  m_ItemMenuContents = std::make_unique<platform::Menu>(menu);
  ConnectItems(*m_ItemMenuContents);
  // The actions are shown in the Item menu but still belong to m_ItemMenuContents. That is why
  // clear() above takes them out without deleting them, and why the contents have to be kept for
  // as long as they are shown.
  for (QAction* item : m_ItemMenuContents->actions()) m_ItemMenu->addAction(item);
  m_ItemMenu->menuAction()->setEnabled(true);
}

// A null view is ignored, so the pane that was active last goes on receiving the commands.
void CMainFrame::SetActiveView(CVARNUListView* view) {
  if (view) m_ActiveView = view;
}

// Names the commands that the frame carries itself, whichever pane is active. It has to agree with
// the branches of OnCommand: a command handled there but missing here is shown disabled unless the
// active pane carries it.
bool CMainFrame::IsFrameCommand(ControlId command) const {
  const int id = static_cast<int>(command);
  const bool recentFile = id >= kFirstRecentFile && id < kFirstRecentFile + tRecentFileList::kSize;
  return recentFile || id == kNextPane || id == kPreviousPane || command == kFileNew || command == kFileOpen ||
         command == kFileSave || command == kFileSaveAs || command == kOptions || command == kAbout ||
         command == kExit || command == kUpgrade || command == kExport || command == kAddEllipsoid ||
         command == kAddSite || command == kAddGeoidModel || command == kAddZoneGroup || (id >= 32831 && id <= 32834) ||
         (id >= 32838 && id <= 32855) || (id >= 32867 && id <= 32869) || id == 32873;
}

// Runs after the pane has set its states, so for the frame's own commands the frame has the last
// word. All are enabled first; then the document decides about Save and Upgrade, and may give Exit
// another text.
void CMainFrame::UpdateFrameCommands(platform::Menu& menu) const {
  for (QAction* item : menu.Items()) {
    const ControlId command = platform::Menu::CommandOf(*item);
    if (!IsFrameCommand(command)) continue;
    item->setEnabled(true);
  }
  menu.EnableItem(kFileSave, m_Document.OnUpdateFileSave());
  menu.EnableItem(kUpgrade, m_Document.OnUpdateFileUpgrade());
  if (const QString exit = m_Document.OnUpdateAppExit(); !exit.isEmpty()) menu.SetItemText(kExit, exit);
}

// Works in three steps: an item is enabled if the frame or the active pane carries its command,
// then the pane refines its own, then the frame sets its own. The first step has to come first,
// since it overwrites the state of every item.
void CMainFrame::UpdateMenu(platform::Menu& menu) const {
  for (QAction* item : menu.Items()) {
    const ControlId command = platform::Menu::CommandOf(*item);
    const bool carried = IsFrameCommand(command) || (m_ActiveView && m_ActiveView->CarriesCommand(command));
    item->setEnabled(carried);
  }
  if (m_ActiveView) m_ActiveView->UpdateMenu(menu);
  UpdateFrameCommands(menu);
}

void CMainFrame::UpdateToolBar() {
  UpdateMenu(m_ToolBarItems);
}

// Returns true for what the frame did, even if the surveyor cancelled a dialog on the way;
// otherwise the answer is that of the pane or the base window. Frame commands are tested before
// the pane is asked, so they win if both carry a number.
bool CMainFrame::OnCommand(const Command& command) {
  const ControlId id = command.id;
  const int number = static_cast<int>(id);
  if (id == kFileNew) {
    OnFileNew();
  } else if (id == kFileOpen) {
    OnFileOpen();
  } else if (number == kNextPane || number == kPreviousPane) {
    FocusOtherPane();
  } else if (number >= kFirstRecentFile && number < kFirstRecentFile + tRecentFileList::kSize) {
    OnOpenRecentFile(number - kFirstRecentFile);
  } else if (id == kFileSave) {
    // The document tells the surveyor why a save failed.
    if (m_Document.OnUpdateFileSave()) (void)SaveDocument(false);
  } else if (id == kFileSaveAs) {
    // The document tells the surveyor why a save failed.
    (void)SaveDocument(true);
  } else if (id == kExit) {
    // Goes through closeEvent, so Exit asks the same questions as closing the window by its frame.
    close();
  } else if (id == kExport) {
    csmanager::OnFileExport(*this);
  } else if (id == kOptions) {
    m_App.OnToolsOptions();
  } else if (id == kAbout) {
    m_App.OnAppAbout();
  } else if (id == kUpgrade) {
    if (m_Document.OnUpdateFileUpgrade()) m_Document.OnFileUpgrade();
  } else if (id == kAddEllipsoid) {
    OnAddToTab(kEllipsoidsTabIndex);
  } else if (id == kAddSite) {
    OnAddToTab(kSitesTabIndex);
  } else if (id == kAddGeoidModel) {
    OnAddToTab(kGeoidModelsTabIndex);
  } else if (id == kAddZoneGroup) {
    OnAddToTab(kCoordinateSystemsTabIndex);
  } else if (number >= 32831 && number <= 32834) {
    OnAddDatumTransformation(id);
  } else if ((number >= 32838 && number <= 32855) || (number >= 32867 && number <= 32869) || number == 32873) {
    OnAddCoordinateSystem(id);
  } else if (m_ActiveView && m_ActiveView->CarriesCommand(id)) {
    // Returns the pane's own answer directly, without the tool bar update that follows the frame's
    // commands below.
    return m_ActiveView->HandleCommand(command);
  } else {
    return Window::OnCommand(command);
  }
  UpdateToolBar();
  return true;
}

void CMainFrame::SelectTab(int tab) {
  m_Tabs->SelectTab(tab, *m_Splitter);
}

// The tab is current already when this is called, so SelectTab just fills the lists. The left pane
// becomes active because the right one may now be hidden, and a hidden pane should not receive
// commands.
void CMainFrame::OnTabChanged(int tab) {
  SelectTab(tab);
  m_ActiveView = m_Left;
  m_Left->UpdateItemMenu();
  UpdateToolBar();
}

// One and the same command adds an ellipsoid, a site, a geoid model or a zone group; the mode of
// the left list tells which. The tab therefore has to be chosen before the command is sent.
void CMainFrame::OnAddToTab(int tab) {
  SelectTab(tab);
  m_ActiveView = m_Left;
  (void)m_Left->HandleCommand(Command{kAddNewItem});
}

// The command has to lie between 32831 and 32834, as OnCommand ensures, since it indexes kKinds
// directly: 32833 gives index 2, a multiple regression. The left list then receives 32865 for a
// new group or 32784 for a chosen one. Cancelling the dialog leaves the tab as it was.
void CMainFrame::OnAddDatumTransformation(ControlId command) {
  const int number = static_cast<int>(command);
  constexpr tEntryKind kKinds[] = {tEntryKind::Molodensky, tEntryKind::SevenParameter, tEntryKind::MultipleRegression,
                                   tEntryKind::DatumGrid};
  CSelectDatumGroup dialog(m_Document, kKinds[number - 32831], this);
  if (dialog.DoModal() != framework::DialogResult::Ok) return;
  SelectTab(kDatumTransformationsTabIndex);
  m_ActiveView = m_Left;
  ControlId listCommand{number + kNewGroupOffset};
  if (!dialog.GetCreateNew()) {
    // The command carries no group name, so the group has to be the selected row before the
    // command is sent. The old selection is cleared so that no other group stays selected with it.
    m_Left->SelectItemByName(dialog.GetGroupName(), true);
    listCommand = ControlId{number - kInGroupOffset};
  }
  (void)m_Left->HandleCommand(Command{listCommand});
}

// Translates the menu bar's command into the one the member list knows, for example 32838 into
// 32797. A table is needed because the distance is not constant: it is 41 for 32853, 42 for 32855,
// 53 for 32867 and 1 for 32873. A number without an entry comes back unchanged.
ControlId CMainFrame::MapAddCoordinateSystemCommand(ControlId command) {
  static const std::map<int, int> kListCommands = {
      {32838, 32797}, {32839, 32798}, {32840, 32799}, {32841, 32800}, {32842, 32801}, {32843, 32802}, {32844, 32803},
      {32845, 32804}, {32846, 32805}, {32847, 32806}, {32848, 32807}, {32849, 32808}, {32850, 32809}, {32851, 32810},
      {32852, 32811}, {32853, 32812}, {32855, 32813}, {32867, 32814}, {32868, 32815}, {32869, 32816}, {32873, 32872},
  };
  const auto found = kListCommands.find(static_cast<int>(command));
  return found == kListCommands.end() ? command : ControlId{found->second};
}

// Selecting the group in the left pane is what gives the right pane its group, so it has to happen
// before the right pane is sent the command that adds the member.
void CMainFrame::OnAddCoordinateSystem(ControlId command) {
  CSelectZoneGroup dialog(m_Document, this);
  if (dialog.DoModal() != framework::DialogResult::Ok) return;
  SelectTab(kCoordinateSystemsTabIndex);
  m_Left->SelectItemByName(dialog.GetGroupName(), true);
  m_ActiveView = m_Right;
  (void)m_Right->HandleCommand(Command{MapAddCoordinateSystemCommand(command)});
}

// Asks about unsaved changes; true means that the caller may go on and replace or close the
// document. After Yes the result is that of the save, so a cancelled file chooser or a failed save
// stops the caller too. Any answer but Yes and No counts as Cancel.
bool CMainFrame::QueryClose() {
  if (!m_Document.IsModified()) return true;
  const QString question = Format(platform::LoadResource(kSaveChanges), m_Document.GetTitle());
  switch (framework::MessageBoxTextType(question,
                                        framework::MessageStyle::YesNoCancel | framework::MessageStyle::Warning)) {
    case framework::DialogResult::Yes:
      return SaveDocument(false);
    case framework::DialogResult::No:
      return true;
    default:
      return false;
  }
}

// Asks for a name on request, when the document has no path yet, or when it is read-only and
// cannot go back to its own file. Returns false if the chooser is cancelled or the document could
// not be saved.
bool CMainFrame::SaveDocument(bool askForName) {
  QString path = m_Document.GetPathName();
  if (askForName || path.isEmpty() || m_Document.IsReadOnly()) {
    framework::CFileDialogCE chooser(false, kDatabaseExtension, QFileInfo(path).fileName(),
                                     framework::FileDialogFlags::AskBeforeOverwriting,
                                     platform::LoadResource(kDatabaseFilter));
    if (chooser.DoModal() != framework::DialogResult::Ok) return false;
    path = chooser.GetPathName();
  }
  return m_Document.OnSaveDocument(path);
}

void CMainFrame::OnFileNew() {
  if (QueryClose()) (void)m_Document.OnNewDocument();
}

// The unsaved changes are settled before the chooser appears; cancelling the chooser afterwards
// keeps the present document open.
void CMainFrame::OnFileOpen() {
  if (!QueryClose()) return;
  framework::CFileDialogCE chooser(true, kDatabaseExtension, {}, framework::FileDialogFlags::FileMustExist,
                                   platform::LoadResource(kDatabaseFilter));
  // The document says why the file would not open, as for a recent file.
  if (chooser.DoModal() == framework::DialogResult::Ok) (void)m_Document.OnOpenDocument(chooser.GetPathName());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag with addresses is let in here; whether the first of them is a local file is checked
  // on the drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // A file dropped on the window opens as File Open would open it.
  const QList<QUrl> files = event->mimeData()->urls();
  // The first file alone decides and is opened; any further ones dropped with it are ignored.
  if (files.isEmpty() || !files.front().isLocalFile()) return;
  event->acceptProposedAction();
  // The document says why the file would not open, as for a recent file.
  if (QueryClose()) (void)m_Document.OnOpenDocument(files.front().toLocalFile());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!QueryClose()) {
    event->ignore();
    return;
  }
  // Asked after QueryClose, so that a remote edit also settles its unsaved changes before the
  // window disappears. The layout is saved just for a close that goes through.
  if (!m_Document.CanCloseFrame()) {
    // A remote edit ends with the window out of sight.
    event->ignore();
    m_App.OnRemoteEditEnded();
    return;
  }
  SaveLayout();
  event->accept();
}

// Writes the tab with the column widths, and the window's placement as eleven numbers that
// RestoreLayout reads back by position. Nothing is written unless the program was started as an
// editor.
void CMainFrame::SaveLayout() {
  if (!m_App.IsStartedAsEditor()) return;
  const int tab = GetSelectedTab();
  // A hidden pane has no width of its own, so the right column is shown and the splitter laid out
  // at once before the sizes are read.
  m_Splitter->ShowRightColumn();
  m_Splitter->refresh();
  const QList<int> widths = m_Splitter->sizes();
  const int left = widths.value(0);
  const int right = widths.value(1);
  auto& registry = platform::Registry::User();
  platform::Registry::Batch batch(registry);
  (void)registry.Set(
      kSettingsKey, kColumnWidthsValue,
      QString("%1,%2,%3,%4,%5").arg(tab).arg(left).arg(kMinimumColumnWidth).arg(right).arg(kMinimumColumnWidth));
  // The normal geometry is that of the window when not maximised, so a maximised window keeps the
  // size it will return to. QRect's right and bottom lie inside the rectangle: with left 100 and
  // width 900, right() is 999 and 1000 is stored; RestoreLayout takes the 1 off again.
  const QRect normal = normalGeometry();
  // Maximised is tested first, because a minimised window can be both, and it then reopens
  // maximised.
  const int show = isMaximized() ? kShowMaximised : isMinimized() ? kShowMinimised : kShowNormal;
  (void)registry.Set(kSettingsKey, kWindowPosValue,
                     QString("%1,0,%2,-1,-1,-1,-1,%3,%4,%5,%6")
                         .arg(kPlacementLength)
                         .arg(show)
                         .arg(normal.left())
                         .arg(normal.top())
                         .arg(normal.right() + 1)
                         .arg(normal.bottom() + 1));
  // The layout is remembered for convenience only; one that cannot be saved gives the default at the next start.
  (void)batch.Commit();
}

// Places 7 to 10 of the saved numbers hold left, top, right and bottom, and place 2 the show
// state. Any show state but maximised, minimised included, leaves the window to open at its normal
// size.
void CMainFrame::RestoreLayout() {
  constexpr int kPlacementNumbers = 11;
  const QString placement = platform::Registry::User().GetText(kSettingsKey, kWindowPosValue).value_or(QString());
  const QStringList numbers = placement.split(',');
  std::vector<int> values;
  for (const QString& number : numbers) {
    bool ok = false;
    values.push_back(number.trimmed().toInt(&ok));
    // One part that is not a number discards the whole placement, and the window keeps the size it
    // has. A missing value takes the same way, since splitting an empty text gives one empty part.
    if (!ok) values.clear();
    if (values.empty()) break;
  }
  if (!placement.isEmpty() && values.size() == kPlacementNumbers) {
    setGeometry(QRect(QPoint(values[7], values[8]), QPoint(values[9] - 1, values[10] - 1)));
    if (values[2] == kShowMaximised) showMaximized();
  }
  // Both panes start equally wide, for example 450 each for a splitter of 900, and never below the
  // minimum even if the splitter has no width yet.
  const int half = std::max(kMinimumColumnWidth, m_Splitter->width() / 2);
  m_Splitter->setSizes({half, half});
  SelectTab(0);
}

QString CMainFrame::UpdateFrameTitleForDocument() const {
  QString caption = ApplicationTitle() + " - " + m_Document.GetTitle();
  if (m_Document.IsModified()) caption += " * ";
  if (m_Document.IsReadOnly()) caption += platform::LoadResource(kReadOnlySuffix);
  return caption;
}

void CMainFrame::UpdateCaption() {
  const QString caption = UpdateFrameTitleForDocument();
  if (windowTitle() != caption) setWindowTitle(caption);
}

// The view that made the change passes itself as sender and is left out; a null sender reaches
// both. The comparison is by address, so the sender has to be passed as the list view itself, not
// as a pointer to some other object.
void CMainFrame::UpdateAllViews(const void* sender, tViewHint hint, CVARNURecord* entry) {
  for (CVARNUListView* view : {m_Left, m_Right}) {
    if (view != sender) view->OnUpdate(hint, entry);
  }
}

void CMainFrame::BuildLockPanes() {
  for (std::size_t pane = 0; pane < m_LockPanes.size(); ++pane) {
    auto* label = new QLabel;
    const QString text = platform::LoadResource(kLockPaneTexts[pane]);
    // The accessible name also stores the text: UpdateLockPanes blanks the label when the key is
    // off and takes the text from here when it is on.
    label->setAccessibleName(text);
    // As wide as its name, so that the line does not move as keys go on and off.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + label->fontMetrics().averageCharWidth());
    label->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(label);
    m_LockPanes[pane] = label;
  }
  // Installed on the application because key events go to whatever widget has the focus, not to
  // the frame. It comes after the loop, since from here on an event can call UpdateLockPanes,
  // which needs all the labels.
  qApp->installEventFilter(this);
  UpdateLockPanes();
}

// If the key states cannot be read, the default states are shown. The order of the array has to
// match kLockPaneTexts.
void CMainFrame::UpdateLockPanes() {
  const platform::KeyboardLocks locks = platform::ReadKeyboardLocks().value_or(platform::KeyboardLocks{});
  const std::array on{locks.capsLock, locks.numLock, locks.scrollLock};
  for (std::size_t pane = 0; pane < m_LockPanes.size(); ++pane) {
    m_LockPanes[pane]->setText(on[pane] ? m_LockPanes[pane]->accessibleName() : QString());
  }
}

// The states are read on key release, and again when a window is activated, since the keys may
// have been pressed while another program had the focus. Events are just watched and go on to the
// base class.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyRelease || type == QEvent::WindowActivate) UpdateLockPanes();
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::SetStatusText(const QString& text) {
  statusBar()->showMessage(text.isEmpty() ? platform::LoadResource(kIdleMessage) : text);
}

int CMainFrame::GetSelectedTab() const {
  return m_Tabs->currentIndex();
}

// Without refill, a pane already in that mode is left alone and keeps its rows and selection;
// otherwise it is filled anew without a group.
void CMainFrame::SetLeftPaneMode(tListMode mode, bool refill) {
  if (refill || mode != m_Left->GetListMode()) m_Left->SetListMode(mode, nullptr);
}

void CMainFrame::SendToLeftPane(int commandId) {
  (void)m_Left->HandleCommand(Command{ControlId{commandId}});
}

// Choosing the current tab again fills the lists from the new document. The index is raised to 0
// when no tab is current, because SelectTab would fill nothing for -1.
void CMainFrame::OnDocumentLoaded() {
  SelectTab(std::max(0, GetSelectedTab()));
  m_Left->UpdateItemMenu();
  UpdateToolBar();
}

void CMainFrame::FlushClipboard() {
  csmanager::FlushClipboard(m_Document);
}

void CMainFrame::ShowAndActivate() {
  show();
  raise();
  activateWindow();
}

void CMainFrame::HideWindow() {
  hide();
}

}  // namespace csmanager
