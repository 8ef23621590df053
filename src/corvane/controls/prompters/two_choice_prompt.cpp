/*
 * Puts six texts on a dialog and ends it with Yes or No, according to the button clicked. The
 * texts travel one way, from the members to the controls.
 */
#include "corvane/controls/prompters/two_choice_prompt.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21343};
constexpr ControlId kFirstCaption{3931};
constexpr ControlId kSecondCaption{3932};
constexpr ControlId kFirstDescription{3933};
constexpr ControlId kSecondDescription{3935};

}  // namespace

CGenericYesNoPromptDialog::CGenericYesNoPromptDialog(Window* parent) : CDialogCEShared(kLayout, parent) {
  ShowCancelButton();
  OnClick(kFirstButton, [this] { EndDialog(DialogResult::Yes); });
  OnClick(kSecondButton, [this] { EndDialog(DialogResult::No); });
}

void CGenericYesNoPromptDialog::DoDataExchange(CDataExchange& dx) {
  // Nothing here can be edited, so there is nothing to read back on saving.
  if (!dx.IsLoading()) return;
  SetDlgItemText(kFirstCaption, m_firstCaption);
  SetDlgItemText(kFirstDescription, m_firstDescription);
  SetDlgItemText(kSecondCaption, m_secondCaption);
  SetDlgItemText(kSecondDescription, m_secondDescription);
}

void CGenericYesNoPromptDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  // The buttons get their texts once, as the dialog opens; the captions and descriptions are
  // written at each load.
  SetDlgItemText(kFirstButton, m_firstButton);
  SetDlgItemText(kSecondButton, m_secondButton);
}

}  // namespace corvane
