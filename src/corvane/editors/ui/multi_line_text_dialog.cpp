#include "corvane/editors/ui/multi_line_text_dialog.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21355};
constexpr ControlId kLabel{3948};
constexpr ControlId kText{3949};

}  // namespace

CMultiLineTextlDlg::CMultiLineTextlDlg(QString title, QString label, QString text, Window* owner)
    : CDialogCE(kLayout, owner), m_text(std::move(text)), m_title(std::move(title)), m_label(std::move(label)) {
  ShowOkCancelButtons();
}

void CMultiLineTextlDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(m_title);
  SetDlgItemText(kLabel, m_label);
}

void CMultiLineTextlDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kText, m_text);
}

}  // namespace corvane
