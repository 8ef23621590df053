/*
 * Keeps the edit and the menu button in step with the check box. A click and a data exchange both
 * end in FollowCheckBox, which compares m_bChecked with the state last announced and acts only on
 * a difference.
 */
#include "corvane/controls/rows/switched_row.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1813};

}  // namespace

SwitchedRow::SwitchedRow(MenuId menu, bool checked) : CCompoundControl(kLayout, menu), m_bChecked(checked) {
  OnClick(kRowCheckBox, [this] {
    m_bChecked = IsDlgButtonChecked(kRowCheckBox);
    FollowCheckBox();
    if (m_bChecked) FocusDlgItem(kRowEdit);
  });
}

void SwitchedRow::SetLabel(const QString& text) {
  CCompoundControl::SetLabel(text);
  SetDlgItemText(kRowCheckBox, text);
}

void SwitchedRow::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kRowCheckBox, m_bChecked);
  FollowCheckBox();
}

void SwitchedRow::OnDestroy() {
  // Without this, a row created again with the same state would leave its new controls as the
  // layout made them.
  m_announced.reset();
  CCompoundControl::OnDestroy();
}

// The screen may answer by reading its rows, so it hears only of a change.
void SwitchedRow::FollowCheckBox() {
  if (std::exchange(m_announced, m_bChecked) == m_bChecked) return;
  EnableDlgItems({kRowEdit, kRowMenuButton}, m_bChecked);
  OnSwitched();
  PostToScreen(kMsgRowSwitched);
}

}  // namespace corvane
