/*
 * Gives every row its shared behaviour: label, menu, option button, live updates, reports to the
 * screen and remembered values. The edit's text is read into the members when the focus leaves,
 * when text is set by code or when an option asks for it, and LoadControls carries values the
 * other way. Messages to the screen are sent when it must act at once and posted when it may wait
 * until the row is done. Saving and restoring run through one ExchangeState, so the order of its
 * calls is the format of the saved list.
 */
#include "corvane/controls/rows/compound_control.h"

#include <algorithm>

#include "corvane/controls/rows/live_fields.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "framework/ui/controls/easy_edit.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr int kTypingTimer = 1;
constexpr auto kTypingPause = 1000ms;

}  // namespace

CCompoundControl::CCompoundControl(DialogId layout, MenuId menu, ScrollItemType kind)
    : CDialogCE(layout), m_menu(menu), m_kind(kind) {
  SetLogUsage(false);
  OnMessage(kMsgEditLostFocus, [this] { OnEditKillFocus(); });
  OnMessage(kMsgOptionChanged, [this](Param option, Param) {
    OnOptionChanged(option.As<ScrollItemType>());
    UpdateLiveButton();
  });
  OnClick(kRowOptionButton, &CCompoundControl::SetFocus);
  OnClick(kRowMenuButton, &CCompoundControl::DropMenu);
  OnClick(kRowLiveButton, [this] { m_bLive ? StopLiveUpdate() : StartLiveUpdate(); });
  OnClick(kLiveMeasureKey, &CCompoundControl::TakeShotWhileLive);
  BindMenuCommands();
}

CCompoundControl::~CCompoundControl() {
  // The window is destroyed while this class is still whole; derived parts are already gone, so
  // virtual calls made from here reach no override of theirs.
  DestroyWindow();
}

void CCompoundControl::OnInitDialog() {
  // The keyboard passes a row's buttons by: Ctrl and the arrow keys work them.
  for (Window* part : Children()) {
    // A button with a text, such as a labelled radio button, stays in the tab order.
    if (part->Kind() != WindowKind::Button || !part->GetWindowText().isEmpty()) continue;
    part->SetTabStop(false);
    part->Widget().setFocusPolicy(Qt::NoFocus);
  }
  if (m_optionButton) m_optionButton->SetTabStop(false);

  SetAppWindow();
  // The menu was given to the constructor, before there was a button to show or hide.
  SetMenu(m_menu);
  CDialogCE::OnInitDialog();
  UpdateLiveButton();
}

void CCompoundControl::OnEditKillFocus() {
  // Closing a screen moves the focus through rows whose controls are already gone: there is nothing to read then.
  const auto* screen = dynamic_cast<const CDialogCEShared*>(&GetTopLevel());
  if (!screen || !screen->HasEnded()) UpdateDataWithMode(true);
}

void CCompoundControl::OnDestroy() {
  // Live updates end while the row's controls still exist.
  StopLiveUpdate();
  CDialogCE::OnDestroy();
}

void CCompoundControl::DoDataExchange(CDataExchange& dx) {
  if (m_optionButton) DDX_ScrollButton(dx, kRowOptionButton, *m_optionButton, GetDlgItem(kRowEdit));
}

void CCompoundControl::SetWindowText(const QString& text) {
  // A row has no title bar, so its window text serves as the label. SetLabel calls the base
  // version by name, as this override would call it back without end.
  SetLabel(text);
}

void CCompoundControl::SetLabel(const QString& text) {
  CDialogCE::SetWindowText(text);
  SetDlgItemText(kRowLabel, text);
  ShowDlgItem(kRowLabel, m_bShowLabel && !text.isEmpty());
}

CEasyEdit* CCompoundControl::GetEdit() const {
  return dynamic_cast<CEasyEdit*>(GetDlgItem(GetEditId()));
}

void CCompoundControl::SetText(const QString& text) {
  SetDlgItemText(GetEditId(), text);
  // Reading back at once keeps the members in step with a text that nobody typed.
  UpdateDataWithMode(true);
}

void CCompoundControl::SetArrowKeyRouting(bool route) {
  if (CEasyEdit* edit = GetEdit()) edit->SetArrowKeyRouting(route);
}

void CCompoundControl::SetMenu(MenuId menu) {
  m_menu = menu;
  ShowDlgItem(kRowMenuButton, static_cast<bool>(menu));
}

void CCompoundControl::ShowValue(double value) {
  m_dValue = value;
  LoadControls();
}

ScrollItemType CCompoundControl::GetValueKind() const {
  // The option button decides where there is one; m_kind counts for rows without it.
  return m_optionButton ? m_optionButton->GetCurrentItemId() : m_kind;
}

void CCompoundControl::SelectOption(ScrollItemType option) {
  // Selecting the present option again is skipped, so it sets off no change.
  if (m_optionButton && m_optionButton->GetCurrentItemId() != option) m_optionButton->SelectItem(option);
}

void CCompoundControl::SetOptionLabels(const QStringList& labels) {
  if (m_optionButton) m_optionButton->SetItemTexts(labels);
}

CPointRecord* CCompoundControl::FindNamedPoint() const {
  const CJobFileDoc* job = GetJobDocumentSettings();
  // With no job open the answer is null, the same as for an unknown name.
  return job ? job->GetPointDatabase().FindPointByName(GetPointName()) : nullptr;
}

void CCompoundControl::TakePickedPoint(CPointRecord& point) {
  // The name is in the row before the screen hears of the point, and the focus moves on last, when
  // the screen has dealt with it.
  SetPointName(point.GetName());
  SendToParent(kMsgRowPointChosen, GetDlgCtrlID(), &point);
  SendToParent(kMsgTabKey, static_cast<Window*>(this), false);
}

void CCompoundControl::TakeNewPoint(CPointRecord& point) {
  m_strText = point.GetName();
  SetPointName(m_strText);
  SendToParent(kMsgRowPointCreated, GetDlgCtrlID(), &point);
}

void CCompoundControl::ReportNamedPoint() {
  // Stopping the timer first keeps a report made on leaving the row from being followed by a
  // second one for the same typing. The point sent is null when the name matches none.
  KillTimer(kTypingTimer);
  SendToParent(kMsgRowPointChosen, GetDlgCtrlID(), FindNamedPoint());
}

void CCompoundControl::ReportNamedPointSoon() {
  // The same timer serves each change, so a quick run of keys leads to one look-up: keys at 0 and
  // 600 ms are reported at about 1600 ms.
  SetTimer(kTypingTimer, kTypingPause, [this] { ReportNamedPoint(); });
}

void CCompoundControl::PostToScreen(MessageId message) {
  if (GetParent()) GetParent()->PostMessage(message, GetDlgCtrlID());
}

bool CCompoundControl::OnCommand(const Command& command) {
  const bool clicked = command.code == Notification::Clicked;
  const bool opensMenu = command.id == kRowMenuButton;
  const bool radio = command.control && command.control->Kind() == WindowKind::RadioButton;
  // A radio button changes the row's value as typing does, so its click counts as an edit as well.
  if (command.code == Notification::Change || (clicked && radio)) PostToScreen(kMsgRowEdited);

  // A command may open a dialog, and the screen is to hear of it only when the row has its new value.
  const WindowHandle row = GetHandle();
  const bool handled = CDialogCE::OnCommand(command);
  // The command may have destroyed this row. The handle and the result are therefore held in
  // locals, and no member is touched until the window is known to exist. Opening the menu changes
  // no value and is not reported.
  if (clicked && !opensMenu && platform::IsWindow(row)) PostToScreen(kMsgRowCommand);
  return handled;
}

bool CCompoundControl::PreTranslateMessage(const KeyEvent& key) {
  // Key releases and keys without Ctrl go the usual way.
  if (!key.down || !key.control) return CDialogCE::PreTranslateMessage(key);
  switch (key.key) {
    case VirtualKey::Left:
      SendMessageToDescendants(kMsgPreviousOption);
      return true;
    case VirtualKey::Right:
      SendMessageToDescendants(kMsgNextOption);
      return true;
    case VirtualKey::Down:
      DropMenu();
      return true;
    default:
      return CDialogCE::PreTranslateMessage(key);
  }
}

bool CCompoundControl::OnKeyUp(VirtualKey key) {
  return SendToParent(kMsgKeyUp, key).As<bool>();
}

void CCompoundControl::ExchangeState(RowState& state) {
  // The option goes before the value, in saving and restoring alike; swapping the two would
  // misread lists that are already saved.
  ExchangeOption(state);
  state.Exchange(m_dValue);
}

void CCompoundControl::ExchangeOption(RowState& state) {
  if (!m_optionButton) return;
  ScrollItemType option = m_optionButton->GetCurrentItemId();
  state.Exchange(option);
  // When saving, the option is unchanged and this does nothing; when restoring, it selects the
  // option read. Rows without an option button add nothing to the list.
  SelectOption(option);
}

bool CCompoundControl::SavePersistentValue(PersistentValueList& list) {
  if (!m_bPersist) return false;
  RowState state(list);
  ExchangeState(state);
  return true;
}

bool CCompoundControl::RestorePersistentValue(const PersistentValueList& list, std::size_t& position) {
  // A row that does not persist saved nothing, so the position must stay where it is for the next
  // row.
  if (!m_bPersist) return false;
  RowState state(std::span(list).subspan(position));
  ExchangeState(state);
  // The rows share one list, each starting where the last one stopped. In a list of 10 with the
  // position at 4, a row that reads 2 values leaves 4 unread, and the next row starts at 10 - 4 =
  // 6.
  const std::size_t next = list.size() - state.CountUnread();
  // The controls are loaded only if something was read, so a list that has run out leaves the row
  // as it was.
  if (std::exchange(position, next) != next) LoadControls();
  return true;
}

bool ReadRowsQuietly(std::initializer_list<CCompoundControl*> rows) {
  // Reading stops at the first row that fails, and the rows after it keep their earlier values.
  return std::ranges::all_of(rows, [](CCompoundControl* row) { return row->UpdateDataWithMode(false); });
}

}  // namespace corvane
