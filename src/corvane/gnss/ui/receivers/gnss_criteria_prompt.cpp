/*
 * Closes with Yes, No or Cancel for the button tapped, leaving the caller to act on the answer.
 */
#include "corvane/gnss/ui/receivers/gnss_criteria_prompt.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21318};
constexpr ControlId kLines{1187};
constexpr ControlId kDecline{3849};
constexpr ControlId kAccept{3850};
constexpr ControlId kCancelMeasuring{3851};

constexpr int kAcceptOnly = 1;
constexpr int kWithCancel = 0;

}  // namespace

CGnssCriteriaPrompt::CGnssCriteriaPrompt(int kind, Window* owner) : CDialogCE(kLayout, owner), m_kind(kind) {
  ShowCancelButton();
  OnClick(kAccept, [this] { CloseDialog(DialogResult::Yes); });
  OnClick(kDecline, [this] { CloseDialog(DialogResult::No); });
  OnClick(kCancelMeasuring, [this] { CloseDialog(DialogResult::Cancel); });
}

void CGnssCriteriaPrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_ResultList(dx, kLines, m_lines);
}

void CGnssCriteriaPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // The cached lines must be in the control before its columns are sized to them.
  m_lines.ReplayCache();
  m_lines.AutoSizeColumns();
  // Kind 1 leaves no decline button, yet Escape still answers No through OnCancel. Other kinds
  // than 0 and 1 keep the layout's own buttons.
  if (m_kind == kAcceptOnly) ShowDlgItem(kDecline, false);
  if (m_kind == kWithCancel) ShowDlgItem(kCancelMeasuring, true);
}

}  // namespace corvane
