/*
 * Binds one result list to a dialog and has the list replay its cache as the dialog opens.
 */
#include "corvane/routines/ui/generic_results_dialog.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21110};
constexpr ControlId kList{1187};

}  // namespace

CGenericResultsDlg::CGenericResultsDlg(Window* owner) : CDialogCE(kLayout, owner) {}

void CGenericResultsDlg::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kList, m_list);
}

void CGenericResultsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Comes after the base call, whose data exchange attaches the list to its control.
  m_list.ReplayCache();
}

}  // namespace corvane
