/*
 * Shows a file's name and distance unit beside the job's unit, and offers two ways out: the
 * continue button, which ends with Ok, or Cancel. The caller learns the answer from the dialog's
 * result.
 */
#include "corvane/frame/dialogs/unit_conflict_dialog.h"

#include "corvane/format/unit_names.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2134};
constexpr ControlId kFileName{858};
constexpr ControlId kFileUnit{1528};
constexpr ControlId kJobUnit{1529};
constexpr ControlId kContinue{1530};

}  // namespace

CUnitConflictDlg::CUnitConflictDlg(QString fileName, DistanceUnit fileUnit)
    : CDialogCE(kLayout), m_fileName(std::move(fileName)), m_fileUnit(fileUnit) {
  ShowCancelButtonOnly();
  OnClick(kContinue, [this] { EndDialog(DialogResult::Ok); });
}

void CUnitConflictDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kFileName, m_fileName);
  SetDlgItemText(kFileUnit, GetDistanceUnitNameFor(m_fileUnit));
  // The job's unit is read when the dialog opens, not when it is constructed.
  SetDlgItemText(kJobUnit, GetDistanceUnitNameFor(GetJobUnits().distance));
}

}  // namespace corvane
