#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/resource_ids.h"
#include "platform/system/messages.h"
#include "platform/ui/command.h"
#include "platform/ui/handler.h"
#include "platform/ui/keys.h"

class QWidget;

namespace platform {

struct LayoutNode;

enum class WindowKind { Other, Static, Button, CheckBox, RadioButton, Edit, ComboBox, ListBox, Dialog };

/// The half of a control or dialog that Qt lacks: a control id, a parent and children in layout order
/// (whatever widgets lie between them), commands, messages and timers. Derive from a widget class and
/// from this, in that order:
///
///     class SkyPlot : public QWidget, public Window { SkyPlot() : Window(this) {} ... };
///
/// The window exists from when it is created or attached until `DestroyWindow`. Controls that a layout
/// made go with the window; all others belong to their C++ owners, and are only let go of.
class Window : public MessageTarget {
 public:
  using CommandHandler = Handler<const Command&>;
  using MessageHandler = Handler<Param, Param>;

  explicit Window(QWidget* widget, WindowKind kind = WindowKind::Other);
  ~Window() override;

  /// The window that is, or most closely holds, the widget.
  [[nodiscard]] static Window* FromWidget(QWidget* widget);
  [[nodiscard]] static Window* FromHandle(WindowHandle handle);
  [[nodiscard]] static Window* GetFocus();

  // Life

  /// Makes the window exist without a parent, as the main window does.
  void Attach();
  /// Makes the window exist as the parent's last child. The caller puts the widget into a layout.
  void Attach(Window& parent, ControlId id);
  /// Takes the place of the parent's control: its id, text, state, attributes, cell and tab position.
  bool SubclassDlgItem(ControlId id, Window& parent);
  void DestroyWindow();

  // Family

  [[nodiscard]] QWidget& Widget() const { return *m_widget; }
  [[nodiscard]] WindowKind Kind() const { return m_kind; }
  [[nodiscard]] ControlId GetDlgCtrlID() const { return m_id; }
  void SetDlgCtrlID(ControlId id) { m_id = id; }
  [[nodiscard]] Window* GetParent() const { return m_parent; }
  [[nodiscard]] Window& GetTopLevel();
  [[nodiscard]] const std::vector<Window*>& Children() const { return m_children; }
  /// Children, grandchildren and so on, each window before its own children.
  [[nodiscard]] std::vector<Window*> Descendants() const;
  /// Whether `other` is this window or one of its descendants.
  [[nodiscard]] bool Contains(const Window* other) const;
  [[nodiscard]] Window* GetDlgItem(ControlId id) const;

  /// The child with that id, which the layout must have, and of that class.
  template <typename Control = Window>
  [[nodiscard]] Control& Item(ControlId id) const {
    auto* control = dynamic_cast<Control*>(GetDlgItem(id));
    if (!control) ReportMissingItem(id);
    return *control;
  }

  // State

  [[nodiscard]] virtual QString GetWindowText() const { return m_text; }
  virtual void SetWindowText(const QString& text) { m_text = text; }
  /// Shows or hides the window, and with it the caption of its form row.
  void ShowWindow(bool show = true);
  /// Whether the window itself is not hidden, although its parent may be.
  [[nodiscard]] bool IsShown() const;
  /// Whether the window is on the screen, which nothing is while a dialog initialises.
  [[nodiscard]] bool IsWindowVisible() const;
  void EnableWindow(bool enable = true);
  [[nodiscard]] bool IsWindowEnabled() const;
  virtual void SetFocus();
  [[nodiscard]] bool HasFocus() const { return GetFocus() == this; }
  [[nodiscard]] bool HasTabStop() const { return m_tabStop; }
  void SetTabStop(bool tabStop) { m_tabStop = tabStop; }

  // The same for children. An id that the layout does not have is passed over.

  [[nodiscard]] QString GetDlgItemText(ControlId id) const;
  void SetDlgItemText(ControlId id, const QString& text);
  void SetDlgItemText(ControlId id, TextId text);
  void ShowDlgItem(ControlId id, bool show = true);
  void ShowDlgItems(std::initializer_list<ControlId> ids, bool show = true);
  void EnableDlgItem(ControlId id, bool enable = true);
  void EnableDlgItems(std::initializer_list<ControlId> ids, bool enable = true);
  [[nodiscard]] bool IsDlgButtonChecked(ControlId id) const;
  void CheckDlgButton(ControlId id, bool checked = true);
  void FocusDlgItem(ControlId id);

  // Handlers. Bind them in the constructor; a later one for the same thing replaces the earlier.

  /// A button, check box, radio button, menu entry, tool-bar button or hardware key.
  void OnClick(ControlId id, CommandHandler handler) { OnNotify(id, Notification::Clicked, std::move(handler)); }
  void OnSelect(ControlId id, CommandHandler handler) { OnNotify(id, Notification::Select, std::move(handler)); }
  void OnChange(ControlId id, CommandHandler handler) { OnNotify(id, Notification::Change, std::move(handler)); }
  void OnNotify(ControlId id, Notification code, CommandHandler handler);
  void OnMessage(MessageId id, MessageHandler handler);

  // Commands and messages

  /// Handles the command now; true when something took it.
  bool SendCommand(const Command& command);
  bool SendCommand(ControlId id) { return SendCommand(Command{id}); }
  void PostCommand(const Command& command);
  void PostCommand(ControlId id) { PostCommand(Command{id}); }
  /// Sends the parent a message; zero without a parent.
  Param SendToParent(MessageId id, Param wParam = {}, Param lParam = {});
  void SendMessageToDescendants(MessageId id, Param wParam = {}, Param lParam = {});
  /// Runs the function after the present event, unless the window is gone by then.
  void Defer(std::function<void()> function);

  /// Sees each key before the focused control does, from that control upwards. True swallows the key.
  virtual bool PreTranslateMessage(const KeyEvent& key);
  /// True keeps a key from the dialogs round this control, as a multi-line edit does with Enter.
  [[nodiscard]] virtual bool WantsKey(const KeyEvent& key) const;
  /// The surveyor closed the program's window while this one was in front.
  virtual void OnClose() {}

  /// Calls `OnTimer`, or the handler, again and again until `KillTimer` or the end of the window.
  void SetTimer(int timerId, std::chrono::milliseconds period, std::function<void()> handler = {});
  bool KillTimer(int timerId);

 protected:
  /// Runs the bound handler. Override it to see every command.
  virtual bool OnCommand(const Command& command);
  /// Runs the bound handler. Override it to see every message.
  Param WindowProc(const Message& message) override;
  virtual void OnTimer(int /*timerId*/) {}
  /// The window is about to go; its children are still there.
  virtual void OnDestroy() {}
  /// The window and its children have gone.
  virtual void PostDestroy() {}
  /// Reads the control's own attributes from its element of the layout.
  virtual void ApplyLayout(const LayoutNode& /*node*/) {}
  /// Tells the parent what the surveyor did to this control.
  bool Notify(Notification code, int row = -1, int column = -1);
  [[nodiscard]] const LayoutNode* GetLayoutNode() const { return m_node; }

 private:
  friend class LayoutBuilder;
  struct Bindings;

  [[noreturn]] static void ReportMissingItem(ControlId id);
  Bindings& GetBindings();
  void Adopt(const LayoutNode& node);
  void Release();

  QWidget* m_widget;
  WindowKind m_kind;
  ControlId m_id{0};
  QString m_text;
  Window* m_parent = nullptr;
  std::vector<Window*> m_children;
  const LayoutNode* m_node = nullptr;
  std::unique_ptr<Bindings> m_bindings;
  bool m_tabStop = false;
  bool m_ownedByLayout = false;
  bool m_destroying = false;
};

/// Whether the widget was hidden on purpose, as opposed to not having been shown yet.
[[nodiscard]] bool IsExplicitlyHidden(const QWidget& widget);

}  // namespace platform
