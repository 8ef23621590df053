/*
 * Lists the past results and hands back the value of the chosen row, through GetValue and, when an
 * edit had the focus, straight into that edit. DoModal finds the edit and fills it; OnOK takes the
 * value in between.
 */
#include "corvane/routines/ui/past_results_dialog.h"

#include "corvane/format/past_results.h"
#include "framework/system/main_window.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2026};
constexpr ControlId kHeading{984};
constexpr ControlId kList{1187};
constexpr int kValueColumn = 1;

constexpr TextId kNoPastResults{3046};
constexpr TextId kChooseToCopy{3719};
constexpr TextId kChooseToEnter{3846};

}  // namespace

CPastResultsDlg::CPastResultsDlg(bool forClipboard) : CDialogCE(kLayout), m_forClipboard(forClipboard) {
  ShowOkCancelButtons();
  OnNotify(kList, Notification::DoubleClick, &CPastResultsDlg::OnOK);
}

DialogResult CPastResultsDlg::DoModal() {
  if (GetPastResults().GetResults().empty()) {
    MessageBoxById(kNoPastResults);
    return DialogResult::Cancel;
  }
  // The focus is read before the dialog opens and takes it away. A handle is kept instead of a
  // pointer, and looked up again afterwards, so an edit that has gone by then is skipped.
  const WindowHandle field = IsEditControl(GetFocus()) ? GetFocus()->GetHandle() : WindowHandle::None;
  if (field != WindowHandle::None) m_forClipboard = false;
  const DialogResult result = CDialogCE::DoModal();
  if (Window* edit = FromHandle(field); edit && result == DialogResult::Ok) edit->SetWindowText(m_value);
  return result;
}

void CPastResultsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kHeading, m_forClipboard ? kChooseToCopy : kChooseToEnter);
  auto& list = Item<CEasyListCtrl>(kList);
  for (const auto& [label, value, unit] : GetPastResults().GetResults()) list.AddRow({label, value, unit});
  list.SelectItem(list.GetItemCount() - 1);
}

void CPastResultsDlg::OnOK() {
  const auto& list = Item<CEasyListCtrl>(kList);
  // Without a selection there is no value to take, so the dialog sounds an error and stays open.
  if (list.GetSelectedItem() < 0) return PlayFeedbackSound(FeedbackSound::Error);
  m_value = list.GetItemText(list.GetSelectedItem(), kValueColumn);
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
