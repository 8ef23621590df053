/*
 * Shows a title and a list of messages in a dialog, one row for each message.
 */
#include "corvane/setup/results/ui/view_results.h"

#include "framework/ui/control_logger.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20549};
constexpr ControlId kList{539};

}  // namespace

CViewResults::CViewResults(Window* owner) : CDialogCE(kLayout, owner) {
  // Set here because the list reads its weight when it is bound.
  m_list.SetBoldText(false);
}

void CViewResults::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kList, m_list);
}

void CViewResults::OnInitDialog() {
  if (!m_title.isEmpty()) SetWindowTextLogged(*this, m_title);  // First, since the list names its log after it.
  CDialogCE::OnInitDialog();
  // Only the text before the first line break is shown: "a\nb" gives "a".
  for (const QString& message : m_messages) m_list.AddLine(message.section('\n', 0, 0).section('\r', 0, 0));
}

}  // namespace corvane
