#pragma once

#include <span>

#include "corvane/map/plan_selection.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Lets the surveyor choose among the picks that lie under one tap on a plan map: one of them, or, with check boxes,
/// any of them.
class CPlanSelectionChooserDlg : public CDialogCE {
 public:
  CPlanSelectionChooserDlg(Window* parent, std::span<const CPlanSelection* const> candidates,
                           const CPlanSelectionList& current, bool multiple);

  /// Whether the surveyor's choice holds the item.
  [[nodiscard]] bool IsChosen(const CPlanSelection& item) const { return m_chosen.Contains(item); }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<const CPlanSelection*> m_candidates;
  const CPlanSelectionList& m_current;
  bool m_multiple;
  CPlanSelectionList m_chosen;
};

}  // namespace corvane
