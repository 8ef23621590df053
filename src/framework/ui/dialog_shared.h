#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "framework/namespace.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/dialog_result.h"
#include "platform/ui/window.h"

class QEventLoop;

namespace platform {
class Layer;
class PushButton;
}  // namespace platform

namespace framework {

class CDlgToolBar;
class CTumblerEvent;
class DialogFrame;

/// The base of every dialog: a layout (docs/dialogs.md), its data exchange, the keyboard, and the record of whether the
/// surveyor changed anything. One class serves as a screen that fills the main window, as a box over it, and as a page
/// or a compound control inside another dialog. The field program's own screens derive from CDialogCE.
class CDialogCEShared : public QWidget, public Window {
 public:
  /// `owner` is the window that the dialog opens over; by default whatever is in front at the time.
  explicit CDialogCEShared(DialogId layout, Window* owner = nullptr);
  ~CDialogCEShared() override;

  // Running

  /// Shows the dialog and returns when it has ended.
  virtual DialogResult DoModal();
  /// Shows the dialog and returns at once. Until `Close`, it covers what lies below like a modal one.
  bool CreateModeless(DialogId layout);
  /// Makes the window: as a child that the caller puts into a layout or, without a parent, hidden until `ShowDialog`.
  bool Create(DialogId layout, Window* parent);
  /// Makes the window as a child in the place of one of the parent's controls, whose text becomes the window text.
  bool CreateInPlace(ControlId placeholder, Window& parent);
  virtual void ShowDialog();
  void EndDialog(DialogResult result);
  [[nodiscard]] bool HasEnded() const { return m_result.has_value() || !IsWindow(); }
  virtual void Close();
  /// For a long operation under a modeless dialog: lets events run now and then, and says whether it was closed.
  virtual bool PumpAndCheckClosed();
  void PumpDialogMessages();

  // Data

  /// Saves the controls into the members, or loads them; false when a field refused.
  bool UpdateData(bool save = true);
  void LoadControls() { UpdateData(false); }
  /// Saves quietly: stops at the first bad field without a message. With `rewrite`, fields show what they worked out.
  bool UpdateDataWithMode(bool rewrite);
  /// Runs this dialog's exchange as a step of its parent's, which a failure abandons too.
  void ExchangeWithin(CDataExchange& outer);

  [[nodiscard]] bool IsModified();
  void SetModified(bool modified = true) { m_modified = modified; }
  void ClearModified();

  // The tool bar. Choose its buttons in the constructor. A screen without Cancel or OK gets Close.

  void ShowOkCancelButtons();
  void ShowOkButton() { m_showOk = true; }
  void ShowCancelButton();
  void ShowCancelButtonOnly();
  void ShowCloseButton();
  void DisableEscape();
  void ShowSettingsButton() { m_showSettings = true; }
  void ShowStopMeasuringButton() { m_showStopMeasuring = true; }
  void ShowInstrumentSettingsButton() { m_showInstrumentSettings = true; }
  /// No tool bar: the dialog is a box of its contents' size, and its layout brings its own buttons.
  void HideToolBar() { m_toolBarWanted = false; }
  /// Once the window exists; false without a tool bar, or with a full one.
  bool AddToolBarButton(ControlId command, IconId icon, TextId label);
  [[nodiscard]] PushButton* GetToolBarButton(ControlId command) const;

  // Keyboard

  /// Marks the button that Enter presses, and takes the mark from the dialog's others.
  void SetDefaultButton(ControlId id);
  /// The control that has the focus when the dialog opens, in place of the first.
  void SetStartControl(ControlId id) { m_startControl = id; }
  /// Page Up and Page Down go to the focused control and turn no pages.
  void SetPageKeysPassThrough(bool pass = true) { m_pageKeysPassThrough = pass; }
  /// These look into nested dialogs too, and the search for the next one wraps round.
  [[nodiscard]] Window* FindFirstTabStop();
  [[nodiscard]] Window* FindLastTabStop();
  [[nodiscard]] Window* FindNextTabStop(const Window* from, bool forward);
  void SetFocus() override;
  bool PreTranslateMessage(const KeyEvent& key) override;
  void OnClose() override;

  // Identity

  [[nodiscard]] DialogId GetLayoutId() const { return m_layoutId; }
  /// The layout, but none from the start of a modal run on.
  [[nodiscard]] virtual DialogId GetDialogId() const { return m_dialogId; }
  [[nodiscard]] virtual unsigned GetHelpId() const { return m_helpId; }
  void SetHelpId(unsigned id) { m_helpId = id; }
  /// The title. One that is set before the window exists holds over the layout's.
  void SetWindowText(const QString& text) override;
  [[nodiscard]] bool IsChild() const { return GetParent() != nullptr; }

  /// Appends a widget made at run time to the layout's <column> or <row> with that id.
  void AddToBox(ControlId box, QWidget& widget, bool grow = false);

  /// The open screens and boxes, the frontmost last.
  [[nodiscard]] static const std::vector<CDialogCEShared*>& GetDialogStack();
  /// Lets a script stand in for the surveyor: it is called inside every modal run, once the dialog is open.
  static void SetModalDriver(std::function<void(CDialogCEShared&)> driver);

 protected:
  /// Exchanges each field with `DDX_` calls.
  virtual void DoDataExchange(CDataExchange& /*dx*/) {}
  /// The controls exist. Call the base first: it loads them and builds the tool bar.
  virtual void OnInitDialog();
  /// The dialog is on the screen.
  virtual void OnDialogShown() {}
  /// The dialog came to the front, or another opened over it.
  virtual void OnActivateDialog(bool /*active*/) {}
  /// With OK shown: saves the controls and, if they agree, ends the dialog.
  virtual void OnOK();
  virtual void OnCancel();
  virtual Param OnChildRequest(Param /*wParam*/, Param /*lParam*/) { return {}; }
  [[nodiscard]] virtual bool IsTabStop(Window& window) const;
  /// Presses the window if it is a default button that can be pressed.
  virtual bool PressDefaultButton(Window* window);
  /// Whether, as a child, the dialog is a page that scrolls.
  [[nodiscard]] virtual bool IsPage() const { return false; }

  bool OnCommand(const Command& command) override;
  Param WindowProc(const Message& message) override;
  void PostDestroy() override;
  bool focusNextPrevChild(bool next) override;

  /// The second half of `OnInitDialog`, after the controls are loaded.
  void FinishInit();
  /// The window that the dialog would open over now.
  [[nodiscard]] Window* FindOwner() const;
  [[nodiscard]] bool IsEscapeIgnored() const { return m_ignoreEscape; }
  [[nodiscard]] bool ArePageKeysPassedThrough() const { return m_pageKeysPassThrough; }
  [[nodiscard]] DialogFrame* GetFrame() const { return m_frame; }
  [[nodiscard]] CDlgToolBar* GetToolBar() const { return m_toolBar.get(); }
  /// Paints the dialog without waiting for the event loop.
  void PaintNow();

  void SetLogUsage(bool log) { m_logUsage = log; }
  void BeginUsageEvent();
  void EndUsageEvent();
  void SetNoOpenCloseNotice() { m_noOpenCloseNotice = true; }
  void SendOpenCloseNotice();

 private:
  void BindHandlers();
  void BindKeyboardHandlers();
  bool BuildAndInitialise(DialogId layout);
  void BuildToolBar();
  void RunModalLoop();
  void OnOpened();
  void NoteCommand(const Command& command);
  bool PassCommandUp(const Command& command);
  bool AskChildrenModified();

  [[nodiscard]] std::vector<Window*> ReachableWindows() const;
  bool MoveFocus(const Window* from, bool forward);
  bool OnEnterKey(Window* focus, bool backward);
  void AdvanceOnEnter(Window* focus, bool backward);
  bool PressAnyDefaultButton();

  DialogId m_layoutId;
  DialogId m_dialogId;
  unsigned m_helpId;
  WindowHandle m_owner;
  DialogFrame* m_frame = nullptr;
  std::unique_ptr<CDlgToolBar> m_toolBar;
  QPointer<Layer> m_layer;  // Ours to delete, unless the main window goes first.
  QEventLoop* m_loop = nullptr;
  std::optional<DialogResult> m_result;
  std::optional<ControlId> m_startControl;
  CTumblerEvent* m_usageEvent = nullptr;

  bool m_modal = false;
  bool m_closed = false;
  bool m_modified = false;
  bool m_validating = false;
  bool m_validationMode = true;
  bool m_logUsage = true;
  bool m_noOpenCloseNotice = false;
  bool m_pageKeysPassThrough = false;
  bool m_ignoreEscape = false;
  bool m_toolBarWanted = true;
  bool m_showOk = false;
  bool m_showCancel = false;
  bool m_showSettings = false;
  bool m_showStopMeasuring = false;
  bool m_showInstrumentSettings = false;
};

/// Makes `child` in the place of a <field> the first time round, and runs its exchange within the dialog's.
void DDX_Dialog(CDataExchange& dx, ControlId id, CDialogCEShared& child);

[[nodiscard]] bool IsButtonControl(const Window* window);
[[nodiscard]] bool IsEditControl(const Window* window);
[[nodiscard]] bool IsStaticControl(const Window* window);

/// Throws away the key presses and taps that are queued, so that they do not fall on the next screen.
void EatExcessMessages();

}  // namespace framework
