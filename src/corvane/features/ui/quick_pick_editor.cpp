#include "corvane/features/ui/quick_pick_editor.h"

#include <algorithm>

#include "corvane/frame/home/menu_map.h"
#include "corvane/frame/quick_picks.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20991};
constexpr ControlId kGroup{3300};
constexpr ControlId kCandidates{3301};
constexpr ControlId kAdd{3302};
constexpr ControlId kRemove{3303};
constexpr ControlId kUp{3304};
constexpr ControlId kDown{3305};
constexpr ControlId kDefaults{3306};
constexpr ControlId kPicks{3307};
constexpr TextId kNotSaved{6674};

}  // namespace

CQuickPickEditorDlg::CQuickPickEditorDlg(CQuickPicks& quickPicks, Window* parent)
    : CDialogCE(kLayout, parent), m_quickPicks(quickPicks), m_picks(quickPicks.m_commands) {
  ShowOkCancelButtons();
  OnSelect(kGroup, [this] { ShowCandidates(); });
  OnNotify(kCandidates, Notification::DoubleClick, [this] { AddSelected(); });
  OnClick(kAdd, [this] { AddSelected(); });
  OnClick(kRemove, [this] { RemoveSelected(); });
  OnClick(kUp, [this] { MoveSelected(-1); });
  OnClick(kDown, [this] { MoveSelected(1); });
  OnClick(kDefaults, [this] { RestoreDefaults(); });
}

void CQuickPickEditorDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  Item<CCustomComboBox>(kGroup).SetCurSel(0);
  ShowCandidates();
  ShowPicks(0);
}

void CQuickPickEditorDlg::ShowCandidates() {
  auto& list = Item<CEasyListCtrl>(kCandidates);
  list.DeleteAllItems();
  const int group = std::max(0, Item<CCustomComboBox>(kGroup).GetCurSel());
  for (const CQuickPickItem& candidate : m_candidates.Group(group)) {
    list.AddRow({candidate.caption}, Param(static_cast<int>(candidate.command)));
  }
}

void CQuickPickEditorDlg::ShowPicks(int selected) {
  auto& list = Item<CEasyListCtrl>(kPicks);
  list.DeleteAllItems();
  for (const ControlId command : m_picks) {
    const MenuItem item = CMenuMap::Instance().GetCommand(command);
    list.AddRow({item.text}, Param(static_cast<int>(command)), list.AddIcon(LoadIcon(item.icon)));
  }
  if (selected >= 0 && selected < list.GetItemCount()) list.SelectItem(selected);
}

void CQuickPickEditorDlg::AddSelected() {
  const auto& candidates = Item<CEasyListCtrl>(kCandidates);
  const int row = candidates.GetSelectedItem();
  if (row < 0) return;
  const ControlId command{candidates.GetItemData(row).As<int>()};
  if (std::ranges::count(m_picks, command) == 0) m_picks.push_back(command);
  ShowPicks(static_cast<int>(std::ranges::find(m_picks, command) - m_picks.begin()));
}

void CQuickPickEditorDlg::RemoveSelected() {
  const int row = Item<CEasyListCtrl>(kPicks).GetSelectedItem();
  if (row < 0 || row >= static_cast<int>(m_picks.size())) return;
  m_picks.erase(m_picks.begin() + row);
  ShowPicks(std::min(row, static_cast<int>(m_picks.size()) - 1));
}

void CQuickPickEditorDlg::MoveSelected(int step) {
  const int row = Item<CEasyListCtrl>(kPicks).GetSelectedItem();
  const int target = row + step;
  if (row < 0 || target < 0 || target >= static_cast<int>(m_picks.size())) return;
  std::swap(m_picks[row], m_picks[target]);
  ShowPicks(target);
}

void CQuickPickEditorDlg::RestoreDefaults() {
  CQuickPicks defaults;
  defaults.SetDefaults();
  m_picks = defaults.m_commands;
  ShowPicks(0);
}

void CQuickPickEditorDlg::OnOK() {
  const std::vector<ControlId> before = m_quickPicks.m_commands;
  m_quickPicks.m_commands = m_picks;
  if (!m_quickPicks.Save()) {
    m_quickPicks.m_commands = before;
    MessageBoxByIdType(kNotSaved, MessageStyle::Error);
    return;
  }
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
