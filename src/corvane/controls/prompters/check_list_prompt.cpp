/*
 * Shows the given texts as rows with checks and hands back those ticked. The items, title and
 * start state are read when the dialog opens; accepting gathers the ticked rows into m_checked and
 * closes with OK, or shows a message and stays open when there are none.
 */
#include "corvane/controls/prompters/check_list_prompt.h"

#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21330};
constexpr ControlId kList{1126};
constexpr ControlId kAccept{3894};
constexpr ControlId kCheckAll{3895};
constexpr ControlId kCheckNone{3896};
constexpr TextId kNothingTicked{7167};
constexpr unsigned kHelpId = 2173;

}  // namespace

CCheckListPrompt::CCheckListPrompt(QString title, QString acceptCaption)
    : CDialogCE(kLayout), m_title(std::move(title)), m_acceptCaption(std::move(acceptCaption)) {
  SetHelpId(kHelpId);
  ShowCancelButton();
  OnClick(kCheckAll, [this] { CheckAll(true); });
  OnClick(kCheckNone, [this] { CheckAll(false); });
  OnClick(kAccept, [this] { OnAccept(); });
}

void CCheckListPrompt::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kList, m_list);
}

void CCheckListPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(m_title);
  SetDlgItemText(kAccept, m_acceptCaption);
  for (const QString& item : m_items) m_list.AddOption(item, {});
  // The rows must exist before they can be ticked, as CheckAll walks the list and not m_items.
  if (m_startTicked) CheckAll(true);
}

void CCheckListPrompt::CheckAll(bool checked) {
  for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetCheck(row, checked);
}

void CCheckListPrompt::OnAccept() {
  // Emptied first so that a second run of the same prompt does not add to the earlier answer.
  m_checked.clear();
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (m_list.GetCheck(row)) m_checked.append(m_list.GetItemText(row, 0));
  }
  if (m_checked.isEmpty()) {
    MessageBoxByIdType(kNothingTicked, MessageStyle::Information);
    return;
  }
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
