#include "corvane/map/ui/map_candidate_chooser.h"

#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21881};
constexpr ControlId kCandidates{1187};

}  // namespace

CMapCandidateChooser::CMapCandidateChooser(QStringList candidates)
    : CDialogCE(kLayout), m_candidates(std::move(candidates)) {
  ShowOkCancelButtons();
  OnNotify(kCandidates, Notification::DoubleClick, [this] { OnOK(); });
}

void CMapCandidateChooser::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kCandidates);
  // The list has no headings, but a column needs one to be made at all.
  list.AddColumn(" ");
  for (const QString& candidate : m_candidates) list.AddRow({candidate});
  if (!m_candidates.isEmpty()) list.SelectItem(0);
}

void CMapCandidateChooser::OnOK() {
  const int row = Item<CEasyListCtrl>(kCandidates).GetSelectedItem();
  if (row < 0) return;
  m_chosen = row;
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
