/*
 * Shows the about box, which closes on OK and gets its version text from the program's own file.
 */
#include "diagreport/ui/about_dialog.h"

#include "diagreport/file_version.h"

namespace diagreport {
namespace {

constexpr DialogId kLayout{100};
constexpr ControlId kVersion{1015};

}  // namespace

CAboutDialog::CAboutDialog(Window* owner) : CLanguageDialog(kLayout, owner) {
  HideToolBar();
  OnClick(kIdOk, [this] { EndDialog(framework::DialogResult::Ok); });
}

void CAboutDialog::OnInitDialog() {
  // The base comes first, as it prepares the controls before one is filled.
  CLanguageDialog::OnInitDialog();
  SetDlgItemText(kVersion, FileVersionOrQuestionMark(ProgramFilePath()));
}

}  // namespace diagreport
