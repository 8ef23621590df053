/*
 * Asks for a name in a modal dialog whose prompt includes the caller's text; after OK the caller
 * reads the entry with GetName.
 */
#include "rtk/ui/file_name_prompt.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1017};
constexpr ControlId kPrompt{1125};
constexpr ControlId kName{1127};
constexpr TextId kPromptText{1452};
constexpr TextId kEnterName{1298};

}  // namespace

CFileNamePrompt::CFileNamePrompt(const QString& callerText, Window* parent)
    : CDialogCEShared(kLayout, parent), m_callerText(callerText) {
  ShowOkCancelButtons();
}

void CFileNamePrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kName, m_name);
}

void CFileNamePrompt::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  SetDlgItemText(kPrompt, FormatResourceStringValue(kPromptText, m_callerText));
}

void CFileNamePrompt::OnOK() {
  if (!UpdateData()) return;
  // Trimming serves only this test: blanks alone are refused, but a name with spaces around it is
  // returned with them.
  if (m_name.trimmed().isEmpty()) {
    MessageBoxById(kEnterName);
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace rtk
