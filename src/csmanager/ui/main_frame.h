#pragma once

#include <array>
#include <memory>

#include <QMainWindow>
#include <QSplitter>
#include <QTabBar>

#include "csmanager/editor_document.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

class QLabel;
class QToolBar;

namespace csmanager {

class CVARNUApp;
class CVARNUListView;

/// The two panes side by side; the right one shows only for the kinds that come in groups.
class CSplitterWndEx : public QSplitter {
 public:
  CSplitterWndEx() : QSplitter(Qt::Horizontal) {}
  void ShowRightColumn();
  void HideRightColumn();
  bool IsRightColumnShown() const;
};

/// The five tabs above the panes: each chooses what the two panes list.
class CVARNUTabCtrl : public QTabBar {
 public:
  CVARNUTabCtrl(CVARNUListView& left, CVARNUListView& right);
  /// Selects the tab and gives both panes its lists; a number outside the tabs only hides the right pane.
  void SelectTab(int tab, CSplitterWndEx& splitter);
  CVARNUListView& GetLeftPane() const { return m_Left; }
  CVARNUListView& GetRightPane() const { return m_Right; }

 private:
  CVARNUListView& m_Left;
  CVARNUListView& m_Right;
};

/// The manager's window: menus, tool bar and status line, the tabs and the two record panes. It keeps its place and
/// size in the settings, builds its caption from the document, runs the Edit menu's add commands through the tab
/// and pane they concern, and hands the record commands to the pane that has the focus.
class CMainFrame : public QMainWindow, public Window, public tEditorWindow {
 public:
  CMainFrame(CVARNUApp& app, CVARNUDoc2& document);
  ~CMainFrame() override;

  CVARNUListView& GetLeftPane() const { return *m_Left; }
  CVARNUListView& GetRightPane() const { return *m_Right; }
  CVARNUTabCtrl& GetTabCtrl() const { return *m_Tabs; }
  CSplitterWndEx& GetSplitter() const { return *m_Splitter; }
  CVARNUListView* GetActiveView() const { return m_ActiveView; }
  void SetActiveView(CVARNUListView* view);
  CVARNUDoc2& GetDocument() const { return m_Document; }

  /// The window's place from the settings, the panes at half the width each, and the first tab.
  void RestoreLayout();
  /// The window's place and the panes' widths into the settings, for a program that the surveyor started.
  void SaveLayout();
  /// The Item menu shows the rows' menu; none greys it.
  void SetItemMenu(MenuId menu);
  /// The tool bar's buttons follow the selection.
  void UpdateToolBar();
  /// Enables and disables the frame's, the document's and the application's commands in a menu.
  void UpdateFrameCommands(platform::Menu& menu) const;
  /// Whether a menu entry of the command would be enabled now.
  bool IsCommandEnabled(ControlId command) const;
  /// The caption: program, document title, " * " when changed, "[Read Only]".
  QString UpdateFrameTitleForDocument() const;
  /// Whether the window may close, after asking to save changes.
  bool QueryClose();
  /// Saves to the document's file, or to one the surveyor chooses; false when not saved.
  bool SaveDocument(bool askForName);

  // tEditorWindow
  void UpdateAllViews(const void* sender, tViewHint hint, CVARNURecord* entry) override;
  void SetStatusText(const QString& text) override;
  void UpdateCaption() override;
  void NoteRecentFile(const QString& path) override;
  int GetSelectedTab() const override;
  void SetLeftPaneMode(tListMode mode, bool refill) override;
  void SendToLeftPane(int commandId) override;
  void OnDocumentLoaded() override;
  void FlushClipboard() override;
  void PostFrameCommand(int commandId) override { Window::PostCommand(ControlId{commandId}); }
  void ShowAndActivate() override;
  void HideWindow() override;

  /// The Edit menu's coordinate-system commands name projections as the lists' own commands do.
  static ControlId MapAddCoordinateSystemCommand(ControlId command);
  /// The status line's panes of the Caps, Num and Scroll Lock keys, in that order: each shows its name while its key
  /// is on.
  const std::array<QLabel*, 3>& GetLockPanes() const { return m_LockPanes; }

 protected:
  bool OnCommand(const Command& command) override;
  /// Follows the lock keys as they are pressed, and as the window comes back to the front.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void BuildAccelerators();
  void BuildLockPanes();
  void UpdateLockPanes();
  /// Each entry of the menu sends its command to the window.
  void ConnectItems(const platform::Menu& menu);
  void UpdateMenu(platform::Menu& menu) const;
  void SelectTab(int tab);
  void OnTabChanged(int tab);
  void OnAddToTab(int tab);
  void OnAddDatumTransformation(ControlId command);
  void OnAddCoordinateSystem(ControlId command);
  void OnFileNew();
  void OnFileOpen();
  /// The File menu's entries of the recent files, between Upgrade and Exit, from the profile.
  void ShowRecentFiles();
  void OnOpenRecentFile(int position);
  /// F6 and Shift+F6: the focus goes to the pane that does not have it.
  void FocusOtherPane();
  bool IsFrameCommand(ControlId command) const;

  CVARNUApp& m_App;
  CVARNUDoc2& m_Document;
  CSplitterWndEx* m_Splitter = nullptr;
  CVARNUListView* m_Left = nullptr;
  CVARNUListView* m_Right = nullptr;
  CVARNUTabCtrl* m_Tabs = nullptr;
  CVARNUListView* m_ActiveView = nullptr;
  QToolBar* m_ToolBar = nullptr;
  std::array<QLabel*, 3> m_LockPanes{};
  /// The tool bar's buttons, as items of a menu that is never shown, so that they follow the menus' rules.
  platform::Menu m_ToolBarItems;
  platform::Menu m_MenuBarItems;
  QMenu* m_ItemMenu = nullptr;
  QMenu* m_FileMenu = nullptr;
  QStringList m_RecentFiles;
  std::vector<QAction*> m_RecentFileItems;
  std::unique_ptr<platform::Menu> m_ItemMenuContents;
  MenuId m_ItemMenuId{};
};

}  // namespace csmanager
