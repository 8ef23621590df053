// Enter, Tab and Escape. A screen and the dialogs nested in it have one tab order, which the screen walks.
#include <algorithm>

#include "framework/system/main_window.h"
#include "framework/ui/dialog_frame.h"
#include "framework/ui/dialog_shared.h"
#include "framework/ui/dialog_tool_bar.h"
#include "platform/ui/layer.h"

namespace framework {
namespace {

/// Whether the window is enabled, and is or will be seen when its screen is.
bool IsReachable(Window& window) {
  return window.Widget().isVisibleTo(&window.GetTopLevel().Widget()) && window.IsWindowEnabled();
}

void GoTo(Window& window) {
  window.SetFocus();
  ScrollIntoView(window.Widget());
}

}  // namespace

bool IsButtonControl(const Window* window) {
  return window && (window->Kind() == WindowKind::Button || window->Kind() == WindowKind::CheckBox ||
                    window->Kind() == WindowKind::RadioButton);
}

bool IsEditControl(const Window* window) {
  return window && window->Kind() == WindowKind::Edit;
}

bool IsStaticControl(const Window* window) {
  return window && window->Kind() == WindowKind::Static;
}

// Each handler's return value tells the sender whether the key was dealt with, and
// PreTranslateMessage relies on that answer.
void CDialogCEShared::BindKeyboardHandlers() {
  OnMessage(kMsgFocusFirstControl, [this] {
    SetFocus();
    return true;
  });
  OnMessage(kMsgEnterKey,
            [this](Param focus, Param shift) { return OnEnterKey(focus.As<Window*>(), shift.As<bool>()); });
  OnMessage(kMsgTabKey, [this](Param focus, Param shift) {
    // A nested dialog hands Tab on with the original focus, so the search runs over the whole
    // screen's order and can leave the nested dialog.
    if (IsChild()) return GetTopLevel().SendMessage(kMsgTabKey, focus, shift).As<bool>();
    MoveFocus(focus.As<Window*>(), !shift);
    return true;
  });
}

bool CDialogCEShared::PreTranslateMessage(const KeyEvent& key) {
  if (!key.down) return false;
  switch (key.key) {
    case VirtualKey::Tab:
      return SendMessage(kMsgTabKey, key.target, key.shift).As<bool>();
    case VirtualKey::Enter:
      // A key that is held down would run through one screen after another.
      if (key.repeated || SendMessage(kMsgEnterKey, key.target, key.shift)) return true;
      if (IsChild()) return false;
      // Neither a default button nor moving on took the key: a focused push button is clicked, and
      // from anywhere else Enter counts as OK.
      if (auto* button = dynamic_cast<PushButton*>(key.target)) {
        button->click();
      } else {
        SendCommand(kIdOk);
      }
      return true;
    case VirtualKey::Escape:
      // An ignored or repeated Escape is still reported as handled, so it goes no further.
      if (m_ignoreEscape || key.repeated) return true;
      return !IsChild() && SendCommand(kIdCancel);
    default:
      return false;
  }
}

// When Enter does not move the focus, the innermost dialog tries its default buttons first and
// then asks its parent, so the nearest one wins. When it does move, the request climbs to the top
// dialog, which alone knows the full order.
bool CDialogCEShared::OnEnterKey(Window* focus, bool backward) {
  const bool enterMoves = AskMainWindow(MainWindowQuestion::EnterMoves);
  if (!enterMoves && PressAnyDefaultButton()) return true;
  if (IsChild()) return SendToParent(kMsgEnterKey, focus, backward).As<bool>();
  if (enterMoves) AdvanceOnEnter(focus, backward);
  return enterMoves;
}

void CDialogCEShared::AdvanceOnEnter(Window* focus, bool backward) {
  if (PressDefaultButton(focus)) {
    MoveFocus(focus, !backward);
    return;
  }
  // OK comes after the last field.
  const Window* last = FindLastTabStop();
  // With fields A, B, C and OK shown, Enter on A goes to B and Enter on C posts OK; Shift+Enter on
  // C goes back to B. Without OK, the search wraps from C to A.
  if (m_toolBar && m_showOk && !backward && (!last || last == focus)) {
    PostCommand(kIdOk);
    return;
  }
  Window* next = FindNextTabStop(focus, !backward);
  if (!next) return;
  GoTo(*next);
  // A default button on the way is pressed and passed: from A, with a default button before B, the
  // focus ends on B.
  if (PressDefaultButton(next)) MoveFocus(next, !backward);
}

bool CDialogCEShared::PressAnyDefaultButton() {
  for (Window* window : ReachableWindows()) {
    if (PressDefaultButton(window)) return true;
  }
  // The tool bar's OK comes last, after the page's own buttons; without a tool bar this passes
  // null, which PressDefaultButton turns down.
  return PressDefaultButton(GetToolBarButton(kIdOk));
}

bool CDialogCEShared::PressDefaultButton(Window* window) {
  auto* button = dynamic_cast<PushButton*>(window);
  if (!button || !button->IsDefault() || !button->GetParent() || !IsReachable(*button)) return false;
  // The command goes to the button's own parent, which may be a nested dialog rather than this
  // one.
  button->GetParent()->PostCommand({button->GetDlgCtrlID(), Notification::Clicked, button});
  return true;
}

void CDialogCEShared::SetDefaultButton(ControlId id) {
  // Only direct children are touched, so nested dialogs keep their own marks.
  for (Window* child : Children()) {
    if (auto* button = dynamic_cast<PushButton*>(child)) button->SetDefault(button->GetDlgCtrlID() == id);
  }
  if (PushButton* ok = GetToolBarButton(kIdOk)) ok->SetDefault(id == kIdOk);
}

std::vector<Window*> CDialogCEShared::ReachableWindows() const {
  std::vector<Window*> windows = Descendants();
  std::erase_if(windows,
                [this](Window* window) { return !IsReachable(*window) || (m_toolBar && m_toolBar->Contains(window)); });
  return windows;
}

bool CDialogCEShared::IsTabStop(Window& window) const {
  return window.HasTabStop() && IsReachable(window);
}

Window* CDialogCEShared::FindFirstTabStop() {
  return FindNextTabStop(nullptr, true);
}

Window* CDialogCEShared::FindLastTabStop() {
  return FindNextTabStop(nullptr, false);
}

Window* CDialogCEShared::FindNextTabStop(const Window* from, bool forward) {
  std::vector<Window*> order = Descendants();
  if (!forward) std::ranges::reverse(order);
  // The search starts just after `from`: with A, B, C, D, forward from B tries C, D, A, B, and
  // backward A, D, C, B. So `from` is found again only when nothing else qualifies. Null is not in
  // the list, which leaves the order whole and yields the first or last stop.
  if (const auto start = std::ranges::find(order, from); start != order.end()) std::ranges::rotate(order, start + 1);
  // Leaving a compound control must not lead back into it.
  const bool leavesChildren = from && from->Kind() == WindowKind::Dialog && from != this;
  const auto found = std::ranges::find_if(order, [&](Window* window) {
    // Reachability is tested here as well because IsTabStop can be overridden.
    return IsReachable(*window) && IsTabStop(*window) && !(leavesChildren && from->Contains(window));
  });
  return found == order.end() ? nullptr : *found;
}

bool CDialogCEShared::MoveFocus(const Window* from, bool forward) {
  Window* next = FindNextTabStop(from, forward);
  if (next) GoTo(*next);
  return next != nullptr;
}

void CDialogCEShared::SetFocus() {
  // With no tab stop at all, the dialog itself takes the focus.
  if (!MoveFocus(nullptr, true)) Window::SetFocus();
}

// Qt calls this when the focused control is hidden or disabled; left to itself it would pick a widget behind the
// dialog.
bool CDialogCEShared::focusNextPrevChild(bool next) {
  if (IsChild() || !IsWindow()) return QWidget::focusNextPrevChild(next);
  // Another window is in front: claiming success without moving keeps Qt from searching on.
  if (Layer::FrontWindow() != this) return true;
  const Window* focus = FromWidget(window()->focusWidget());
  // The focus may come back to the same control when it is the only stop; the dialog then takes it
  // instead.
  if (!MoveFocus(focus, next) || FromWidget(window()->focusWidget()) == focus) Window::SetFocus();
  return true;
}

}  // namespace framework
