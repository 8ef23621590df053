/*
 * Gives Qt widgets a second existence in a window tree of their own, with ids, handles, commands,
 * messages and timers. `Attach` opens the handle and enters the window in its parent's child list;
 * `DestroyWindow` closes the children first, then the window, which may be attached again
 * afterwards. A control's `Notify` reaches the parent as a command, for which `OnCommand` looks up
 * a bound handler; messages are looked up likewise in `WindowProc`. Handlers may destroy windows,
 * so work that runs later or visits several windows goes by handles.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QTimer>

#include "platform/resources.h"
#include "platform/system/clock.h"
#include "platform/ui/layer.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace platform {

struct Window::Bindings {
  // A timer may be killed from its own handler, so it is never deleted on the spot.
  struct RetireTimer {
    // Stopping comes first, so that the timer cannot fire again while it waits for the event loop
    // to delete it.
    void operator()(QTimer* timer) const {
      timer->stop();
      timer->deleteLater();
    }
  };

  std::map<std::pair<ControlId, Notification>, CommandHandler> commands;
  std::map<MessageId, MessageHandler> messages;
  std::map<int, std::unique_ptr<QTimer, RetireTimer>> timers;
};

namespace {

std::vector<WindowHandle> HandlesOf(const std::vector<Window*>& windows) {
  std::vector<WindowHandle> handles;
  handles.reserve(windows.size());
  for (const Window* window : windows) handles.push_back(window->GetHandle());
  return handles;
}

bool TakesFocusByTab(WindowKind kind) {
  return kind != WindowKind::Other && kind != WindowKind::Static && kind != WindowKind::Dialog;
}

}  // namespace

// Qt also calls a widget hidden when it has merely never been shown; the second test leaves those
// out.
bool IsExplicitlyHidden(const QWidget& widget) {
  return widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

Window::Window(QWidget* widget, WindowKind kind) : m_widget(widget), m_kind(kind), m_tabStop(TakesFocusByTab(kind)) {
  InstallTheme();
  InstallInputFilter();
}

// The widget base is listed before this one and so is destroyed after it, which is why `Release`
// can still use the widget here. `OnDestroy` and `PostDestroy` are not called on this path; an
// owner that needs them calls `DestroyWindow` first.
Window::~Window() {
  CloseHandle();
  Release();
}

// Climbs Qt's parents, not the window tree, passing over plain widgets and windows that are not
// attached at the time.
Window* Window::FromWidget(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    auto* window = dynamic_cast<Window*>(widget);
    if (window && window->IsWindow()) return window;
  }
  return nullptr;
}

Window* Window::FromHandle(WindowHandle handle) {
  return dynamic_cast<Window*>(MessageTarget::FromHandle(handle));
}

// Asked of the front window, since the application has no focus widget while another program is active.
Window* Window::GetFocus() {
  const Window* front = Layer::FrontWindow();
  return FromWidget(front ? front->Widget().window()->focusWidget() : QApplication::focusWidget());
}

void Window::Attach() {
  OpenHandle();
}

// A window that already has a parent leaves it first, so attaching again to the same parent moves
// it to the end of the children.
void Window::Attach(Window& parent, ControlId id) {
  if (m_parent) std::erase(m_parent->m_children, this);
  m_parent = &parent;
  m_id = id;
  parent.m_children.push_back(this);
  OpenHandle();
}

// The placeholder lives until the last step, because its node, text, state and focus are read from
// it on the way. Returns true at once if this window already has the id, and false if the parent
// has no such child.
bool Window::SubclassDlgItem(ControlId id, Window& parent) {
  Window* placeholder = parent.GetDlgItem(id);
  if (!placeholder || placeholder == this) return placeholder == this;

  QWidget& old = placeholder->Widget();
  const bool hadFocus = placeholder->HasFocus();
  Attach(parent, id);
  // `Attach` put this window last; the swap gives it the placeholder's position. Children A, P, C
  // become A, P, C, T and then A, T, C, P, and destroying P leaves A, T, C.
  std::iter_swap(std::ranges::find(parent.m_children, placeholder), parent.m_children.end() - 1);
  // `replaceWidget` hands back the layout item of the old widget, which the caller must delete.
  delete old.parentWidget()->layout()->replaceWidget(&old, m_widget);
  if (placeholder->m_node) Adopt(*placeholder->m_node);
  if (const QString text = placeholder->GetWindowText(); !text.isEmpty()) SetWindowText(text);
  // Asks whether the control itself was disabled. `isEnabled` would also be false under a disabled
  // parent, and copying that would leave the control disabled once the parent is enabled.
  EnableWindow(!old.testAttribute(Qt::WA_ForceDisabled));
  ShowWindow(placeholder->IsShown());
  if (hadFocus) SetFocus();
  placeholder->DestroyWindow();
  return true;
}

// Attributes missing from the element leave the widget as it is. The node is kept by pointer, so
// it must outlive its use here.
void Window::Adopt(const LayoutNode& node) {
  m_node = &node;
  m_tabStop = node.Flag("tab-stop", m_tabStop);
  if (node.Has("tip")) m_widget->setToolTip(node.Text("tip"));
  if (node.Has("width")) m_widget->setFixedWidth(node.Number("width"));
  if (node.Has("height")) m_widget->setMinimumHeight(node.Number("height"));
  if (node.Has("style")) SetStyleRole(*m_widget, node.Text("style"));
  ApplyLayout(node);
}

// The flag stops a second entry when `OnDestroy` or a child's handler destroys this window again.
// `PostDestroy` comes last, and no member is read after it.
void Window::DestroyWindow() {
  if (!IsWindow() || m_destroying) return;
  m_destroying = true;
  OnDestroy();
  // Children are still told while they can reach their parent.
  while (!m_children.empty() && !m_children.front()->m_destroying) m_children.front()->DestroyWindow();
  CloseHandle();
  Release();
  if (m_ownedByLayout) {
    m_widget->hide();
    m_widget->deleteLater();
  }
  m_destroying = false;
  PostDestroy();
}

// Also takes care of children that `DestroyWindow` has not closed: all of them when called from
// the destructor, or those left when its loop met a child already being destroyed.
void Window::Release() {
  if (m_bindings) m_bindings->timers.clear();
  if (m_widget->window()->focusWidget() == m_widget) m_widget->clearFocus();
  // The list is emptied and each child loses its parent before it is destroyed, so no child erases
  // itself from the list being walked.
  for (Window* child : std::exchange(m_children, {})) {
    child->m_parent = nullptr;
    child->DestroyWindow();
  }
  if (m_parent) std::erase(std::exchange(m_parent, nullptr)->m_children, this);
  m_node = nullptr;
  // Leaves the Qt parent too, which would otherwise delete a widget that belongs to its C++ owner.
  if (!m_ownedByLayout) m_widget->setParent(nullptr);
}

Window& Window::GetTopLevel() {
  return m_parent ? m_parent->GetTopLevel() : *this;
}

// Depth first: with children A and B, and A holding a1 and a2, the result is A, a1, a2, B.
std::vector<Window*> Window::Descendants() const {
  std::vector<Window*> all;
  for (Window* child : m_children) {
    all.push_back(child);
    std::ranges::copy(child->Descendants(), std::back_inserter(all));
  }
  return all;
}

bool Window::Contains(const Window* other) const {
  while (other && other != this) other = other->m_parent;
  return other != nullptr;
}

// Searches direct children only; if two share an id, the earlier in layout order is found.
Window* Window::GetDlgItem(ControlId id) const {
  const auto found = std::ranges::find(m_children, id, &Window::m_id);
  return found == m_children.end() ? nullptr : *found;
}

void Window::ReportMissingItem(ControlId id) {
  qFatal("The layout has no control %d, or has one of another kind", static_cast<int>(id));
}

void Window::ShowWindow(bool show) {
  // Showing a control that is not in a layout yet would open it as a window of its own.
  if (!show || m_widget->parentWidget() || (IsWindow() && !m_parent)) m_widget->setVisible(show);
}

bool Window::IsShown() const {
  return !IsExplicitlyHidden(*m_widget);
}

bool Window::IsWindowVisible() const {
  return m_widget->isVisible();
}

void Window::EnableWindow(bool enable) {
  m_widget->setEnabled(enable);
}

bool Window::IsWindowEnabled() const {
  return m_widget->isEnabled();
}

void Window::SetFocus() {
  Layer::RequestFocus(*m_widget);
}

QString Window::GetDlgItemText(ControlId id) const {
  const Window* item = GetDlgItem(id);
  return item ? item->GetWindowText() : QString();
}

void Window::SetDlgItemText(ControlId id, const QString& text) {
  if (Window* item = GetDlgItem(id)) item->SetWindowText(text);
}

void Window::SetDlgItemText(ControlId id, TextId text) {
  SetDlgItemText(id, LoadResource(text));
}

void Window::ShowDlgItem(ControlId id, bool show) {
  if (Window* item = GetDlgItem(id)) item->ShowWindow(show);
}

void Window::ShowDlgItems(std::initializer_list<ControlId> ids, bool show) {
  for (const ControlId id : ids) ShowDlgItem(id, show);
}

void Window::EnableDlgItem(ControlId id, bool enable) {
  if (Window* item = GetDlgItem(id)) item->EnableWindow(enable);
}

void Window::EnableDlgItems(std::initializer_list<ControlId> ids, bool enable) {
  for (const ControlId id : ids) EnableDlgItem(id, enable);
}

bool Window::IsDlgButtonChecked(ControlId id) const {
  const auto* button = dynamic_cast<const QAbstractButton*>(GetDlgItem(id));
  return button && button->isChecked();
}

void Window::CheckDlgButton(ControlId id, bool checked) {
  if (auto* button = dynamic_cast<QAbstractButton*>(GetDlgItem(id))) button->setChecked(checked);
}

void Window::FocusDlgItem(ControlId id) {
  if (Window* item = GetDlgItem(id)) item->SetFocus();
}

Window::Bindings& Window::GetBindings() {
  if (!m_bindings) m_bindings = std::make_unique<Bindings>();
  return *m_bindings;
}

void Window::OnNotify(ControlId id, Notification code, CommandHandler handler) {
  GetBindings().commands.insert_or_assign({id, code}, std::move(handler));
}

void Window::OnMessage(MessageId id, MessageHandler handler) {
  GetBindings().messages.insert_or_assign(id, std::move(handler));
}

bool Window::SendCommand(const Command& command) {
  if (!IsWindow()) return false;
  const CommandScope scope(&command);
  return OnCommand(command);
}

void Window::PostCommand(const Command& command) {
  // The control may be gone when the command runs, so its handle is kept and looked up again then.
  const WindowHandle control = command.control ? command.control->GetHandle() : WindowHandle::None;
  Defer([this, posted = command, control]() mutable {
    posted.control = FromHandle(control);
    SendCommand(posted);
  });
}

bool Window::OnCommand(const Command& command) {
  if (!m_bindings) return false;
  // A hardware key finds the handler bound by `OnClick`, while the command passed on still carries
  // its own code.
  const Notification code = command.code == Notification::HardwareKey ? Notification::Clicked : command.code;
  const auto found = m_bindings->commands.find({command.id, code});
  if (found == m_bindings->commands.end()) return false;
  const CommandHandler handler = found->second;  // A copy, since it may replace itself or delete the window.
  handler(*this, command);
  return true;
}

Param Window::WindowProc(const Message& message) {
  if (!m_bindings) return {};
  const auto found = m_bindings->messages.find(message.id);
  if (found == m_bindings->messages.end()) return {};
  const MessageHandler handler = found->second;
  return handler(*this, message.wParam, message.lParam);
}

bool Window::Notify(Notification code, int row, int column) {
  return IsWindow() && m_parent && m_parent->SendCommand({m_id, code, this, row, column});
}

Param Window::SendToParent(MessageId id, Param wParam, Param lParam) {
  return IsWindow() && m_parent ? m_parent->SendMessage(id, wParam, lParam) : Param{};
}

void Window::SendMessageToDescendants(MessageId id, Param wParam, Param lParam) {
  // The handles are collected before the first message goes out, since a handler may destroy
  // windows or change the child lists.
  for (const WindowHandle handle : HandlesOf(Descendants())) platform::SendMessage(handle, id, wParam, lParam);
}

// The handle is tested just before the call, so a function that captured `this` does not run once
// the window is closed.
void Window::Defer(std::function<void()> function) {
  const auto run = [handle = GetHandle(), function = std::move(function)] {
    if (platform::IsWindow(handle)) function();
  };
  QMetaObject::invokeMethod(qApp, run, Qt::QueuedConnection);
}

bool Window::PreTranslateMessage(const KeyEvent&) {
  return false;
}

bool Window::WantsKey(const KeyEvent&) const {
  return false;
}

// An id already in use has its old timer retired and replaced. The widget is the connection's
// context, so the handler is dropped with it.
void Window::SetTimer(int timerId, std::chrono::milliseconds period, std::function<void()> handler) {
  if (!handler) handler = [this, timerId] { OnTimer(timerId); };
  auto& timer = GetBindings().timers[timerId];
  timer.reset(new QTimer(qApp));
  QObject::connect(timer.get(), &QTimer::timeout, m_widget, std::move(handler));
  // Rounded up, so that a fraction of a millisecond does not become a period of zero.
  timer->start(std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(period)));
}

// May be called from the timer's own handler, as erasing the entry only schedules the deletion.
// False means that no such timer was set.
bool Window::KillTimer(int timerId) {
  return m_bindings && m_bindings->timers.erase(timerId) > 0;
}

}  // namespace platform
