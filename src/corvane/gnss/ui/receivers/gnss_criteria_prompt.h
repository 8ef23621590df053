#pragma once

#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks what to do with a GNSS measurement that fails its acceptance criteria: the caller's lines, one a criterion,
/// and the answers Yes (accept), No (decline, also Escape) and, for kind 0, Cancel.
class CGnssCriteriaPrompt : public CDialogCE {
 public:
  explicit CGnssCriteriaPrompt(int kind, Window* owner = nullptr);

  /// Lines added before the run wait in the list's cache.
  [[nodiscard]] CResultListControl& GetList() { return m_lines; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override { CloseDialog(DialogResult::No); }

 private:
  int m_kind;
  CResultListControl m_lines;
};

}  // namespace corvane
