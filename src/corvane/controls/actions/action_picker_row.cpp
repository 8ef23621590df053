/*
 * Runs a row with one large button and a menu, both fed from a list of actions that the screen
 * supplies. The button sends the current command to the parent. A menu choice either sends its
 * command at once or becomes current, and then the parent is told of the change. The position in
 * the list ties this together: PrepareMenu turns it into a menu command, and the handlers bound in
 * the constructor lead back to the same position.
 */
#include "corvane/controls/actions/action_picker_row.h"

#include "framework/system/main_window.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/controls/buttons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21460};
/// Empty: the entries are the screen's actions.
constexpr MenuId kMenu{21460};
constexpr int kFirstMenuCommand = 57316;

// The commands are consecutive: index 0 gives 57316, and index 10, the last one bound, gives
// 57326.
ControlId MenuCommandOf(int index) {
  return ControlId{kFirstMenuCommand + index};
}

}  // namespace

CCompoundActionPickerControl::CCompoundActionPickerControl() : CCompoundControl(kLayout, kMenu) {
  OnClick(kActionButton, &CCompoundActionPickerControl::RunCurrent);
  for (int index = 0; index < kMenuActions; ++index) {
    // The handlers are bound before the actions are known, so ChooseFromMenu has to refuse an
    // index past the end of the list.
    OnClick(MenuCommandOf(index), [this, index] { ChooseFromMenu(index); });
  }
}

void CCompoundActionPickerControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  // The action button keeps the focus in the keyboard's order, unlike the row's other buttons.
  if (Window* button = GetDlgItem(kActionButton)) {
    button->SetTabStop(true);
    button->Widget().setFocusPolicy(Qt::StrongFocus);
  }
  // An action made current before the button existed was stored without its text being shown, so
  // the text is set now.
  for (const CActionPickerData& action : m_actions) {
    if (action.command == m_currentCommand) SetDlgItemText(kActionButton, action.buttonText);
  }
}

void CCompoundActionPickerControl::SetActions(const std::vector<CActionPickerData>& actions) {
  m_actions = actions;
  // Cleared first, so that an empty list leaves the button no command to send.
  m_currentCommand = 0;
  if (!m_actions.empty()) SetCurrent(m_actions.front());
}

void CCompoundActionPickerControl::SetCurrent(const CActionPickerData& action) {
  m_currentCommand = action.command;
  if (Window* button = GetDlgItem(kActionButton)) SetWindowTextLogged(*button, action.buttonText);
}

void CCompoundActionPickerControl::ResetToFirst() {
  if (!m_actions.empty()) SetCurrent(m_actions.front());
}

bool CCompoundActionPickerControl::UpdateAction(int command, const QString& menuText, const QString& buttonText) {
  const auto found = std::ranges::find(m_actions, command, &CActionPickerData::command);
  if (found == m_actions.end()) return false;
  found->menuText = menuText;
  found->buttonText = buttonText;
  // Only the current action is visible on the button; the menu picks up new texts when PrepareMenu
  // next runs.
  if (command == m_currentCommand) SetCurrent(*found);
  return true;
}

void CCompoundActionPickerControl::SetDefaultLook(bool on) {
  if (auto* button = dynamic_cast<PushButton*>(GetDlgItem(kActionButton))) {
    button->SetDefault(on);
    button->Widget().update();
  }
}

void CCompoundActionPickerControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  for (std::size_t index = 0; index < m_actions.size(); ++index) {
    const CActionPickerData& action = m_actions[index];
    // A separator uses up its index: with one at index 2, the action after it is still command
    // 57319 and still matches its place in m_actions.
    if (action.command == 0) {
      menu.addSeparator();
      continue;
    }
    // A twelfth action is listed, but no command of the row takes it.
    const bool choosable = std::cmp_less(index, kMenuActions);
    menu.AppendItem(MenuCommandOf(static_cast<int>(index)), action.menuText).setEnabled(choosable);
  }
}

void CCompoundActionPickerControl::ExchangeState(RowState& state) {
  state.Exchange(m_strText);
}

void CCompoundActionPickerControl::RunCurrent() {
  if (m_currentCommand != 0 && GetParent()) GetParent()->SendCommand(ControlId{m_currentCommand});
}

void CCompoundActionPickerControl::ChooseFromMenu(int index) {
  if (index < 0 || index >= std::ssize(m_actions)) return;
  const CActionPickerData& action = m_actions[static_cast<std::size_t>(index)];
  if (action.runAtOnce) {
    if (GetParent()) GetParent()->SendCommand(ControlId{action.command});
    return;
  }
  // Read before SetCurrent overwrites it, since the message carries both commands. Choosing the
  // current action again also sends the message, with both equal.
  const int before = m_currentCommand;
  SetCurrent(action);
  PlayFeedbackSound(FeedbackSound::KeyClick);
  // The message points to this local, so a receiver must copy what it wants to keep.
  ActionChange change{before, m_currentCommand};
  SendToParent(kMsgRowActionChanged, GetDlgCtrlID(), &change);
}

}  // namespace corvane
