#pragma once

#include <vector>

#include "corvane/features/ui/quick_pick_candidates.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CQuickPicks;

/// Lets the surveyor choose the commands of the quick-pick menu of the present kind of survey from the candidates,
/// and put them in order. OK saves the list.
class CQuickPickEditorDlg : public CDialogCE {
 public:
  explicit CQuickPickEditorDlg(CQuickPicks& quickPicks, Window* parent = nullptr);

  [[nodiscard]] const std::vector<ControlId>& GetPicks() const { return m_picks; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowCandidates();
  void ShowPicks(int selected);
  void AddSelected();
  void RemoveSelected();
  void MoveSelected(int step);
  void RestoreDefaults();

  CQuickPicks& m_quickPicks;
  CPotentialQuickPicks m_candidates;
  std::vector<ControlId> m_picks;
};

}  // namespace corvane
